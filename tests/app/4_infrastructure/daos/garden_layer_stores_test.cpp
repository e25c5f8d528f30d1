#include <gtest/gtest.h>

#include <algorithm>

#include "app/4_infrastructure/backend/backend_tables.h"
#include "app/4_infrastructure/daos/garden_layer_dao.h"
#include "app/4_infrastructure/daos/garden_layer_dao_local.h"
#include "app/4_infrastructure/daos/garden_layer_sync_service.h"
#include "app/4_infrastructure/daos/local_db_support.h"
#include "app/4_infrastructure/log_capture_support.h"
#include "app/4_infrastructure/mappers/garden_layer_mappers.h"
#include "platform/backend/backend_test_support.h"
#include "platform/backend/embedded_backend.h"

namespace grv {
namespace {

using db::testing::await;

models::GardenLayer cachedLayer(std::int64_t id, std::int64_t gardenId, std::string title = "Bed") {
  Json row = {{"id", id},        {"garden_id", gardenId}, {"type", "row"},
              {"title", title}, {"opacity", 0.5},        {"geodata", R"({"type":"Point","coordinates":[8.5,47.2]})"},
              {"scale_x", 2.0}};
  return models::GardenLayer::fromJson(row).value();
}

struct LayerCache {
  std::shared_ptr<db::LocalDriftDatabase> db = std::make_shared<db::LocalDriftDatabase>(db::testing::memoryOptions());
  std::shared_ptr<GardenLayerDaoLocal> layers = std::make_shared<GardenLayerDaoLocal>(db);

  std::vector<std::int64_t> ids(std::int64_t gardenId) {
    std::vector<std::int64_t> out;
    const auto rows = await(layers->getLayersForGarden(gardenId)).value();
    for (const auto& row : rows) out.push_back(row.id);
    std::sort(out.begin(), out.end());
    return out;
  }
};

TEST(GardenLayerCache, ReplacingAGardensLayersPrunesOnlyItsStaleRows) {
  struct Case {
    std::vector<std::int64_t> given;
    std::vector<std::int64_t> left;  // of garden 10
    int pruned;
  };
  for (const Case& c : std::vector<Case>{{{1, 2}, {1, 2}, 2}, {{}, {}, 3}, {{1, 3, 4}, {1, 3, 4}, 0}}) {
    SCOPED_TRACE(c.given.size());
    LayerCache cache;
    for (auto id : {1, 3, 4}) ASSERT_TRUE(await(cache.layers->upsertLayer(cachedLayer(id, 10, "old"))));
    ASSERT_TRUE(await(cache.layers->upsertLayer(cachedLayer(5, 11))));
    std::vector<models::GardenLayer> given;
    for (auto id : c.given) given.push_back(cachedLayer(id, 10, "new"));

    testing::ProcessLogCapture log;
    EXPECT_EQ(await(cache.layers->replaceLayersForGarden(10, given)).value(), c.pruned);
    EXPECT_EQ(cache.ids(10), c.left);
    EXPECT_EQ(cache.ids(11), std::vector<std::int64_t>{5});
    EXPECT_EQ(log.matching(LogLevel::debug, "Pruned " + std::to_string(c.pruned) + " stale cached layers of garden 10")
                  .size(),
              c.pruned > 0 ? 1u : 0u);
    const auto rows = await(cache.layers->getLayersForGarden(10)).value();
    for (const auto& row : rows) EXPECT_EQ(row.title, "new");
  }
}

TEST(GardenLayerCache, CachedRowsBecomeDomainLayersFromTheKeptRowOrElseTheColumns) {
  LayerCache cache;
  auto noGeometry = models::GardenLayer::fromJson({{"id", 1}, {"garden_id", 10}, {"type", "row"}, {"scale_x", 3.5}});
  ASSERT_TRUE(noGeometry);
  ASSERT_TRUE(await(cache.layers->upsertLayer(*noGeometry)));
  ASSERT_TRUE(await(cache.layers->upsertLayer(cachedLayer(2, 10))));
  ASSERT_TRUE(await(cache.layers->upsertLayer(cachedLayer(3, 10))));
  ASSERT_TRUE(await(cache.db->connection().write(sqlite::noOwner, [](sqlite::Connection& c) {
    return c.executeScript("UPDATE garden_layers SET raw_json = '[1, 2]' WHERE id = 2;"
                           "UPDATE garden_layers SET raw_json = '{\"id\": 3, \"garden_id\": \"ten\"}' WHERE id = 3;");
  })));
  auto rows = await(cache.layers->getLayersForGarden(10)).value();
  std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.id < b.id; });
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].geodata, "null");

  testing::ProcessLogCapture log;
  EXPECT_EQ(GardenLayerRowMapper::toEntity(rows[0])->scaleX, 3.5) << "from the kept row";
  const GardenLayer fromColumns = GardenLayerRowMapper::toEntity(rows[1]);
  EXPECT_EQ(fromColumns->title, "Bed");
  EXPECT_EQ(fromColumns->scaleX, std::nullopt);
  EXPECT_EQ(fromColumns->displayOrder, 0);
  EXPECT_EQ(log.matching(LogLevel::debug, "rawJson of layer 2 is not an object — using columns").size(), 1u);
  EXPECT_EQ(GardenLayerRowMapper::toEntity(rows[2])->gardenId, 10);
  EXPECT_EQ(log.matching(LogLevel::error, "Failed to parse rawJson of layer 3").size(), 1u);
}

struct LayerBackend {
  FakeScheduler time;
  std::shared_ptr<EmbeddedBackend> backend{EmbeddedBackend::inMemory(time).release()};
  LayerCache cache;
  std::int64_t gardenId = 0;

  LayerBackend() {
    declareEmbeddedBackendTables(*backend);
    ::grv::testing::run(backend->auth().signUp("alice@example.org", "secret-1"));
    gardenId = ::grv::testing::run(backend->from("gardens").insert({{"name", "Home"}}).select().single())["id"].get<std::int64_t>();
  }
  std::int64_t addLayer(const std::string& title, Json geodata = nullptr) {
    Json row = {{"garden_id", gardenId}, {"type", "row"}, {"title", title}, {"geodata", std::move(geodata)}};
    return ::grv::testing::run(backend->from("garden_layers").insert(row).select().single())["id"].get<std::int64_t>();
  }
};

TEST(GardenLayerSync, TheCacheFollowsTheBackendAndStaysWhenTheRefreshFails) {
  LayerBackend b;
  const auto first = b.addLayer("Beds", Json{{"type", "Polygon"}, {"coordinates", Json::array()}});
  const auto second = b.addLayer("Path");
  ASSERT_TRUE(await(b.cache.layers->upsertLayer(cachedLayer(999, b.gardenId))));
  auto sync = std::make_shared<GardenLayerSyncService>(b.backend, b.cache.layers);

  ::grv::testing::run(sync->syncGardenLayers(b.gardenId));
  EXPECT_EQ(b.cache.ids(b.gardenId), (std::vector<std::int64_t>{first, second}));

  ::grv::testing::run(b.backend->from("garden_layers").remove().eq("id", second).execute());
  b.backend->failNext("garden_layers", 1);
  EXPECT_THROW(::grv::testing::run(sync->syncGardenLayers(b.gardenId)), BackendException);
  EXPECT_EQ(b.cache.ids(b.gardenId), (std::vector<std::int64_t>{first, second})) << "an outage changes nothing";
  ::grv::testing::run(sync->syncGardenLayers(b.gardenId));
  EXPECT_EQ(b.cache.ids(b.gardenId), std::vector<std::int64_t>{first});
}

TEST(GardenLayerDao, ReadsOldestFirstAndSendsNoLayerWithNonFiniteCoordinates) {
  LayerBackend b;
  auto dao = std::make_shared<GardenLayerDao>(b.backend);
  const auto inserted = ::grv::testing::run(dao->insert(GardenLayer(GardenLayerFields{.gardenId = b.gardenId, .type = "row", .title = "A", .geodata = ""})));
  ASSERT_TRUE(inserted->id.has_value());
  b.time.advance(std::chrono::seconds(5));
  b.addLayer("B");
  auto layers = ::grv::testing::run(dao->getByGardenId(b.gardenId));
  ASSERT_EQ(layers.size(), 2u);
  EXPECT_EQ(layers[0]->title, "A");

  for (const char* bad : {R"({"type":"Point","coordinates":[NaN,1]})", R"({"type":"Point","coordinates":[Infinity,1]})"}) {
    SCOPED_TRACE(bad);
    GardenLayer layer(GardenLayerFields{.id = inserted->id, .gardenId = b.gardenId, .type = "row", .geodata = bad});
    try {
      ::grv::testing::run(dao->insert(layer));
      ADD_FAILURE() << "inserted";
    } catch (const std::invalid_argument& e) {
      EXPECT_STREQ(e.what(), kNonFiniteLayerGeodata);
    }
    EXPECT_THROW(::grv::testing::run(dao->update(layer)), std::invalid_argument);
  }
  EXPECT_EQ(::grv::testing::run(dao->getByGardenId(b.gardenId)).size(), 2u);
  EXPECT_EQ(::grv::testing::run(dao->getByGardenId(b.gardenId))[0]->geodata.value_or("?"), "") << "not changed";
}

}  // namespace
}  // namespace grv
