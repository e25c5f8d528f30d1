// The garden repository's construction, context, completion forms, and its sync: the
// listeners that start runs, the runs themselves and the initial merge.
#include "app/4_infrastructure/repositories/garden_multisource_repository_impl.h"

#include <algorithm>
#include <utility>

#include "app/4_infrastructure/daos/garden_dao.h"
#include "app/4_infrastructure/daos/local_drift_database.h"
#include "app/4_infrastructure/repositories/outbox_replayer.h"
#include "app/4_infrastructure/repositories/outbox_repository.h"
#include "app/4_infrastructure/repositories/pending_operations.h"
#include "app/services/connectivity_service.h"
#include "app/utils/safe_auth_state_stream.h"
#include "platform/backend/backend_client.h"
#include "platform/di/service_locator.h"
#include "platform/log/logger.h"

namespace grv {

namespace {

template <class T>
Task<void> completeWithResult(Task<T> task, Completion<T> done) {
  done(co_await std::move(task));
}

// A fetch that never throws, so that two fetches can run together and both be awaited.
struct FetchOutcome {
  Json rows = Json::array();
  std::exception_ptr error;
};

Task<FetchOutcome> fetchAll(TableQuery query) {
  FetchOutcome out;
  try {
    out.rows = co_await query.execute();
  } catch (...) {
    out.error = std::current_exception();
  }
  co_return out;
}

Json idList(const std::vector<std::int64_t>& ids) {
  Json out = Json::array();
  for (auto id : ids) out.push_back(id);
  return out;
}

}  // namespace

// ---- construction ----

std::shared_ptr<GardenMultisourceRepositoryImpl> GardenMultisourceRepositoryImpl::create(
    std::shared_ptr<db::LocalDriftDatabase> database, std::shared_ptr<BackendClient> backend,
    std::shared_ptr<const CurrentUserId> user, Options options) {
  auto repo = std::make_shared<GardenMultisourceRepositoryImpl>(Construction{}, std::move(database),
                                                                std::move(backend), std::move(user),
                                                                std::move(options));
  repo->initAuthListener();
  repo->initReconnectListener();
  if (repo->sessionUserId()) spawn(repo->startSync(false));
  return repo;
}

std::shared_ptr<GardenMultisourceRepositoryImpl> GardenMultisourceRepositoryImpl::create(
    std::shared_ptr<db::LocalDriftDatabase> database, std::shared_ptr<BackendClient> backend,
    std::shared_ptr<const CurrentUserId> user) {
  return create(std::move(database), std::move(backend), std::move(user), Options{});
}

GardenMultisourceRepositoryImpl::GardenMultisourceRepositoryImpl(Construction,
                                                                 std::shared_ptr<db::LocalDriftDatabase> database,
                                                                 std::shared_ptr<BackendClient> backend,
                                                                 std::shared_ptr<const CurrentUserId> user,
                                                                 Options options)
    : database_(std::move(database)),
      backend_(std::move(backend)),
      user_(std::move(user)),
      options_(std::move(options)),
      locator_(options_.locator ? options_.locator : &sl()),
      scheduler_(options_.scheduler ? options_.scheduler : &scheduler()) {}

GardenMultisourceRepositoryImpl::~GardenMultisourceRepositoryImpl() = default;

// ---- context ----

std::string GardenMultisourceRepositoryImpl::currentUserId() const { return user_ ? user_->currentUserId() : ""; }

std::optional<std::string> GardenMultisourceRepositoryImpl::sessionUserId() const {
  const auto& session = backend_->auth().currentSession();
  if (!session || session->user.id.empty()) return std::nullopt;
  return session->user.id;
}

ConnectionStatus GardenMultisourceRepositoryImpl::connectionStatus() const {
  if (!locator_->isRegistered<ConnectivityService>()) return ConnectionStatus::unknown;
  return locator_->get<ConnectivityService>()->status();
}

bool GardenMultisourceRepositoryImpl::isOnline() const { return connectionStatus() == ConnectionStatus::online; }

Task<bool> GardenMultisourceRepositoryImpl::hasInternetAccess() {
  try {
    if (isOnline()) co_return true;
    if (!locator_->isRegistered<ConnectivityService>()) co_return false;
    auto connectivity = locator_->get<ConnectivityService>();
    co_return co_await connectivity->isOnlineFresh();
  } catch (...) {
    logger().error("Error checking internet access: " + describeException(std::current_exception()));
    co_return false;
  }
}

Task<void> GardenMultisourceRepositoryImpl::enqueue(std::shared_ptr<const PendingOperation> operation) {
  auto outbox = locator_->get<OutboxRepository>();
  auto queued = co_await outbox->enqueue(std::move(operation));
  if (!queued) throw sqlite::DbException(queued.error());
}

db::InTransaction GardenMultisourceRepositoryImpl::queueStep(const PendingOperation& operation) {
  return locator_->get<OutboxRepository>()->queueStep(operation);
}

db::InTransaction GardenMultisourceRepositoryImpl::unqueueStep(const PendingOperation& operation) {
  return locator_->get<OutboxRepository>()->unqueueStep(operation);
}

Task<void> GardenMultisourceRepositoryImpl::runInTransaction(db::InTransaction work) {
  auto self = shared_from_this();
  auto done = co_await sql().transaction(self, std::move(work));
  if (!done) throw sqlite::DbException(done.error());
}

void GardenMultisourceRepositoryImpl::retrySoon() {
  if (locator_->isRegistered<OutboxReplayer>()) locator_->get<OutboxReplayer>()->retrySoon();
}

sqlite::Database& GardenMultisourceRepositoryImpl::sql() { return database_->connection(); }

// ---- completion forms ----

void GardenMultisourceRepositoryImpl::createGarden(Garden garden, Completion<Result<Garden, DBFailure>> done) {
  spawn(completeWithResult(createGarden(std::move(garden)), std::move(done)));
}
void GardenMultisourceRepositoryImpl::updateGarden(Garden garden, Completion<Result<Garden, DBFailure>> done) {
  spawn(completeWithResult(updateGarden(std::move(garden)), std::move(done)));
}
void GardenMultisourceRepositoryImpl::removeGarden(std::int64_t gardenId, bool queueOnFailure,
                                                   Completion<Result<void, DBFailure>> done) {
  spawn(completeWithResult(removeGarden(gardenId, queueOnFailure), std::move(done)));
}
void GardenMultisourceRepositoryImpl::addGardenPlant(GardenPlant gardenPlant,
                                                     Completion<Result<GardenPlant, DBFailure>> done) {
  spawn(completeWithResult(addGardenPlant(std::move(gardenPlant)), std::move(done)));
}
void GardenMultisourceRepositoryImpl::editGardenPlant(GardenPlant gardenPlant, bool queueOnFailure,
                                                      Completion<Result<GardenPlant, DBFailure>> done) {
  spawn(completeWithResult(editGardenPlant(std::move(gardenPlant), queueOnFailure), std::move(done)));
}
void GardenMultisourceRepositoryImpl::removeGardenPlant(std::int64_t gardenPlantId, bool queueOnFailure,
                                                        Completion<Result<void, DBFailure>> done) {
  spawn(completeWithResult(removeGardenPlant(gardenPlantId, queueOnFailure), std::move(done)));
}
void GardenMultisourceRepositoryImpl::readGardenPlantLocal(std::int64_t gardenPlantId,
                                                           Completion<std::optional<GardenPlant>> done) {
  spawn(completeWithResult(readGardenPlantLocal(gardenPlantId), std::move(done)));
}
void GardenMultisourceRepositoryImpl::getGarden(std::int64_t gardenId, Completion<Result<Garden, DBFailure>> done) {
  spawn(completeWithResult(getGarden(gardenId), std::move(done)));
}
void GardenMultisourceRepositoryImpl::getGardenLocal(std::int64_t gardenId,
                                                     Completion<Result<Garden, DBFailure>> done) {
  spawn(completeWithResult(getGardenLocal(gardenId), std::move(done)));
}
void GardenMultisourceRepositoryImpl::getGardenRemote(std::int64_t gardenId,
                                                      Completion<Result<Garden, DBFailure>> done) {
  spawn(completeWithResult(getGardenRemote(gardenId), std::move(done)));
}
void GardenMultisourceRepositoryImpl::getGardenCount(std::string userId, Completion<std::int64_t> done) {
  spawn(completeWithResult(getGardenCount(std::move(userId)), std::move(done)));
}
void GardenMultisourceRepositoryImpl::getGardenPlantCount(std::int64_t gardenId,
                                                          Completion<Result<std::int64_t, DBFailure>> done) {
  spawn(completeWithResult(getGardenPlantCount(gardenId), std::move(done)));
}
void GardenMultisourceRepositoryImpl::fetchGardenRoadmap(std::int64_t gardenId, Completion<Json> done) {
  spawn(completeWithResult(fetchGardenRoadmap(gardenId), std::move(done)));
}
void GardenMultisourceRepositoryImpl::updateGardenUnlockedAwards(std::int64_t gardenId, std::vector<std::string> awards,
                                                                 Completion<Result<void, DBFailure>> done) {
  spawn(completeWithResult(updateGardenUnlockedAwards(gardenId, std::move(awards)), std::move(done)));
}
void GardenMultisourceRepositoryImpl::updateGardenRoadmap(std::int64_t gardenId, Json patch,
                                                          Completion<Result<void, DBFailure>> done) {
  spawn(completeWithResult(updateGardenRoadmap(gardenId, std::move(patch)), std::move(done)));
}
void GardenMultisourceRepositoryImpl::removeGardenPlants(std::vector<std::int64_t> gardenPlantIds,
                                                         Completion<Result<void, DBFailure>> done) {
  spawn(completeWithResult(removeGardenPlants(std::move(gardenPlantIds)), std::move(done)));
}
void GardenMultisourceRepositoryImpl::whenInitialSyncDone(std::function<void()> done) {
  auto waiting = initialSync();
  spawnFn([waiting = std::move(waiting), done = std::move(done)]() mutable -> Task<void> {
    co_await std::move(waiting);
    done();
  });
}
void GardenMultisourceRepositoryImpl::triggerManualSync(Completion<std::exception_ptr> done) {
  auto run = triggerManualSync();
  spawnFn([run = std::move(run), done = std::move(done)]() mutable -> Task<void> {
    std::exception_ptr failure;
    try {
      co_await std::move(run);
    } catch (...) {
      failure = std::current_exception();  // logged by the sync itself
    }
    done(failure);
  });
}
NoticeSubscription GardenMultisourceRepositoryImpl::watchAllGardens(
    GardenAccessScope scope, std::optional<std::int64_t> specificGardenId,
    std::function<void(const std::vector<Garden>&)> onList) {
  auto subscription = std::make_shared<Subscription>(watchAllGardens(scope, specificGardenId)
                                                         .listen([onList](const WatchedGardens& gardens) {
                                                           if (onList) onList(*gardens);
                                                         },
                                                                 [](std::exception_ptr) {
                                                                   // already logged where it arose; the list goes on
                                                                 }));
  return subscription;
}

// ---- listeners ----

void GardenMultisourceRepositoryImpl::initAuthListener() {
  authSubscription_.cancel();
  std::weak_ptr<GardenMultisourceRepositoryImpl> weak = weak_from_this();
  authSubscription_ =
      SafeAuthStateStream::withoutAuthErrors(backend_->auth().authStateChanges(), "GardenMultisourceRepository").listen(
      [weak](const AuthState& state) {
        auto self = weak.lock();
        if (!self) return;
        switch (state.event) {
          case AuthChangeEvent::signedIn:
          case AuthChangeEvent::passwordRecovery:
            if (!state.session) return;
            logger().debug("GardenMultisourceRepository: auth " + std::string(authChangeEventName(state.event)) +
                           " → sync");
            spawn(self->startSync(false));
            return;
          case AuthChangeEvent::signedOut:
            self->resetSyncState();
            return;
          default:
            return;
        }
      });
}

void GardenMultisourceRepositoryImpl::initReconnectListener() {
  reconnectSubscription_.cancel();
  if (!locator_->isRegistered<ConnectivityService>()) {
    logger().debug("GardenMultisourceRepository: no connectivity service, no reconnect sync");
    return;
  }
  std::weak_ptr<GardenMultisourceRepositoryImpl> weak = weak_from_this();
  auto wasOffline = std::make_shared<bool>(false);
  reconnectSubscription_ =
      locator_->get<ConnectivityService>()->statusStream().listen([weak, wasOffline](const ConnectionStatus& status) {
        if (status == ConnectionStatus::offline) {
          *wasOffline = true;
          return;
        }
        if (status != ConnectionStatus::online || !*wasOffline) return;
        *wasOffline = false;
        if (auto self = weak.lock()) spawn(self->onReconnected());
      });
}

Task<void> GardenMultisourceRepositoryImpl::onReconnected() {
  auto self = shared_from_this();
  if (!sessionUserId()) co_return;
  if (lastSyncAt_) {
    const auto age = scheduler_->now().microsecondsSinceEpoch() - lastSyncAt_->microsecondsSinceEpoch();
    if (age < 20'000'000) {
      logger().debug("🌐 Back online, but last sync is " + std::to_string(age / 1'000'000) + "s old → no resync");
      co_return;
    }
  }
  try {
    if (locator_->isRegistered<OutboxReplayer>()) {
      auto replayer = locator_->get<OutboxReplayer>();
      co_await replayer->processQueue();
    }
  } catch (...) {
    logger().debug("GardenMultisourceRepository: outbox drain before the sync failed: " +
                   describeException(std::current_exception()));
  }
  co_await startSync(false);
}

// ---- runs ----

Task<void> GardenMultisourceRepositoryImpl::initialSync() {
  if (!initialSyncCompleter_) initialSyncCompleter_ = std::make_shared<Completer<bool>>();
  auto completer = initialSyncCompleter_;
  co_await completer->future();
}

void GardenMultisourceRepositoryImpl::finishInitialSync() {
  initialSyncDone_ = true;
  if (!initialSyncCompleter_) initialSyncCompleter_ = std::make_shared<Completer<bool>>();
  auto completer = initialSyncCompleter_;
  completer->complete(true);
}

void GardenMultisourceRepositoryImpl::resetInitialSyncCompleter() {
  // Whoever waits on the completer being replaced is released first: nothing else would.
  auto replaced = std::exchange(initialSyncCompleter_, std::make_shared<Completer<bool>>());
  if (replaced) replaced->complete(true);
}

void GardenMultisourceRepositoryImpl::resetSyncState() {
  isSyncing_ = false;
  lastSyncAt_.reset();
  initialSyncDone_ = false;
  resetInitialSyncCompleter();
}

Task<void> GardenMultisourceRepositoryImpl::startSync(bool force) {
  auto self = shared_from_this();
  const auto userId = sessionUserId();
  if (!force && runningSync_ && userId && userId == runningSyncUserId_) {
    auto joined = runningSync_;
    co_await joined->future();
    co_return;
  }
  auto run = std::make_shared<Completer<bool>>();
  runningSync_ = run;
  runningSyncUserId_ = userId;
  spawnFn([self, run]() -> Task<void> {
    co_await self->runSync();
    run->complete(true);
    if (self->runningSync_ == run) {
      self->runningSync_.reset();
      self->runningSyncUserId_.reset();
    }
  });
  co_await run->future();
}

Task<void> GardenMultisourceRepositoryImpl::triggerManualSync() {
  try {
    co_await startSync(true);
  } catch (...) {
    logger().error("❌ Manual sync failed", describeException(std::current_exception()));
    throw;
  }
}

Task<void> GardenMultisourceRepositoryImpl::runSync() {
  auto self = shared_from_this();
  auto syncGuard = co_await syncLock_.lock();
  if (isSyncing_) {
    logger().debug("GardenMultisourceRepository: a sync is already running");
    co_return;
  }
  const auto userId = sessionUserId();
  if (!userId) {
    resetInitialSyncCompleter();
    finishInitialSync();
    co_return;
  }
  isSyncing_ = true;
  if (!co_await hasInternetAccess()) {
    isSyncing_ = false;
    finishInitialSync();
    co_return;
  }
  try {
    db::InitialSyncRows rows;
    rows.userId = *userId;
    rows.gardens = co_await backend_->from("gardens").select("*").eq("user_id", *userId).execute();
    std::vector<std::int64_t> gardenIds;
    for (const Json& g : rows.gardens)
      if (auto id = field(g, "id"); id && id->is_number_integer()) gardenIds.push_back(id->get<std::int64_t>());
    // The plants and the links together.
    std::optional<Task<FetchOutcome>> plantsFetch;
    if (!gardenIds.empty()) plantsFetch.emplace(fetchAll(backend_->from("gardenPlants").select("*").in("garden_id", idList(gardenIds))));
    auto linksFetch = fetchAll(backend_->from("groups_of_gardenplants").select("*"));
    FetchOutcome plants;
    if (plantsFetch) plants = co_await std::move(*plantsFetch);
    FetchOutcome links = co_await std::move(linksFetch);
    if (plants.error) std::rethrow_exception(plants.error);
    if (links.error) std::rethrow_exception(links.error);
    rows.gardenPlants = std::move(plants.rows);
    rows.groupLinks = std::move(links.rows);

    db::InitialMergeOutcome outcome;
    {
      auto writeGuard = co_await writeLock_.lock();
      db::LocalDriftDatabase* tables = database_.get();
      auto merge = [tables, rows](sqlite::Connection& c) { return db::mergeInitialSync(c, *tables, rows); };
      auto merged = co_await sql().transaction(self, std::move(merge));
      if (!merged) throw sqlite::DbException(merged.error());
      outcome = std::move(*merged);
    }
    for (const auto& [temporaryId, serverId] : outcome.recoveredIds) {
      logger().debug("♻️ Temporary garden plant " + std::to_string(temporaryId) + " arrived with the sync as " +
                     std::to_string(serverId));
      rememberGardenPlantIdRemap(temporaryId, serverId);
    }
    pushMergedAwards(*userId, std::move(outcome.awardsToPush));

    co_await delay(*scheduler_, std::chrono::milliseconds(100));
    finishInitialSync();
    co_await openRealtimeStreams(*userId, rows.gardens, gardenIds, rows.gardenPlants, rows.groupLinks);
    lastSyncAt_ = scheduler_->now();
    finishInitialSync();
  } catch (...) {
    logger().error("⛔ Sync failed", describeException(std::current_exception()));
  }
  isSyncing_ = false;
  finishInitialSync();
}

void GardenMultisourceRepositoryImpl::pushMergedAwards(const std::string& userId,
                                                       std::map<std::int64_t, std::vector<std::string>> awards) {
  for (auto& [gardenId, list] : awards) pushUnlockedAwards(gardenId, userId, std::move(list));
}

Task<void> GardenMultisourceRepositoryImpl::dispose() {
  auto self = shared_from_this();
  gardensSubscription_.cancel();
  gardenPlantsSubscription_.cancel();
  groupLinksSubscription_.cancel();
  reconnectSubscription_.cancel();
  co_return;
}

}  // namespace grv
