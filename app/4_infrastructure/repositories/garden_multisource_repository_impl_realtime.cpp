// The garden repository's realtime merge: three table streams opened by each successful sync
// (the user's gardens, the plants of the followed gardens, the group links), each snapshot merged
// into the local tables, and the plants of newly appearing gardens loaded and followed.
//
// What a merge never deletes: rows with a temporary (negative) id, garden plants whose change the
// backend has not confirmed (their queued write still reads them), and links of local-only plants
// or groups. A snapshot that cannot be read is not stored at all (an error record names the row).
#include <algorithm>
#include <utility>

#include "app/4_infrastructure/daos/local_drift_database.h"
#include "app/4_infrastructure/daos/table_statements.h"
#include "app/4_infrastructure/mappers/garden_row_mappers.h"
#include "app/4_infrastructure/repositories/garden_multisource_repository_impl.h"
#include "app/4_infrastructure/repositories/safe_stream.h"
#include "app/services/connectivity_service.h"
#include "platform/backend/backend_client.h"
#include "platform/log/logger.h"

namespace grv {

namespace {

std::string joinedIds(const std::vector<std::int64_t>& ids) {
  std::string out;
  for (std::size_t i = 0; i < ids.size(); ++i) out += (i ? "," : "") + std::to_string(ids[i]);
  return out;
}

std::string valueMarks(std::size_t n) {
  std::string out;
  for (std::size_t i = 0; i < n; ++i) out += i ? ", ?" : "?";
  return out;
}

sqlite::DbError snapshotError(const std::string& table, std::size_t index, const Json& row, const ParseFailure& f) {
  const Json* id = field(row, "id");
  return sqlite::DbError::of(sqlite::DbError::Kind::decode, "cannot store row " + std::to_string(index) + " of the \"" + table +
                                                "\" snapshot (id " + (id ? toJsonText(*id) : std::string("none")) +
                                                "): " + f.message());
}

// Stores backend garden-plant rows, except over local rows whose change waits for the backend.
sqlite::DbResult<void> storeGardenPlantRows(sqlite::Connection& c, db::LocalDriftDatabase& tables, const Json& rows,
                                    const char* table) {
  std::vector<db::GardenPlantsCompanion> converted;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    auto row = RealtimeGardenPlantMapper::fromRealtime(rows[i]);
    if (!row) return fail(snapshotError(table, i, rows[i], row.error()));
    if (!row->id.present()) continue;
    converted.push_back(std::move(*row));
  }
  auto unsynced = c.select("SELECT \"id\" FROM \"garden_plants\" WHERE \"is_synced\" = 0");
  if (!unsynced) return fail(unsynced.error());
  std::set<std::int64_t> waiting;
  for (const auto& r : *unsynced)
    if (auto id = r.get<std::int64_t>("id")) waiting.insert(*id);
  for (const auto& row : converted) {
    if (waiting.contains(row.id.value())) continue;
    if (auto r = db::insert(c, tables.gardenPlants(), row, db::InsertMode::orReplace); !r) return fail(r.error());
  }
  return {};
}

}  // namespace

bool GardenMultisourceRepositoryImpl::mayApplySnapshot(const Json& rows, const std::string& streamUserId) const {
  if (!initialSyncDone_) return false;
  if (!rows.empty()) return true;
  // An empty snapshot empties tables: only while online and while its user still holds the session.
  return isOnline() && sessionUserId() == streamUserId;
}

Task<void> GardenMultisourceRepositoryImpl::openRealtimeStreams(std::string userId, Json gardens,
                                                                std::vector<std::int64_t> gardenIds, Json gardenPlants,
                                                                Json groupLinks) {
  gardensSubscription_.cancel();
  gardenPlantsSubscription_.cancel();
  groupLinksSubscription_.cancel();
  followedGardenIds_.clear();
  std::weak_ptr<GardenMultisourceRepositoryImpl> weak = weak_from_this();

  gardensSubscription_ =
      safeStream(backend_, *scheduler_, "gardens", std::move(gardens), {{"user_id", userId}})
          .listen([weak, userId](const Json& rows) {
            if (auto self = weak.lock()) spawn(self->mergeGardensSnapshot(userId, rows));
          });
  if (!gardenIds.empty()) subscribeGardenPlants(gardenIds, std::move(gardenPlants));
  groupLinksSubscription_ =
      safeStream(backend_, *scheduler_, "groups_of_gardenplants", std::move(groupLinks)).listen([weak](const Json& rows) {
        if (auto self = weak.lock()) spawn(self->mergeGroupLinksSnapshot(rows));
      });
  co_return;
}

void GardenMultisourceRepositoryImpl::subscribeGardenPlants(std::vector<std::int64_t> gardenIds,
                                                            std::optional<Json> initial) {
  gardenPlantsSubscription_.cancel();
  followedGardenIds_ = std::set<std::int64_t>(gardenIds.begin(), gardenIds.end());
  std::weak_ptr<GardenMultisourceRepositoryImpl> weak = weak_from_this();
  gardenPlantsSubscription_ =
      safeStream(backend_, *scheduler_, "gardenPlants", std::move(initial),
                 {{"garden_id", "in.(" + joinedIds(gardenIds) + ")"}})
          .listen([weak, gardenIds](const Json& rows) {
            if (auto self = weak.lock()) spawn(self->mergeGardenPlantsSnapshot(gardenIds, rows));
          });
}

Task<void> GardenMultisourceRepositoryImpl::mergeGardensSnapshot(std::string userId, Json rows) {
  auto self = shared_from_this();
  if (!mayApplySnapshot(rows, userId)) co_return;
  std::vector<std::int64_t> snapshotIds;
  {
    auto guard = co_await writeLock_.lock();
    db::LocalDriftDatabase* tables = database_.get();
    auto merge = [tables, rows, userId](sqlite::Connection& c) -> sqlite::DbResult<std::vector<std::int64_t>> {
      std::vector<db::GardensCompanion> converted;
      std::vector<std::int64_t> ids;
      for (std::size_t i = 0; i < rows.size(); ++i) {
        auto row = RealtimeGardenMapper::fromRealtime(rows[i], userId);
        if (!row) return fail(snapshotError("gardens", i, rows[i], row.error()));
        ids.push_back(row->id.value());
        converted.push_back(std::move(*row));
      }
      // The user's backend gardens that the snapshot no longer lists go, with their synced plants.
      std::vector<sqlite::Value> params{sqlite::Value(userId)};
      for (auto id : ids) params.emplace_back(id);
      const std::string gone = "\"user_id\" = ? AND \"id\" >= 0" +
                               (ids.empty() ? std::string() : " AND \"id\" NOT IN (" + valueMarks(ids.size()) + ")");
      auto plants = c.execute("DELETE FROM \"garden_plants\" WHERE \"id\" >= 0 AND \"is_synced\" = 1 AND "
                              "\"garden_id\" IN (SELECT \"id\" FROM \"gardens\" WHERE " + gone + ")",
                              params);
      if (!plants) return fail(plants.error());
      auto gardens = db::deleteWhere(c, tables->gardens(), gone, params);
      if (!gardens) return fail(gardens.error());
      for (const auto& row : converted)
        if (auto r = db::insert(c, tables->gardens(), row, db::InsertMode::orReplace); !r) return fail(r.error());
      return ids;
    };
    auto merged = co_await sql().transaction(self, std::move(merge));
    if (!merged) {
      logger().error("⛔ Failed syncing gardens", merged.error().toString());
      co_return;
    }
    snapshotIds = std::move(*merged);
  }
  std::vector<std::int64_t> fresh;
  for (auto id : snapshotIds)
    if (id >= 0 && !followedGardenIds_.contains(id)) fresh.push_back(id);
  if (!fresh.empty()) spawn(followNewGardens(std::move(fresh)));
}

Task<void> GardenMultisourceRepositoryImpl::mergeGardenPlantsSnapshot(std::vector<std::int64_t> gardenIds, Json rows) {
  auto self = shared_from_this();
  const auto userId = sessionUserId();
  if (!mayApplySnapshot(rows, userId.value_or(""))) co_return;
  auto guard = co_await writeLock_.lock();
  db::LocalDriftDatabase* tables = database_.get();
  auto merge = [tables, rows, gardenIds](sqlite::Connection& c) -> sqlite::DbResult<void> {
    std::vector<std::int64_t> keep;
    for (const Json& row : rows)
      if (const Json* id = field(row, "id"); id && id->is_number_integer()) keep.push_back(id->get<std::int64_t>());
    if (!gardenIds.empty()) {
      std::vector<sqlite::Value> params;
      for (auto id : gardenIds) params.emplace_back(id);
      for (auto id : keep) params.emplace_back(id);
      std::string where = "\"garden_id\" IN (" + valueMarks(gardenIds.size()) + ") AND \"id\" >= 0 AND \"is_synced\" = 1";
      if (!keep.empty()) where += " AND \"id\" NOT IN (" + valueMarks(keep.size()) + ")";
      if (auto r = db::deleteWhere(c, tables->gardenPlants(), where, params); !r) return fail(r.error());
    }
    return storeGardenPlantRows(c, *tables, rows, "gardenPlants");
  };
  auto merged = co_await sql().transaction(self, std::move(merge));
  if (!merged) logger().error("⛔ Failed syncing garden plants", merged.error().toString());
}

Task<void> GardenMultisourceRepositoryImpl::mergeGroupLinksSnapshot(Json rows) {
  auto self = shared_from_this();
  const auto userId = sessionUserId();
  if (!mayApplySnapshot(rows, userId.value_or(""))) co_return;
  auto guard = co_await writeLock_.lock();
  db::LocalDriftDatabase* tables = database_.get();
  auto merge = [tables, rows](sqlite::Connection& c) -> sqlite::DbResult<void> {
    std::vector<db::GroupsOfGardenPlantsCompanion> converted;
    for (std::size_t i = 0; i < rows.size(); ++i) {
      auto link = groupLinkFromRow(rows[i]);
      if (!link) return fail(snapshotError("groups_of_gardenplants", i, rows[i], link.error()));
      if (*link) converted.push_back(std::move(**link));
    }
    // Links of plants or groups that exist only on the device stay.
    if (auto r = db::deleteWhere(c, tables->groupsOfGardenPlants(), "\"gardenplant_id\" >= 0 AND \"group_id\" >= 0", {});
        !r)
      return fail(r.error());
    for (const auto& link : converted)
      if (auto r = db::insert(c, tables->groupsOfGardenPlants(), link, db::InsertMode::orReplace); !r)
        return fail(r.error());
    return {};
  };
  auto merged = co_await sql().transaction(self, std::move(merge));
  if (!merged) logger().error("⛔ Failed syncing group links", merged.error().toString());
}

Task<void> GardenMultisourceRepositoryImpl::followNewGardens(std::vector<std::int64_t> gardenIds) {
  auto self = shared_from_this();
  while (followInFlight_) {
    auto running = followInFlight_;
    co_await running->future();
  }
  std::vector<std::int64_t> fresh;
  for (auto id : gardenIds)
    if (!followedGardenIds_.contains(id) && std::find(fresh.begin(), fresh.end(), id) == fresh.end())
      fresh.push_back(id);
  if (fresh.empty()) co_return;
  std::vector<std::int64_t> merged(followedGardenIds_.begin(), followedGardenIds_.end());
  merged.insert(merged.end(), fresh.begin(), fresh.end());
  auto inFlight = std::make_shared<Completer<bool>>();
  followInFlight_ = inFlight;
  std::exception_ptr failure;
  try {
    Json list = Json::array();
    for (auto id : fresh) list.push_back(id);
    Json rows = co_await backend_->from("gardenPlants").select("*").in("garden_id", std::move(list)).execute();
    {
      auto guard = co_await writeLock_.lock();
      db::LocalDriftDatabase* tables = database_.get();
      auto store = [tables, rows](sqlite::Connection& c) { return storeGardenPlantRows(c, *tables, rows, "gardenPlants"); };
      auto stored = co_await sql().transaction(self, std::move(store));
      if (!stored) throw sqlite::DbException(stored.error());
    }
    subscribeGardenPlants(merged, std::nullopt);
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure)
    logger().debug("Loading plants of new gardens " + joinedIds(fresh) + " failed: " + describeException(failure));
  followInFlight_.reset();
  inFlight->complete(true);
}

}  // namespace grv
