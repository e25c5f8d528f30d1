// The garden repository's watched list of gardens: one joined watched query over gardens,
// garden plants and plants; each result mapped (one at a time, off the loop) with the group links
// and catalogue plants it needs; 50 ms quiet time; equal lists not repeated.
#include <chrono>
#include <map>
#include <set>
#include <unordered_map>
#include <utility>

#include "app/4_infrastructure/daos/local_drift_database.h"
#include "app/4_infrastructure/daos/plant_rows.h"
#include "app/4_infrastructure/daos/table_statements.h"
#include "app/4_infrastructure/mappers/local_garden_rows.h"
#include "app/4_infrastructure/repositories/garden_multisource_repository_impl.h"
#include "platform/backend/backend_client.h"
#include "platform/log/logger.h"

namespace grv {

namespace {

constexpr std::size_t kPlantSlice = 500;

// One result of the watched query: the gardens in order of first appearance, and the garden
// plants of the rows that have one, in row order.
struct JoinedGardenRows {
  std::vector<db::Garden> gardens;
  std::vector<db::GardenPlant> plants;
};
using JoinedGardenRowsPtr = std::shared_ptr<const JoinedGardenRows>;

// A mapped list, compared by value (its gardens, their plants and the plants' data).
struct WatchedGardenList {
  std::shared_ptr<const std::vector<Garden>> gardens;
  bool operator==(const WatchedGardenList& o) const { return gardens == o.gardens || *gardens == *o.gardens; }
};

// What one watched list keeps from one mapping to the next, so that a change costs the rows it
// touched: the catalogue plants already made (read again only after the plants table changed;
// an unchanged plant keeps its shared value, which also makes comparing lists cheap), and each
// garden plant as made from its row, its plant and its group ids.
struct WatchedPlantCache {
  std::unordered_map<std::int64_t, PlantRef> plants;
  struct MadeGardenPlant {
    db::GardenPlant row;
    PlantRef plant;
    std::vector<std::int64_t> groupIds;
    GardenPlant made;
  };
  std::unordered_map<std::int64_t, MadeGardenPlant> gardenPlants;
};

// What mapping one result gives, and the rows it had to leave out.
struct MappedGardens {
  std::shared_ptr<const std::vector<Garden>> gardens;
  std::vector<std::pair<std::string, std::string>> skipped;  // (row key, why)
};

// "t"."a", "t"."b", ...: the table's columns under their own names.
std::string qualifiedColumns(const db::TableBase& table) {
  std::string out;
  for (const auto& col : table.columns()) {
    if (!out.empty()) out += ", ";
    out += "\"" + table.actualTableName() + "\".\"" + col.name + "\"";
  }
  return out;
}

std::string marks(std::size_t n) {
  std::string out;
  for (std::size_t i = 0; i < n; ++i) out += i ? ", ?" : "?";
  return out;
}

sqlite::DbResult<MappedGardens> mapJoinedRows(sqlite::Connection& c, db::LocalDriftDatabase& tables,
                                              const JoinedGardenRows& rows, WatchedPlantCache& cache,
                                              bool plantsChanged) {
  MappedGardens out;
  // Group links of the listed garden plants: the table holds few rows, read it whole.
  std::unordered_map<std::int64_t, std::vector<std::int64_t>> groupIds;
  if (!rows.plants.empty()) {
    auto links = db::selectRows(c, tables.groupsOfGardenPlants());
    if (!links) return fail(links.error());
    for (const auto& l : *links) groupIds[l.gardenplantId].push_back(l.groupId);
  }
  // Catalogue plants not made yet (all of them after a change of the plants table), in slices
  // of 500 ids.
  if (plantsChanged) cache.plants.clear();
  std::set<std::int64_t> missing;
  for (const auto& p : rows.plants)
    if (!cache.plants.contains(p.plantId)) missing.insert(p.plantId);
  std::vector<std::int64_t> ids(missing.begin(), missing.end());
  for (std::size_t from = 0; from < ids.size(); from += kPlantSlice) {
    const std::size_t to = std::min(ids.size(), from + kPlantSlice);
    std::vector<sqlite::Value> slice;
    for (std::size_t i = from; i < to; ++i) slice.emplace_back(ids[i]);
    auto plants = db::selectRows(c, tables.plants(), "\"id\" IN (" + marks(slice.size()) + ")", slice);
    if (!plants) return fail(plants.error());
    for (const auto& row : *plants) cache.plants.insert_or_assign(row.id, PlantRef(db::toDomain(row)));
  }
  // Gardens, then their plants.
  std::vector<GardenModel> gardens;
  std::unordered_map<std::int64_t, std::size_t> gardenIndex;
  for (const auto& g : rows.gardens) {
    auto model = gardenModelFromRow(g, LocalRowReading::watchedList);
    if (!model) {
      out.skipped.emplace_back("garden " + std::to_string(g.id), model.error().message());
      continue;
    }
    gardenIndex.emplace(g.id, gardens.size());
    gardens.push_back(std::move(*model));
  }
  std::vector<std::vector<GardenPlant>> plantsOf(gardens.size());
  std::unordered_map<std::int64_t, WatchedPlantCache::MadeGardenPlant> made;
  static const std::vector<std::int64_t> kNoGroups;
  for (const auto& p : rows.plants) {
    auto plant = cache.plants.find(p.plantId);
    if (plant == cache.plants.end()) continue;
    auto garden = gardenIndex.find(p.gardenId);
    if (garden == gardenIndex.end()) continue;
    auto links = groupIds.find(p.id);
    const auto& groups = links == groupIds.end() ? kNoGroups : links->second;
    auto known = cache.gardenPlants.find(p.id);
    if (known != cache.gardenPlants.end() && known->second.row == p && known->second.plant == plant->second &&
        known->second.groupIds == groups) {
      plantsOf[garden->second].push_back(known->second.made);
      made.emplace(p.id, std::move(known->second));
      continue;
    }
    auto model = gardenPlantModelFromRow(p, plant->second, groups, LocalRowReading::watchedList);
    if (!model) {
      out.skipped.emplace_back("garden plant " + std::to_string(p.id), model.error().message());
      continue;
    }
    GardenPlant entity = model->toEntity();
    plantsOf[garden->second].push_back(entity);
    made.emplace(p.id, WatchedPlantCache::MadeGardenPlant{p, plant->second, groups, std::move(entity)});
  }
  cache.gardenPlants = std::move(made);  // rows that are gone leave the cache
  auto list = std::make_shared<std::vector<Garden>>();
  list->reserve(gardens.size());
  for (std::size_t i = 0; i < gardens.size(); ++i) list->push_back(gardens[i].toEntity(std::move(plantsOf[i])));
  out.gardens = std::move(list);
  return out;
}

}  // namespace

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
  co_return *cached;
}

Stream<std::vector<Garden>> GardenMultisourceRepositoryImpl::watchAllGardens(GardenAccessScope scope,
                                                                             std::optional<std::int64_t> specificGardenId) {
  const auto userId = sessionUserId();
  if (!userId) {
    return Stream<std::vector<Garden>>([](Sink<std::vector<Garden>> sink) {
      auto state = std::make_shared<Subscription::State>();
      state->active = false;
      if (sink.data) sink.data({});
      if (sink.done) sink.done();
      return Subscription(state);
    });
  }
  Stream<std::vector<Garden>> gardens = buildGardenStream(scope, specificGardenId, *userId);
  if (initialSyncDone_) return gardens;

  // Before the first sync of this sign-in: wait for the user's gardens to be on the device.
  std::weak_ptr<GardenMultisourceRepositoryImpl> weak = weak_from_this();
  const std::string user = *userId;
  return Stream<std::vector<Garden>>([weak, gardens, user](Sink<std::vector<Garden>> sink) {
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

Stream<std::vector<Garden>> GardenMultisourceRepositoryImpl::buildGardenStream(
    GardenAccessScope scope, std::optional<std::int64_t> specificGardenId, std::string userId) {
  db::LocalDriftDatabase* tables = database_.get();
  std::vector<std::string> conditions;
  std::vector<sqlite::Value> params;
  if (scope == GardenAccessScope::own) {
    conditions.push_back("\"gardens\".\"user_id\" = ?");
    params.emplace_back(userId);
  }
  if (specificGardenId) {
    conditions.push_back("\"gardens\".\"id\" = ?");
    params.emplace_back(*specificGardenId);
  } else {
    conditions.push_back("\"gardens\".\"survival_run_id\" IS NULL");
  }
  std::string where;
  for (std::size_t i = 0; i < conditions.size(); ++i) where += (i ? " AND " : " WHERE ") + conditions[i];
  // The listed gardens, and their garden plants joined with those gardens and with their
  // catalogue plants, read by one read (one job of the database, so no write comes between the
  // two statements). The plants are the outer loop, the gardens found by their key: with the
  // gardens outside, the database would build an index of every garden plant's columns for each
  // read. Gardens come in their stored order, each garden's plants in theirs.
  const std::string gardensOnly = db::selectAllSql(tables->gardens()) + where;
  const std::string joined = "SELECT " + qualifiedColumns(tables->gardenPlants()) +
                             " FROM \"garden_plants\" CROSS JOIN \"gardens\" ON \"gardens\".\"id\" = "
                             "\"garden_plants\".\"garden_id\" LEFT OUTER JOIN \"plants\" ON \"plants\".\"id\" = "
                             "\"garden_plants\".\"plant_id\"" + where;

  std::function<sqlite::DbResult<JoinedGardenRowsPtr>(sqlite::Connection&)> query =
      [tables, joined, gardensOnly, params](sqlite::Connection& c) -> sqlite::DbResult<JoinedGardenRowsPtr> {
    auto rows = std::make_shared<JoinedGardenRows>();
    auto gardens = c.selectMapped(gardensOnly, params, [&](const sqlite::Row& r) { return tables->gardens().map(r); });
    if (!gardens) return fail(gardens.error());
    rows->gardens = std::move(*gardens);
    auto plants = c.selectMapped(joined, params, [&](const sqlite::Row& r) { return tables->gardenPlants().map(r); });
    if (!plants) return fail(plants.error());
    rows->plants = std::move(*plants);
    return JoinedGardenRowsPtr(std::move(rows));
  };

  std::weak_ptr<GardenMultisourceRepositoryImpl> weak = weak_from_this();
  auto cache = std::make_shared<WatchedPlantCache>();
  auto reported = std::make_shared<std::set<std::string>>();
  // Catalogue plants are made again only after the plants table changed (noted on the loop,
  // before the read that the change leads to is mapped).
  auto plantsChanged = std::make_shared<bool>(false);
  auto plantChanges = std::make_shared<Subscription>();
  auto mapResult = [weak, tables, cache, reported, plantsChanged, plantChanges](const JoinedGardenRowsPtr& rows)
      -> Task<std::optional<WatchedGardenList>> {
    auto self = weak.lock();
    if (!self) co_return std::nullopt;
    if (!plantChanges->isActive()) {
      std::weak_ptr<bool> flag = plantsChanged;
      *plantChanges = self->sql().tableChanges().listen([flag](const std::set<std::string>& changed) {
        if (auto f = flag.lock(); f && changed.contains("plants")) *f = true;
      });
    }
    const bool clearPlants = std::exchange(*plantsChanged, false);
    auto map = [tables, rows, cache, clearPlants](sqlite::Connection& c) {
      return mapJoinedRows(c, *tables, *rows, *cache, clearPlants);
    };
    auto mapped = co_await self->sql().read(self, std::move(map));
    if (!mapped) {
      logger().error("🔥 Error watching gardens:", mapped.error().toString());
      co_return std::nullopt;
    }
    for (const auto& [key, why] : mapped->skipped)
      if (reported->insert(key + ": " + why).second)
        logger().error("🔥 Error watching gardens: " + key + " left out of the list", why);
    self->isSyncing_ = false;
    co_return WatchedGardenList{mapped->gardens};
  };

  return sql()
      .watch<JoinedGardenRowsPtr>({"gardens", "garden_plants", "plants"}, std::move(query))
      .asyncMap(std::move(mapResult))
      .where([](const std::optional<WatchedGardenList>& list) { return list.has_value(); })
      .map([](const std::optional<WatchedGardenList>& list) { return *list; })
      .debounce(*scheduler_, std::chrono::milliseconds(50))
      .distinct()
      .map([](const WatchedGardenList& list) { return *list.gardens; });
}

}  // namespace grv
