// The garden repository's garden writes: create and update online only (backend first, then the
// local row), removal local first with a queued backend delete, awards and roadmap flags local
// first with a background push.
#include <chrono>
#include <utility>

#include "app/4_infrastructure/daos/garden_dao.h"
#include "app/4_infrastructure/daos/local_drift_database.h"
#include "app/4_infrastructure/daos/safe_json_decode.h"
#include "app/4_infrastructure/daos/table_statements.h"
#include "app/4_infrastructure/models/garden_model.h"
#include "app/4_infrastructure/repositories/garden_multisource_repository_impl.h"
#include "app/4_infrastructure/repositories/pending_operations.h"
#include "platform/backend/backend_client.h"
#include "platform/log/logger.h"

namespace grv {

namespace {

template <class T>
std::string namesJoined(const std::vector<T>& values) {
  std::string out;
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i) out += ',';
    out += toCode(values[i]);
  }
  return out;
}

std::optional<std::string> jsonTextOrNull(const std::optional<Json>& v) {
  return v ? std::optional<std::string>(toJsonText(*v)) : std::nullopt;
}

// The columns both create and update write.
void setGardenColumns(db::GardensCompanion& c, const Garden& g, const DateTime& now) {
  c.name = g.name;
  c.gardenType = g.gardenType;
  c.hardinessZone = g.hardinessZone;
  c.soilType = g.soilType;
  c.soilFertility = g.soilFertility;
  c.soilConditions = std::optional<std::string>(namesJoined(g.soilConditions));
  c.landscapeType = std::optional<std::string>(namesJoined(g.landscapeType));
  c.isActive = g.isActive;
  c.location = g.location;
  c.geoData = jsonTextOrNull(g.geoData);
  c.siteData = jsonTextOrNull(g.siteData);
  c.size = g.size.value_or(0);
  c.phValue = g.phValue;
  c.winterStart0 = g.winterStart0;
  c.springStart1 = g.springStart1;
  c.summerStart4 = g.summerStart4;
  c.autumnStart7 = g.autumnStart7;
  c.creationDate = g.creationDate;
  c.isPublic = g.isPublic.value_or(false);
  c.postalCode = g.postalCode;
  c.countryCode = g.countryCode;
  c.publicDescription = g.publicDescription;
  c.tags = g.tags;
  c.showOwner = g.showOwner;
  c.unlockedAwards = g.unlockedAwards;
  c.publicVisibility = g.publicVisibility;
  c.lastActivityAt = std::optional<DateTime>(now);
}

std::int64_t elapsedMs(const std::chrono::steady_clock::time_point& since) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - since).count();
}

std::optional<BackendException> backendFailureOf(const std::exception_ptr& failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const BackendException& e) {
    return e;
  } catch (...) {
    return std::nullopt;
  }
}

}  // namespace

Task<Result<Garden, DBFailure>> GardenMultisourceRepositoryImpl::createGarden(Garden garden) {
  auto self = shared_from_this();
  const auto started = std::chrono::steady_clock::now();
  if (!co_await hasInternetAccess()) co_return std::unexpected(DBFailure::noInternet());
  logger().debug("⏱️ createGarden: online-check " + std::to_string(elapsedMs(started)) + "ms");
  const std::string userId = currentUserId();
  if (userId.empty()) co_return std::unexpected(DBFailure::unexpected());

  Garden stored;
  std::exception_ptr failure;
  try {
    Json row = GardenModel::fromEntity(garden).toMap();
    row["user_id"] = userId;
    const auto insertStarted = std::chrono::steady_clock::now();
    Json answer = co_await backend_->from("gardens").insert(std::move(row)).select().single();
    logger().debug("⏱️ createGarden: supabase insert " + std::to_string(elapsedMs(insertStarted)) + "ms");
    auto model = GardenModel::fromMap(answer);
    if (!model) throw std::runtime_error("the backend's garden row cannot be read: " + model.error().message());
    if (!model->id) throw std::runtime_error("the backend's garden row has no id");
    stored = model->toEntity({});
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) {
    logger().error("Error creating garden: " + describeException(failure));
    co_return std::unexpected(DBFailure::unexpected());
  }

  // The backend holds the garden now: a failed local write is repaired by the next sync.
  db::GardensCompanion local;
  local.id = *stored.id;
  local.userId = userId;
  setGardenColumns(local, stored, scheduler_->now().toLocal());
  local.contestId = stored.contestId;
  local.isContestTemplate = stored.isContestTemplate;
  local.contestKept = stored.contestKept;
  local.survivalRunId = stored.survivalRunId;
  const auto writeStarted = std::chrono::steady_clock::now();
  auto write = [tables = database_.get(), local](sqlite::Connection& c) {
    return db::upsert(c, tables->gardens(), local);
  };
  auto written = co_await sql().write(self, std::move(write));
  if (!written)
    logger().error("createGarden: the backend stored garden " + std::to_string(*stored.id) +
                       " but the local write failed; the next sync brings it",
                   written.error().toString());
  logger().debug("⏱️ createGarden: local write " + std::to_string(elapsedMs(writeStarted)) + "ms");
  logger().debug("Garden created: " + std::to_string(*stored.id) + " - " + stored.name + " (total " +
                 std::to_string(elapsedMs(started)) + "ms)");
  co_return stored;
}

Task<Result<Garden, DBFailure>> GardenMultisourceRepositoryImpl::updateGarden(Garden garden) {
  auto self = shared_from_this();
  if (!co_await hasInternetAccess()) co_return std::unexpected(DBFailure::noInternet());
  const std::string userId = currentUserId();
  if (userId.empty() || !garden.id) co_return std::unexpected(DBFailure::emptyData());
  const std::int64_t id = *garden.id;

  Garden stored;
  bool matched = false;
  std::exception_ptr failure;
  try {
    Json row = GardenModel::fromEntity(garden).toMap();
    row.erase("id");
    row["user_id"] = userId;
    Json updated =
        co_await backend_->from("gardens").update(std::move(row)).eq("id", id).eq("user_id", userId).select().execute();
    if (!updated.empty()) {
      matched = true;
      auto model = GardenModel::fromMap(updated.front());
      if (!model) throw std::runtime_error("the backend's garden row cannot be read: " + model.error().message());
      stored = model->toEntity(garden.gardenPlants);
    }
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) {
    const auto backendError = backendFailureOf(failure);
    if (backendError && backendError->code() == "42501") {
      logger().debug("⚠️ updateGarden denied by RLS: " + std::to_string(id));
      co_return std::unexpected(DBFailure::notFound("garden:" + std::to_string(id)));
    }
    logger().error("⛔ Error updating garden (" + std::to_string(id) + ")", describeException(failure));
    if (backendError && backendError->kind() == BackendException::Kind::network)
      co_return std::unexpected(DBFailure::noInternet());
    if (backendError && backendError->kind() == BackendException::Kind::service)
      co_return std::unexpected(DBFailure::update());
    co_return std::unexpected(DBFailure::unexpected());
  }
  if (!matched) {
    logger().debug("⚠️ updateGarden matched 0 rows: " + std::to_string(id) +
                   " (owner mismatch, RLS deny or deleted remotely)");
    co_return std::unexpected(DBFailure::notFound("garden:" + std::to_string(id)));
  }

  db::GardensCompanion local;
  setGardenColumns(local, stored, scheduler_->now().toLocal());
  if (stored.contestId) local.contestId = stored.contestId;
  if (stored.contestKept) local.contestKept = true;
  if (stored.survivalRunId) local.survivalRunId = stored.survivalRunId;
  auto write = [tables = database_.get(), local, id](sqlite::Connection& c) {
    return db::update(c, tables->gardens(), local, "\"id\" = ?", {sqlite::Value(id)});
  };
  auto written = co_await sql().write(self, std::move(write));
  if (!written)
    logger().error("updateGarden: the backend updated garden " + std::to_string(id) +
                       " but the local write failed; the next sync brings it",
                   written.error().toString());
  logger().debug("Garden updated: " + std::to_string(id) + " - " + stored.name);
  co_return stored;
}

Task<Result<void, DBFailure>> GardenMultisourceRepositoryImpl::removeGarden(std::int64_t gardenId, bool queueOnFailure) {
  auto self = shared_from_this();
  const std::string userId = currentUserId();
  if (userId.empty()) co_return std::unexpected(DBFailure::unexpected());
  std::exception_ptr unexpected;
  try {
    // The garden and everything of it on the device, in one transaction.
    db::LocalDriftDatabase* tables = database_.get();
    auto removeLocal = [tables, gardenId](sqlite::Connection& c) -> sqlite::DbResult<void> {
      const std::vector<sqlite::Value> garden{sqlite::Value(gardenId)};
      const std::string plantsOfGarden = "(SELECT \"id\" FROM \"garden_plants\" WHERE \"garden_id\" = ?)";
      const std::string groupsOfGarden = "(SELECT \"id\" FROM \"groups\" WHERE \"garden_id\" = ?)";
      auto links = db::deleteWhere(c, tables->groupsOfGardenPlants(),
                                   "\"gardenplant_id\" IN " + plantsOfGarden + " OR \"group_id\" IN " + groupsOfGarden,
                                   {sqlite::Value(gardenId), sqlite::Value(gardenId)});
      if (!links) return fail(links.error());
      auto events = db::deleteWhere(c, tables->gardenPlantEvents(), "\"gardenplant_id\" IN " + plantsOfGarden, garden);
      if (!events) return fail(events.error());
      auto groups = db::deleteWhere(c, tables->groups(), "\"garden_id\" = ?", garden);
      if (!groups) return fail(groups.error());
      auto layers = db::deleteWhere(c, tables->gardenLayers(), "\"garden_id\" = ?", garden);
      if (!layers) return fail(layers.error());
      auto plants = db::deleteWhere(c, tables->gardenPlants(), "\"garden_id\" = ?", garden);
      if (!plants) return fail(plants.error());
      auto gardens = db::deleteWhere(c, tables->gardens(), "\"id\" = ?", garden);
      if (!gardens) return fail(gardens.error());
      return {};
    };
    auto removed = co_await sql().transaction(self, std::move(removeLocal));
    if (!removed) throw sqlite::DbException(removed.error());

    if (isOnline()) {
      std::exception_ptr remote;
      try {
        co_await backend_->from("gardenPlants").remove().eq("garden_id", gardenId).execute();
        co_await backend_->from("gardens").remove().eq("id", gardenId).eq("user_id", userId).execute();
        logger().debug("Garden removed remotely: " + std::to_string(gardenId));
      } catch (...) {
        remote = std::current_exception();
      }
      if (!remote) co_return Result<void, DBFailure>();
      auto queued = co_await queueFailedDelete(std::make_shared<PendingRemoveGardenOperation>(gardenId),
                                               describeException(remote), queueOnFailure);
      if (queued) co_return std::move(*queued);
      co_return Result<void, DBFailure>();
    }
    if (!queueOnFailure) co_return std::unexpected(DBFailure::noInternet());
    logger().debug("Offline → queuing remove for replay (gardenId=" + std::to_string(gardenId) + ")");
    co_await enqueue(std::make_shared<PendingRemoveGardenOperation>(gardenId));
    co_return Result<void, DBFailure>();
  } catch (...) {
    unexpected = std::current_exception();
  }
  logger().error("Error removing garden: " + describeException(unexpected));
  co_return std::unexpected(DBFailure::unexpected());
}

Task<Result<void, DBFailure>> GardenMultisourceRepositoryImpl::updateGardenUnlockedAwards(std::int64_t gardenId,
                                                                                          std::vector<std::string> awards) {
  auto self = shared_from_this();
  const std::string userId = currentUserId();
  if (userId.empty()) co_return std::unexpected(DBFailure::emptyData());
  db::GardensCompanion change;
  change.unlockedAwards = awards;
  change.lastActivityAt = std::optional<DateTime>(scheduler_->now().toLocal());
  auto write = [tables = database_.get(), change, gardenId](sqlite::Connection& c) {
    return db::update(c, tables->gardens(), change, "\"id\" = ?", {sqlite::Value(gardenId)});
  };
  auto written = co_await sql().write(self, std::move(write));
  if (!written) {
    logger().error("❌ Error updating unlocked awards for garden " + std::to_string(gardenId) + ": " +
                   written.error().toString());
    co_return std::unexpected(DBFailure::unexpected());
  }
  pushUnlockedAwards(gardenId, userId, std::move(awards));
  co_return Result<void, DBFailure>();
}

Task<Result<void, DBFailure>> GardenMultisourceRepositoryImpl::updateGardenRoadmap(std::int64_t gardenId, Json patch) {
  auto self = shared_from_this();
  if (currentUserId().empty()) co_return std::unexpected(DBFailure::emptyData());
  if (!patch.is_object() || patch.empty()) co_return Result<void, DBFailure>();
  db::LocalDriftDatabase* tables = database_.get();
  // Read and write in one transaction, so that two patches never overwrite each other.
  auto merge = [tables, gardenId, patch](sqlite::Connection& c) -> sqlite::DbResult<int> {
    auto row = db::GardenDao::getGardenById(c, tables->gardens(), gardenId);
    if (!row) return fail(row.error());
    if (!*row) return 0;
    Json merged = safeJsonDecode((*row)->roadmap).value_or(Json::object());
    for (const auto& [key, value] : patch.items()) merged[key] = value;
    db::GardensCompanion change;
    change.roadmap = std::optional<std::string>(toJsonText(merged));
    return db::update(c, tables->gardens(), change, "\"id\" = ?", {sqlite::Value(gardenId)});
  };
  auto written = co_await sql().transaction(self, std::move(merge));
  if (!written) {
    logger().error("❌ Error updating roadmap for garden " + std::to_string(gardenId) + ": " +
                   written.error().toString());
    co_return std::unexpected(DBFailure::unexpected());
  }
  pushRoadmap(gardenId, std::move(patch));
  co_return Result<void, DBFailure>();
}

void GardenMultisourceRepositoryImpl::pushUnlockedAwards(std::int64_t gardenId, std::string userId,
                                                         std::vector<std::string> awards) {
  if (!isOnline()) return;
  auto backend = backend_;
  spawnFn([backend, gardenId, userId, awards]() -> Task<void> {
    try {
      Json list = Json::array();
      for (const auto& a : awards) list.push_back(a);
      Json change = {{"unlocked_awards", list}};
      co_await backend->from("gardens").update(std::move(change)).eq("id", gardenId).eq("user_id", userId).execute();
      logger().debug("🏆 Pushed unlocked_awards to Supabase for garden " + std::to_string(gardenId) + ": " +
                     toJsonText(list));
    } catch (...) {
      logger().debug("⚠️ Failed to push unlocked_awards to Supabase: " + describeException(std::current_exception()));
    }
  });
}

void GardenMultisourceRepositoryImpl::pushRoadmap(std::int64_t gardenId, Json patch) {
  if (!isOnline()) return;
  auto backend = backend_;
  spawnFn([backend, gardenId, patch]() -> Task<void> {
    try {
      Json params = {{"p_garden_id", gardenId}, {"p_patch", patch}};
      co_await backend->rpc("merge_garden_roadmap", std::move(params));
      logger().debug("🗺️ Merged roadmap patch into Supabase for garden " + std::to_string(gardenId) + ": " +
                     toJsonText(patch));
    } catch (...) {
      logger().debug("⚠️ Failed to push roadmap to Supabase: " + describeException(std::current_exception()));
    }
  });
}

}  // namespace grv
