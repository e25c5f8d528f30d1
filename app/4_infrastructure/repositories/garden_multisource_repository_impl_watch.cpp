// The garden repository's watched list of gardens: one joined watched query over gardens,
// garden plants and plants; each result mapped (one at a time, off the loop) with the group links
// and catalogue plants it needs; 50 ms quiet time; equal lists not repeated.
#include <chrono>
#include <map>
#include <set>
#include <unordered_map>
#include <utility>

#include "app/4_infrastructure/daos/joined_rows.h"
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

// Catalogue plants already made, kept while their row is unchanged: an unchanged plant keeps its
// shared value, which makes mapping and comparing the next list cheap.
struct WatchedPlantCache {
  std::unordered_map<std::int64_t, std::pair<db::PlantsRow, PlantRef>> byId;
};

// What mapping one result gives, and the rows it had to leave out.
struct MappedGardens {
  std::shared_ptr<const std::vector<Garden>> gardens;
  std::vector<std::pair<std::string, std::string>> skipped;  // (row key, why)
};

std::string aliasedColumns(const db::TableBase& table) {
  std::string out;
  for (const auto& col : table.columns()) {
    if (!out.empty()) out += ", ";
    out += "\"" + table.actualTableName() + "\".\"" + col.name + "\" AS \"" + table.actualTableName() + "." + col.name +
           "\"";
  }
  return out;
}

std::string marks(std::size_t n) {
  std::string out;
  for (std::size_t i = 0; i < n; ++i) out += i ? ", ?" : "?";
  return out;
}

sqlite::DbResult<MappedGardens> mapJoinedRows(sqlite::Connection& c, db::LocalDriftDatabase& tables,
                                      const JoinedGardenRows& rows, WatchedPlantCache& cache) {
  MappedGardens out;
  // Group links of the listed garden plants (one query).
  std::vector<sqlite::Value> plantIds;
  std::set<std::int64_t> catalogueIds;
  for (const auto& p : rows.plants) {
    plantIds.emplace_back(p.id);
    catalogueIds.insert(p.plantId);
  }
  std::unordered_map<std::int64_t, std::vector<std::int64_t>> groupIds;
  if (!plantIds.empty()) {
    auto links = db::selectRows(c, tables.groupsOfGardenPlants(), "\"gardenplant_id\" IN (" + marks(plantIds.size()) + ")",
                                plantIds);
    if (!links) return fail(links.error());
    for (const auto& l : *links) groupIds[l.gardenplantId].push_back(l.groupId);
  }
  // Catalogue plants in slices of 500 ids.
  std::unordered_map<std::int64_t, PlantRef> catalogue;
  std::vector<std::int64_t> ids(catalogueIds.begin(), catalogueIds.end());
  for (std::size_t from = 0; from < ids.size(); from += kPlantSlice) {
    const std::size_t to = std::min(ids.size(), from + kPlantSlice);
    std::vector<sqlite::Value> slice;
    for (std::size_t i = from; i < to; ++i) slice.emplace_back(ids[i]);
    auto plants = db::selectRows(c, tables.plants(), "\"id\" IN (" + marks(slice.size()) + ")", slice);
    if (!plants) return fail(plants.error());
    for (auto& row : *plants) {
      auto cached = cache.byId.find(row.id);
      if (cached == cache.byId.end() || !(cached->second.first == row)) {
        PlantRef plant(db::toDomain(row));
        cached = cache.byId.insert_or_assign(row.id, std::make_pair(std::move(row), std::move(plant))).first;
      }
      catalogue.emplace(cached->first, cached->second.second);
    }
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
  for (const auto& p : rows.plants) {
    auto plant = catalogue.find(p.plantId);
    if (plant == catalogue.end()) continue;
    auto garden = gardenIndex.find(p.gardenId);
    if (garden == gardenIndex.end()) continue;
    auto links = groupIds.find(p.id);
    auto model = gardenPlantModelFromRow(p, plant->second, links == groupIds.end() ? std::vector<std::int64_t>{} : links->second,
                                         LocalRowReading::watchedList);
    if (!model) {
      out.skipped.emplace_back("garden plant " + std::to_string(p.id), model.error().message());
      continue;
    }
    plantsOf[garden->second].push_back(model->toEntity());
  }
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
  std::string queryText = "SELECT " + aliasedColumns(tables->gardens()) + ", " + aliasedColumns(tables->gardenPlants()) +
                    " FROM \"gardens\" LEFT OUTER JOIN \"garden_plants\" ON \"garden_plants\".\"garden_id\" = "
                    "\"gardens\".\"id\" LEFT OUTER JOIN \"plants\" ON \"plants\".\"id\" = \"garden_plants\".\"plant_id\"";
  for (std::size_t i = 0; i < conditions.size(); ++i) queryText += (i ? " AND " : " WHERE ") + conditions[i];

  std::function<sqlite::DbResult<JoinedGardenRowsPtr>(sqlite::Connection&)> query =
      [tables, queryText, params](sqlite::Connection& c) -> sqlite::DbResult<JoinedGardenRowsPtr> {
    auto stmt = c.prepare(queryText);
    if (!stmt) return fail(stmt.error());
    auto rows = std::make_shared<JoinedGardenRows>();
    std::set<std::int64_t> seen;
    auto read = stmt->forEach(params, [&](const sqlite::Row& row) -> sqlite::DbResult<void> {
      auto gardenId = row.get<std::int64_t>("gardens.id");
      if (!gardenId) return fail(gardenId.error());
      if (seen.insert(*gardenId).second) {
        auto garden = tables->gardens().map(row, "gardens");
        if (!garden) return fail(garden.error());
        rows->gardens.push_back(std::move(*garden));
      }
      auto plant = db::mapOrNull(tables->gardenPlants(), row, "garden_plants");
      if (!plant) return fail(plant.error());
      if (*plant) rows->plants.push_back(std::move(**plant));
      return {};
    });
    if (!read) return fail(read.error());
    return JoinedGardenRowsPtr(std::move(rows));
  };

  std::weak_ptr<GardenMultisourceRepositoryImpl> weak = weak_from_this();
  auto cache = std::make_shared<WatchedPlantCache>();
  auto reported = std::make_shared<std::set<std::string>>();
  auto mapResult = [weak, tables, cache, reported](const JoinedGardenRowsPtr& rows)
      -> Task<std::optional<WatchedGardenList>> {
    auto self = weak.lock();
    if (!self) co_return std::nullopt;
    auto map = [tables, rows, cache](sqlite::Connection& c) { return mapJoinedRows(c, *tables, *rows, *cache); };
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
