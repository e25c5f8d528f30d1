// Garden reads: the strict and the lenient local load, one garden plant, counts, roadmap flags
// and a garden straight from the backend.
#include <gtest/gtest.h>

#include "garden_store_support.h"
#include "json_text_support.h"

using namespace grv;
using namespace grv::gardenstoretest;

namespace {

// A store (offline, so no sync touches the tables) with garden 3 and plant 30 of plant 7.
struct StoredGarden : GardenStore {
  StoredGarden() : GardenStore(StoreOptions{.online = false}) {
    storeLocalGarden(3);
    storeLocalPlant(30, 3);
  }
};

}  // namespace

TEST(GardenReads, TheStrictAndTheLenientLoadReadStoredValuesTheirOwnWays) {
  struct Case {
    const char* name;
    const char* sql;
    std::function<void(const Result<Garden, DBFailure>& strict, const Result<Garden, DBFailure>& lenient)> check;
  } cases[] = {
      {"comma list with blanks", "UPDATE gardens SET soil_conditions = 'S, K', landscape_type = 'F,forest'",
       [](auto& strict, auto& lenient) {
         const std::vector<SoilConditions> sk{SoilConditions::S, SoilConditions::K};
         EXPECT_EQ(strict->soilConditions, sk);
         EXPECT_EQ(lenient->soilConditions, sk);
         EXPECT_EQ(strict->landscapeType, (std::vector<Ecosystem>{Ecosystem::F, Ecosystem::F}));
       }},
      {"JSON array text", "UPDATE gardens SET soil_conditions = '[\"S\",\"K\"]'",
       [](auto& strict, auto& lenient) {
         EXPECT_TRUE(strict->soilConditions.empty());
         EXPECT_EQ(lenient->soilConditions.size(), 2u);
       }},
      {"geodata that is no JSON", "UPDATE gardens SET geo_data = '{nope'",
       [](auto& strict, auto& lenient) {
         ASSERT_FALSE(strict);
         EXPECT_EQ(strict.error().kind(), Kind::UnexpectedFailure);
         EXPECT_EQ(lenient->geoData, std::nullopt);
       }},
      {"unknown plant status", "UPDATE garden_plants SET plant_status = 'sleeping'",
       [](auto& strict, auto& lenient) {
         ASSERT_EQ(strict->gardenPlants.size(), 1u);
         EXPECT_EQ(strict->gardenPlants[0].plantStatus, PlantStatus::planted);
         ASSERT_FALSE(lenient);
         EXPECT_EQ(lenient.error().kind(), Kind::UnexpectedFailure);
       }},
      {"catalogue plant missing", "UPDATE garden_plants SET plant_id = 8",
       [](auto& strict, auto& lenient) {
         EXPECT_TRUE(strict->gardenPlants.empty());
         EXPECT_TRUE(lenient->gardenPlants.empty());
       }},
      {"no roadmap, a cover image", "UPDATE gardens SET cover_image_url = 'c.jpg'",
       [](auto& strict, auto& lenient) {
         EXPECT_EQ(strict->roadmap, Json::object());
         EXPECT_EQ(lenient->roadmap, Json::object());
         EXPECT_EQ(strict->coverImageUrl, std::nullopt);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    StoredGarden s;
    s.execute(c.sql);
    auto strict = s.run(s.repo->getGarden(3));
    auto lenient = s.run(s.repo->getGardenLocal(3));
    c.check(strict, lenient);
  }
}

TEST(GardenReads, MissingGardensUsersAndPlants) {
  StoredGarden s;
  auto missing = s.run(s.repo->getGardenLocal(4));
  ASSERT_FALSE(missing);
  EXPECT_EQ(*missing.error().text(), "Garden not found locally: 4");
  EXPECT_EQ(s.run(s.repo->getGarden(4)).error().kind(), Kind::UnexpectedFailure);

  s.execute("UPDATE garden_plants SET plant_status = 'sleeping'");
  EXPECT_FALSE(s.run(s.repo->readGardenPlantLocal(30)));
  s.execute("UPDATE garden_plants SET plant_status = 'idea', plant_id = 8");
  EXPECT_FALSE(s.run(s.repo->readGardenPlantLocal(30)));
  EXPECT_FALSE(s.run(s.repo->readGardenPlantLocal(31)));

  EXPECT_FALSE(s.run(s.repo->getGardenGeoDataById(3))) << "a garden without geodata";
  s.execute("UPDATE gardens SET geo_data = '{\"paths\":[[{\"type\":\"Point\",\"coordinates\":[8.5,47.25]}]]}'");
  auto geo = s.run(s.repo->getGardenGeoDataById(3));
  ASSERT_TRUE(geo);
  EXPECT_EQ(geo->paths.at(0).at(0), (GeoPoint{47.25, 8.5}));

  s.user->id.clear();
  EXPECT_EQ(s.run(s.repo->getGarden(3)).error().kind(), Kind::UnexpectedFailure);
  EXPECT_FALSE(s.run(s.repo->getGardenGeoDataById(3)));
}

TEST(GardenReads, CountsLeaveOutContestGardensNotKeptAndSurvivalGardens) {
  StoredGarden s;
  s.storeLocalGarden(4, "UPDATE gardens SET contest_id = 'c', contest_kept = 0 WHERE id = 4");
  s.storeLocalGarden(5, "UPDATE gardens SET contest_id = 'c', contest_kept = 1 WHERE id = 5");
  s.storeLocalGarden(6, "UPDATE gardens SET survival_run_id = 'r' WHERE id = 6");
  EXPECT_EQ(s.run(s.repo->getGardenCount(s.alice)), 2);  // 3 and 5
  EXPECT_EQ(s.run(s.repo->getGardenPlantCount(3)).value(), 1);
  EXPECT_EQ(s.run(s.repo->getGardenPlantCount(4)).value(), 0);
}

TEST(GardenReads, RoadmapFlagsAreTheBackendsOverTheDevicesWhenOnline) {
  GardenStore s(StoreOptions{.makeRepository = false});
  const auto id = s.backendGarden({{"name", "Orchard"}, {"roadmap", {{"a", true}}}})["id"].get<std::int64_t>();
  s.makeRepository();
  s.execute("UPDATE gardens SET roadmap = '{\"a\":false,\"b\":true}'");
  s.goOffline();
  EXPECT_EQ(s.run(s.repo->fetchGardenRoadmap(id)), J(R"({"a": false, "b": true})"));
  EXPECT_EQ(s.run(s.repo->fetchGardenRoadmap(id + 1)), Json::object());
  s.goOnline();
  EXPECT_EQ(s.run(s.repo->fetchGardenRoadmap(id)), J(R"({"a": true, "b": true})"));
  EXPECT_EQ(parseJson(*s.localGardens()[0].roadmap), J(R"({"a": true, "b": true})"));
}

TEST(GardenReads, AGardenFromTheBackendWithLocalizedPlants) {
  GardenStore s;
  int procedureCalls = 0;
  Json plantRow = s.apple->toMap();
  s.backend->registerRpc("get_plants_localized_by_ids", [&](EmbeddedBackend&, const CallContext&, const Json& params) {
    ++procedureCalls;
    EXPECT_EQ(params["lang_code"], "en");
    return Json::array({plantRow, Json{{"id", "not a number"}}});
  });
  const auto empty = s.backendGarden({{"name", "Empty"}})["id"].get<std::int64_t>();
  auto garden = s.run(s.repo->getGardenRemote(empty));
  ASSERT_TRUE(garden);
  EXPECT_TRUE(garden->gardenPlants.empty());
  EXPECT_EQ(procedureCalls, 0);

  const auto planted = s.backendGarden({{"name", "Planted"}})["id"].get<std::int64_t>();
  s.backendPlant(planted);
  s.backendPlant(planted, {{"plant_id", 99}});  // a plant the procedure does not know
  LogCapture log;
  garden = s.run(s.repo->getGardenRemote(planted));
  ASSERT_TRUE(garden);
  ASSERT_EQ(garden->gardenPlants.size(), 2u);
  EXPECT_EQ(garden->gardenPlants[0].plant->id, 7);
  EXPECT_EQ(garden->gardenPlants[1].plant->id, unknownPlant().id);
  EXPECT_TRUE(log.has("Foreign-garden plant skipped", LogLevel::error));
  EXPECT_EQ(*s.run(s.repo->getGardenRemote(planted + 100)).error().text(),
            "Garden not found in remote: " + std::to_string(planted + 100));
}
