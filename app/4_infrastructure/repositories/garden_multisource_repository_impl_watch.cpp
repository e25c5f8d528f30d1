// The garden repository's watched list of gardens: the watched rows of gardens, garden plants and
// plants (daos/garden_dao.h); each result mapped one at a time, off the loop, with the group links
// and catalogue plants it needs; 50 ms quiet time; equal lists not repeated.
#include <chrono>
#include <set>
#include <utility>

#include "app/4_infrastructure/daos/garden_dao.h"
#include "app/4_infrastructure/daos/local_drift_database.h"
#include "app/4_infrastructure/repositories/garden_multisource_repository_impl.h"
#include "platform/backend/backend_client.h"
#include "platform/log/logger.h"

namespace grv {

Task<bool> GardenMultisourceRepositoryImpl::hasCachedGardensForCurrentUser(std::string userId) {
  auto self = shared_from_this();
  auto check = [userId](sqlite::Connection& c) -> sqlite::DbResult<bool> {
    auto row = c.selectOne("SELECT 1 AS one FROM \"gardens\" WHERE \"user_id\" = ? LIMIT 1", {sqlite::Value(userId)});
    if (!row) return fail(row.error());
    return row->has_value();
  };
  auto cached = co_await sql().read(self, std::move(check));
  if (!cached) {
    logger().error("hasCachedGardens check failed → treating as empty", cached.error().toString());
    co_return false;
  }
  co_return std::move(*cached);
}

Stream<WatchedGardens> GardenMultisourceRepositoryImpl::watchAllGardens(GardenAccessScope scope,
                                                                        std::optional<std::int64_t> specificGardenId) {
  const auto userId = sessionUserId();
  if (!userId) {
    return Stream<WatchedGardens>([](Sink<WatchedGardens> sink) {
      auto state = std::make_shared<Subscription::State>();
      state->active = false;
      if (sink.data) sink.data(WatchedGardens{std::make_shared<const std::vector<Garden>>()});
      if (sink.done) sink.done();
      return Subscription(state);
    });
  }
  Stream<WatchedGardens> gardens = buildGardenStream(scope, specificGardenId, *userId);
  if (initialSyncDone_) return gardens;

  // Before the first sync of this sign-in: wait for the user's gardens to be on the device.
  std::weak_ptr<GardenMultisourceRepositoryImpl> weak = weak_from_this();
  const std::string user = *userId;
  return Stream<WatchedGardens>([weak, gardens, user](Sink<WatchedGardens> sink) {
    auto outer = std::make_shared<Subscription::State>();
    auto inner = std::make_shared<Subscription>();
    outer->onCancel = [inner] { inner->cancel(); };
    spawnFn([weak, gardens, user, outer, inner, sink]() -> Task<void> {
      auto self = weak.lock();
      if (!self) co_return;
      const bool cached = co_await self->hasCachedGardensForCurrentUser(user);
      if (!cached) {
        auto waiting = self->initialSync();
        self.reset();  // a list nobody signs in for must not keep the repository
        co_await std::move(waiting);
      }
      if (outer->active) *inner = gardens.listen(sink);
    });
    return Subscription(outer);
  });
}

Stream<WatchedGardens> GardenMultisourceRepositoryImpl::buildGardenStream(
    GardenAccessScope scope, std::optional<std::int64_t> specificGardenId, std::string userId) {
  db::LocalDriftDatabase* tables = database_.get();
  std::weak_ptr<GardenMultisourceRepositoryImpl> weak = weak_from_this();
  auto cache = std::make_shared<db::WatchedGardenCache>();
  auto reported = std::make_shared<std::set<std::string>>();
  // Catalogue plants are made again only after the plants table changed (noted on the loop,
  // before the read that the change leads to is mapped).
  auto plantsChanged = std::make_shared<bool>(false);
  auto plantChanges = std::make_shared<Subscription>();
  // A result that cannot be mapped gives a list without gardens, which is not passed on.
  auto mapResult = [weak, tables, cache, reported, plantsChanged, plantChanges](
                       const db::JoinedGardenRowsPtr& rows) -> Task<WatchedGardens> {
    auto self = weak.lock();
    if (!self) co_return WatchedGardens{};
    if (!plantChanges->isActive()) {
      std::weak_ptr<bool> flag = plantsChanged;
      *plantChanges = self->sql().tableChanges().listen([flag](const std::set<std::string>& changed) {
        if (auto f = flag.lock(); f && changed.contains("plants")) *f = true;
      });
    }
    const bool clearPlants = std::exchange(*plantsChanged, false);
    auto map = [tables, rows, cache, clearPlants](sqlite::Connection& c) {
      return db::mapGardenRows(c, *tables, *rows, *cache, clearPlants);
    };
    auto mapped = co_await self->sql().read(self, std::move(map));
    if (!mapped) {
      logger().error("🔥 Error watching gardens:", mapped.error().toString());
      co_return WatchedGardens{};
    }
    for (const auto& [key, why] : mapped->skipped)
      if (reported->insert(key + ": " + why).second)
        logger().error("🔥 Error watching gardens: " + key + " left out of the list", why);
    self->isSyncing_ = false;
    co_return WatchedGardens{mapped->gardens};
  };
  return db::watchGardenRows(*database_, db::GardenRowsFilter{scope, specificGardenId, std::move(userId)})
      .asyncMap(std::move(mapResult))
      .where([](const WatchedGardens& list) { return list.gardens != nullptr; })
      .debounce(*scheduler_, std::chrono::milliseconds(50))
      .distinct();
}

}  // namespace grv
