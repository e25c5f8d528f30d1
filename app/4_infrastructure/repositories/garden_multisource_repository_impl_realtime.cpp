// The garden repository's realtime merge: three table streams opened by each successful sync
// (the user's gardens, the plants of the followed gardens, the group links), each snapshot merged
// into the local tables, and the plants of newly appearing gardens loaded and followed.
//
// What a merge never deletes: rows with a temporary (negative) id, garden plants whose change the
// backend has not confirmed (their queued write still reads them), and links of local-only plants
// or groups. A snapshot that cannot be read is not stored at all (an error record names the row).
#include <algorithm>
#include <utility>

#include "app/4_infrastructure/daos/garden_dao.h"
#include "app/4_infrastructure/daos/local_drift_database.h"
#include "app/4_infrastructure/repositories/garden_multisource_repository_impl.h"
#include "app/4_infrastructure/repositories/safe_stream.h"
#include "app/services/connectivity_service.h"
#include "platform/backend/backend_client.h"
#include "platform/log/logger.h"

namespace grv {

namespace {

std::string joinedIds(const std::vector<std::int64_t>& ids) {
  std::string out;
  for (std::size_t i = 0; i < ids.size(); ++i) {
    if (i) out += ',';
    out += std::to_string(ids[i]);
  }
  return out;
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
  streamsUserId_ = userId;
  std::weak_ptr<GardenMultisourceRepositoryImpl> weak = weak_from_this();

  gardensSubscription_ =
      safeStream(backend_, *scheduler_, "gardens", std::move(gardens), {{"user_id", userId}})
          .listen([weak, userId](const Json& rows) {
            if (auto self = weak.lock()) spawn(self->mergeGardensSnapshot(userId, rows));
          });
  if (!gardenIds.empty()) subscribeGardenPlants(gardenIds, std::move(gardenPlants));
  groupLinksSubscription_ =
      safeStream(backend_, *scheduler_, "groups_of_gardenplants", std::move(groupLinks))
          .listen([weak, userId](const Json& rows) {
            if (auto self = weak.lock()) spawn(self->mergeGroupLinksSnapshot(userId, rows));
          });
  co_return;
}

void GardenMultisourceRepositoryImpl::subscribeGardenPlants(std::vector<std::int64_t> gardenIds,
                                                            std::optional<Json> initial) {
  gardenPlantsSubscription_.cancel();
  followedGardenIds_ = std::set<std::int64_t>(gardenIds.begin(), gardenIds.end());
  std::weak_ptr<GardenMultisourceRepositoryImpl> weak = weak_from_this();
  const std::string userId = streamsUserId_;
  gardenPlantsSubscription_ =
      safeStream(backend_, *scheduler_, "gardenPlants", std::move(initial),
                 {{"garden_id", "in.(" + joinedIds(gardenIds) + ")"}})
          .listen([weak, userId, gardenIds](const Json& rows) {
            if (auto self = weak.lock()) spawn(self->mergeGardenPlantsSnapshot(userId, gardenIds, rows));
          });
}

Task<void> GardenMultisourceRepositoryImpl::mergeGardensSnapshot(std::string userId, Json rows) {
  auto self = shared_from_this();
  if (!mayApplySnapshot(rows, userId)) co_return;
  std::vector<std::int64_t> snapshotIds;
  {
    auto guard = co_await writeLock_.lock();
    db::LocalDriftDatabase* tables = database_.get();
    auto merge = [tables, rows, userId](sqlite::Connection& c) { return db::mergeGardensSnapshot(c, *tables, rows, userId); };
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

Task<void> GardenMultisourceRepositoryImpl::mergeGardenPlantsSnapshot(std::string userId,
                                                                     std::vector<std::int64_t> gardenIds, Json rows) {
  auto self = shared_from_this();
  if (!mayApplySnapshot(rows, userId)) co_return;
  auto guard = co_await writeLock_.lock();
  db::LocalDriftDatabase* tables = database_.get();
  auto merge = [tables, rows, gardenIds](sqlite::Connection& c) {
    return db::mergeGardenPlantsSnapshot(c, *tables, rows, gardenIds);
  };
  auto merged = co_await sql().transaction(self, std::move(merge));
  if (!merged) logger().error("⛔ Failed syncing garden plants", merged.error().toString());
}

Task<void> GardenMultisourceRepositoryImpl::mergeGroupLinksSnapshot(std::string userId, Json rows) {
  auto self = shared_from_this();
  if (!mayApplySnapshot(rows, userId)) co_return;
  auto guard = co_await writeLock_.lock();
  db::LocalDriftDatabase* tables = database_.get();
  auto merge = [tables, rows](sqlite::Connection& c) { return db::mergeGroupLinksSnapshot(c, *tables, rows); };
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
      auto store = [tables, rows](sqlite::Connection& c) { return db::storeGardenPlantRows(c, *tables, rows); };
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
