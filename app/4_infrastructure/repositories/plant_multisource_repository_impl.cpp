#include "app/4_infrastructure/repositories/plant_multisource_repository_impl.h"

#include "app/4_infrastructure/repositories/plant_repository_local_impl.h"
#include "app/4_infrastructure/repositories/plant_repository_supabase_impl.h"
#include "app/utils/language_service.h"
#include "app/utils/network_error_classifier.h"
#include "app/utils/timeout_guard.h"
#include "platform/log/logger.h"
#include "platform/prefs/preferences.h"

namespace grv {

namespace {

// Shared by every instance: the backend refused plant reads for this user.
struct RemoteDenial {
  bool denied = false;
  std::optional<std::string> userId;
};
RemoteDenial& remoteDenial() {
  static RemoteDenial d;
  return d;
}

constexpr auto kMaxDeltaAge = std::chrono::seconds(7'776'000);  // 90 days
constexpr auto kStaleBound = std::chrono::seconds(15);
constexpr auto kEmptyBound = std::chrono::seconds(45);

DateTime epochTime() { return DateTime::fromMicrosecondsSinceEpoch(0, true); }
DateTime wholeMilliseconds(const DateTime& t) {
  return DateTime::fromMillisecondsSinceEpoch(t.millisecondsSinceEpoch(), t.isUtc());
}

}  // namespace

// ---- preference marks ----

std::int64_t PlantCacheMarks::plantCacheEpoch() const {
  return preferences_ ? preferences_->getInt(kPlantCacheEpochKey).value_or(0) : 0;
}
void PlantCacheMarks::setPlantCacheEpoch(std::int64_t epoch) {
  if (preferences_) (void)preferences_->setInt(kPlantCacheEpochKey, epoch);
}
std::optional<std::string> PlantCacheMarks::cachedPlantsLanguage() const {
  return preferences_ ? preferences_->getString(kCachedPlantsLanguageKey) : std::nullopt;
}
void PlantCacheMarks::setCachedPlantsLanguage(std::string code) {
  if (preferences_) (void)preferences_->setString(kCachedPlantsLanguageKey, std::move(code));
}

// ---- the repository ----

PlantMultisourceRepositoryImpl::PlantMultisourceRepositoryImpl(Construction construction, Sources sources)
    : PlantMultisourceRepository(construction), sources_(std::move(sources)) {}

void PlantMultisourceRepositoryImpl::resetRemoteDenied() { remoteDenial() = RemoteDenial{}; }

Scheduler& PlantMultisourceRepositoryImpl::scheduler() const {
  return sources_.scheduler ? *sources_.scheduler : grv::scheduler();
}

std::string PlantMultisourceRepositoryImpl::langCode() const {
  return sources_.language ? sources_.language->langCode() : std::string("en");
}

bool PlantMultisourceRepositoryImpl::languageStale() const {
  auto cached = sources_.marks->cachedPlantsLanguage();
  if (!cached) {
    logger().debug("🌐 No plant cache language stored: a one-time refetch in " + langCode() + " is forced");
    return true;
  }
  return *cached != langCode();
}

bool PlantMultisourceRepositoryImpl::epochStale() const { return sources_.marks->plantCacheEpoch() < kPlantCacheEpoch; }

Task<bool> PlantMultisourceRepositoryImpl::hasRows() {
  auto any = co_await sources_.local->plantDatabaseHasEntries();
  co_return any && *any;
}

Task<std::optional<DateTime>> PlantMultisourceRepositoryImpl::deltaCursor() {
  if (languageStale()) co_return std::nullopt;
  if (epochStale()) {
    logger().debug("🌿 Plant cache epoch " + std::to_string(sources_.marks->plantCacheEpoch()) + " is below " +
                   std::to_string(kPlantCacheEpoch) + " — full pull");
    co_return std::nullopt;
  }
  if (!co_await hasRows()) co_return std::nullopt;
  auto mark = co_await sources_.local->getLastModifiedTimestamp();
  const DateTime marker = mark ? *mark : epochTime();
  if (marker.millisecondsSinceEpoch() <= 0) co_return std::nullopt;
  if (DateTime::now() - marker <= kMaxDeltaAge) co_return marker - std::chrono::seconds(2);
  logger().debug("🌿 Plant cache older than 90 days — full pull");
  co_return std::nullopt;
}

Task<Result<void, DBFailure>> PlantMultisourceRepositoryImpl::updateLocalFromRemoteTask() {
  auto self = shared_from_this();
  const std::string language = langCode();
  // Kept here: a sync that needs no waiting has ended (and left the record) before this awaits.
  std::shared_ptr<Completer<Result<void, DBFailure>>> running = inFlightSync_;
  if (!running || inFlightLanguage_ != language) {
    running = std::make_shared<Completer<Result<void, DBFailure>>>();
    inFlightSync_ = running;
    inFlightLanguage_ = language;
    spawnFn([self, running, language]() -> Task<void> {
      Result<void, DBFailure> result = fail(DBFailure::unexpected());
      try {
        result = co_await self->syncOnce(language);
      } catch (...) {
        logger().error("Plant sync failed", errorText(std::current_exception()));
      }
      if (self->inFlightSync_ == running) {
        self->inFlightSync_.reset();
        self->inFlightLanguage_.reset();
      }
      running->complete(std::move(result));
    });
  }
  auto result = co_await running->future();
  co_return result;
}

Task<Result<void, DBFailure>> PlantMultisourceRepositoryImpl::syncOnce(std::string language) {
  const std::string userId = sources_.sessionUserId ? sources_.sessionUserId() : std::string();
  RemoteDenial& denial = remoteDenial();
  if (denial.denied && denial.userId == userId) co_return fail(DBFailure::insufficientPermissions());
  if (userId.empty()) co_return fail(DBFailure::insufficientPermissions());
  auto cursor = co_await deltaCursor();
  auto remoteMark = co_await sources_.remote->getLastModifiedTimestamp();
  const DateTime remoteMarker = remoteMark ? *remoteMark : epochTime();
  Result<void, DBFailure> result = fail(DBFailure::unexpected());
  if (cursor) result = co_await applyDelta(*cursor, language, remoteMarker);
  else result = co_await applyFullPull(language, remoteMarker);
  if (!result) {
    if (result.error().is(DBFailure::Kind::InsufficientPermissionsFailure)) {
      denial.denied = true;
      denial.userId = userId;
    }
    co_return result;
  }
  if (denial.denied) denial = RemoteDenial{};
  co_return result;
}

Task<Result<void, DBFailure>> PlantMultisourceRepositoryImpl::applyDelta(DateTime cursor, std::string language,
                                                                         DateTime remoteMarker) {
  logger().debug("🌿 Plant sync: delta since " + cursor.toIso8601String());
  auto changed = co_await sources_.remote->fetchLocalized(cursor);
  if (!changed) co_return fail(changed.error());
  auto deleted = co_await sources_.remote->getDeletedIdsSince(cursor);
  if (!deleted) co_return fail(deleted.error());
  const std::size_t changedCount = changed->size(), deletedCount = deleted->size();
  (void)co_await sources_.local->deleteByIds(std::move(*deleted));
  auto written = co_await sources_.local->insertAll(std::move(*changed), remoteMarker);
  if (written) sources_.marks->setCachedPlantsLanguage(language);
  logger().debug("🌿 Plant delta applied: " + std::to_string(changedCount) + " changed, " +
                 std::to_string(deletedCount) + " deleted");
  co_return written;
}

Task<Result<void, DBFailure>> PlantMultisourceRepositoryImpl::applyFullPull(std::string language, DateTime remoteMarker) {
  auto all = co_await sources_.remote->fetchLocalized(std::nullopt);
  if (!all) co_return fail(all.error());
  const std::size_t count = all->size();
  auto written = co_await sources_.local->cleanInsertAll(std::move(*all), remoteMarker);
  if (written) {
    sources_.marks->setCachedPlantsLanguage(language);
    sources_.marks->setPlantCacheEpoch(kPlantCacheEpoch);
    logger().info("🌿 Plant catalogue filled: " + std::to_string(count) + " plants in \"" + language + "\"");
  }
  co_return written;
}

Task<bool> PlantMultisourceRepositoryImpl::syncBounded(Duration bound) {
  auto self = shared_from_this();
  auto waitForSync = [self]() -> Task<bool> {
    (void)co_await self->updateLocalFromRemoteTask();
    co_return true;
  };
  Task<bool> sync = waitForSync();
  auto inTime = co_await timeoutGuardOr<bool>(std::move(sync), bound, "plants.updateLocalFromRemote", false, &scheduler());
  co_return inTime;
}

Task<std::optional<DateTime>> PlantMultisourceRepositoryImpl::remoteSourceIsNewerTask() {
  auto self = shared_from_this();
  const std::string userId = sources_.sessionUserId ? sources_.sessionUserId() : std::string();
  if (!internetConnected() || userId.empty()) co_return std::nullopt;
  auto remote = co_await sources_.remote->getLastModifiedTimestamp();
  auto local = co_await sources_.local->getLastModifiedTimestamp();
  const DateTime remoteTime = wholeMilliseconds(remote ? *remote : epochTime());
  const DateTime localTime = wholeMilliseconds(local ? *local : epochTime());
  auto count = co_await sources_.local->getRowCount();
  if (!count || *count == 0) co_return remoteTime;
  if (remoteTime.isAfter(localTime)) co_return remoteTime;
  co_return std::nullopt;
}

Task<Result<std::vector<Plant>, DBFailure>> PlantMultisourceRepositoryImpl::getAllTask() {
  auto self = shared_from_this();
  const bool rows = co_await hasRows();
  if (rows && cacheStale() && internetConnected()) {
    logger().debug("🌐 Plant-Cache stale (" + sources_.marks->cachedPlantsLanguage().value_or("none") + " → " +
                   langCode() + ")");
    (void)co_await syncBounded(kStaleBound);
  } else if (!rows) {
    if (!internetConnected()) co_return fail(DBFailure::unexpected());
    (void)co_await syncBounded(kEmptyBound);
  }
  auto all = co_await sources_.local->getAll();
  co_return all;
}

Task<Result<std::vector<Plant>, DBFailure>> PlantMultisourceRepositoryImpl::getAllByIDsTask(std::vector<std::int64_t> ids) {
  auto self = shared_from_this();
  const bool rows = co_await hasRows();
  if (rows && cacheStale() && internetConnected()) {
    logger().debug("🌐 Plant-Cache stale (" + sources_.marks->cachedPlantsLanguage().value_or("none") + " → " +
                   langCode() + ")");
    (void)co_await syncBounded(kStaleBound);
  } else if (!rows) {
    if (!internetConnected()) co_return fail(DBFailure::unexpected());
    (void)co_await syncBounded(kEmptyBound);
  }
  auto plants = co_await sources_.local->getAllByIDs(std::move(ids));
  co_return plants;
}

Task<Result<std::vector<Plant>, DBFailure>> PlantMultisourceRepositoryImpl::getFilteredTask(SearchFilterPlants filter) {
  auto self = shared_from_this();
  try {
    const bool rows = co_await hasRows();
    if (!rows && !internetConnected()) co_return fail(DBFailure::noInternet());
    if (!rows || (cacheStale() && internetConnected())) (void)co_await updateLocalFromRemoteTask();
    auto plants = co_await sources_.local->getFiltered(std::move(filter));
    if (!plants) logger().error("getFiltered failed", plants.error().debugLabel());
    co_return plants;
  } catch (...) {
    logger().error("getFiltered failed", errorText(std::current_exception()));
  }
  co_return fail(DBFailure::unexpected());
}

Task<Result<Plant, DBFailure>> PlantMultisourceRepositoryImpl::getOneByIDTask(std::int64_t id) {
  auto self = shared_from_this();
  if (!co_await hasRows()) {
    if (!internetConnected()) co_return fail(DBFailure::unexpected());
    (void)co_await updateLocalFromRemoteTask();
  }
  auto plant = co_await sources_.local->getOneByID(id);
  co_return plant;
}

Task<Result<std::vector<Plant>, DBFailure>> PlantMultisourceRepositoryImpl::getByNameTask(std::string text) {
  auto self = shared_from_this();
  if (!co_await hasRows()) {
    if (!internetConnected()) co_return fail(DBFailure::unexpected());
    (void)co_await updateLocalFromRemoteTask();
  }
  auto plants = co_await sources_.local->getByName(std::move(text));
  co_return plants;
}

Task<Result<Plant, DBFailure>> PlantMultisourceRepositoryImpl::getLatinNameTask(std::string latinName) {
  auto self = shared_from_this();
  if (!co_await hasRows()) {
    if (!internetConnected()) co_return fail(DBFailure::unexpected());
    (void)co_await updateLocalFromRemoteTask();
    auto local = co_await sources_.local->getLatinName(std::move(latinName));
    co_return local;
  }
  auto local = co_await sources_.local->getLatinName(latinName);
  if (local || !internetConnected()) co_return local;
  auto remote = co_await sources_.remote->getLatinName(std::move(latinName));
  if (!remote) co_return local;
  spawnFn([self]() -> Task<void> { (void)co_await self->updateLocalFromRemoteTask(); });
  co_return remote;
}

Task<Result<Plant, DBFailure>> PlantMultisourceRepositoryImpl::getBySlugTask(std::string slug) {
  auto self = shared_from_this();
  if (internetConnected()) {
    auto remote = co_await sources_.remote->getBySlug(slug);
    if (remote) co_return remote;
  }
  auto local = co_await sources_.local->getBySlug(std::move(slug));
  co_return local;
}

Task<std::map<std::int64_t, Plant>> PlantMultisourceRepositoryImpl::getManyByIdsOfflineTask(std::vector<std::int64_t> ids) {
  auto self = shared_from_this();
  if (!co_await hasRows()) co_return std::map<std::int64_t, Plant>();
  auto plants = co_await sources_.local->getManyByIdsOffline(std::move(ids));
  co_return plants;
}

Task<Result<Plant, DBFailure>> PlantMultisourceRepositoryImpl::upsertTask(Plant plant, DateTime time) {
  auto self = shared_from_this();
  if (!internetConnected()) co_return fail(DBFailure::upsert());
  try {
    auto stored = co_await sources_.remote->upsert(std::move(plant));
    if (!stored) {
      logger().error("❌ Remote upsert failed", stored.error().debugLabel());
      co_return stored;
    }
    (void)co_await sources_.local->upsert(*stored, time);
    co_return stored;
  } catch (...) {
    logger().error("❌ Upsert crashed", errorText(std::current_exception()));
  }
  co_return fail(DBFailure::upsert());
}

// ---- the domain interface: each operation runs its task and hands the answer on ----

void PlantMultisourceRepositoryImpl::getOneByID(std::int64_t id, Completion<Result<Plant, DBFailure>> done) {
  spawnFn([self = shared_from_this(), id, done = std::move(done)]() -> Task<void> { done(co_await self->getOneByIDTask(id)); });
}
void PlantMultisourceRepositoryImpl::getAllByIDs(std::vector<std::int64_t> ids,
                                                 Completion<Result<std::vector<Plant>, DBFailure>> done) {
  spawnFn([self = shared_from_this(), ids = std::move(ids), done = std::move(done)]() -> Task<void> {
    done(co_await self->getAllByIDsTask(ids));
  });
}
void PlantMultisourceRepositoryImpl::getAll(Completion<Result<std::vector<Plant>, DBFailure>> done) {
  spawnFn([self = shared_from_this(), done = std::move(done)]() -> Task<void> { done(co_await self->getAllTask()); });
}
void PlantMultisourceRepositoryImpl::getFiltered(SearchFilterPlants filter,
                                                 Completion<Result<std::vector<Plant>, DBFailure>> done) {
  spawnFn([self = shared_from_this(), filter = std::move(filter), done = std::move(done)]() -> Task<void> {
    done(co_await self->getFilteredTask(filter));
  });
}
void PlantMultisourceRepositoryImpl::getByName(std::string text, Completion<Result<std::vector<Plant>, DBFailure>> done) {
  spawnFn([self = shared_from_this(), text = std::move(text), done = std::move(done)]() -> Task<void> {
    done(co_await self->getByNameTask(text));
  });
}
void PlantMultisourceRepositoryImpl::getBySlug(std::string slug, Completion<Result<Plant, DBFailure>> done) {
  spawnFn([self = shared_from_this(), slug = std::move(slug), done = std::move(done)]() -> Task<void> {
    done(co_await self->getBySlugTask(slug));
  });
}
void PlantMultisourceRepositoryImpl::getLatinName(std::string latinName, Completion<Result<Plant, DBFailure>> done) {
  spawnFn([self = shared_from_this(), latinName = std::move(latinName), done = std::move(done)]() -> Task<void> {
    done(co_await self->getLatinNameTask(latinName));
  });
}
void PlantMultisourceRepositoryImpl::getManyByIdsOffline(std::vector<std::int64_t> ids,
                                                         Completion<std::map<std::int64_t, Plant>> done) {
  spawnFn([self = shared_from_this(), ids = std::move(ids), done = std::move(done)]() -> Task<void> {
    done(co_await self->getManyByIdsOfflineTask(ids));
  });
}
void PlantMultisourceRepositoryImpl::upsert(Plant plant, DateTime time, Completion<Result<Plant, DBFailure>> done) {
  spawnFn([self = shared_from_this(), plant = std::move(plant), time, done = std::move(done)]() -> Task<void> {
    done(co_await self->upsertTask(plant, time));
  });
}
void PlantMultisourceRepositoryImpl::updateLocalFromRemote(Completion<Result<void, DBFailure>> done) {
  spawnFn([self = shared_from_this(), done = std::move(done)]() -> Task<void> {
    done(co_await self->updateLocalFromRemoteTask());
  });
}
void PlantMultisourceRepositoryImpl::remoteSourceIsNewer(Completion<std::optional<DateTime>> done) {
  spawnFn([self = shared_from_this(), done = std::move(done)]() -> Task<void> {
    done(co_await self->remoteSourceIsNewerTask());
  });
}

}  // namespace grv
