// Loading another user's public garden for a walk through it.
#include "app/2_application/garden/load_explorable_garden.h"

#include <gtest/gtest.h>

#include "platform/backend/backend_test_support.h"
#include "platform/json/json.h"

namespace grv {
namespace {

Json publicGardenRow(bool withPlants, bool withGeo, std::string visibility = "public4_geodata") {
  Json row = {{"id", 5}, {"name", "Food forest"}, {"public_visibility", visibility}, {"hardiness_zone", 7}, {"size", 900}};
  if (withPlants) row["public_plants"] = Json::array({Json{{"plant_id", 7}, {"name_latin", "Malus domestica"}}});
  if (withGeo) row["geo_data"] = Json{{"points", Json::array()}};
  return row;
}

GardenLayer exploreLayer(std::optional<std::int64_t> id) {
  GardenLayerFields f;
  f.id = id;
  f.type = "path";
  return GardenLayer(std::move(f));
}

struct ExplorableGardenFixture : ::testing::Test {
  FakeScheduler time;
  std::vector<std::int64_t> reloads;
  std::optional<PublicGardenWithUser> full;
  bool hydrationFails = false;
  LoadExplorableGarden load{[this] {
    LoadExplorableGarden::Sources s;
    s.gardenById = [this](std::int64_t id) -> Task<std::optional<PublicGardenWithUser>> {
      reloads.push_back(id);
      co_return full;
    };
    s.layers = [](std::int64_t) -> Task<std::vector<GardenLayer>> {
      co_return std::vector<GardenLayer>{exploreLayer(1), exploreLayer(std::nullopt), exploreLayer(3)};
    };
    s.withFullPlants = [this](std::vector<GardenPlant> plants) -> Task<std::vector<GardenPlant>> {
      if (hydrationFails) throw std::runtime_error("catalogue unreadable");
      for (auto& p : plants) p.variant = "full";
      co_return plants;
    };
    return s;
  }()};

  std::optional<ExplorableGardenData> explore(const Json& row) {
    return testing::runTask(load.call(PublicGardenWithUser::fromJson(row)), &time);
  }
};

TEST_F(ExplorableGardenFixture, BuildsTheGardenWithItsPlantsLayersAndShownLayers) {
  auto data = explore(publicGardenRow(true, false));
  ASSERT_TRUE(data);
  EXPECT_TRUE(reloads.empty()) << "a record with public plants is not reloaded";
  const Garden& g = data->garden;
  EXPECT_EQ(g.id, 5);
  EXPECT_EQ(g.name, "Food forest");
  EXPECT_EQ(g.countryCode, "DE") << "no country code in the record";
  EXPECT_EQ(g.hardinessZone, 7);
  EXPECT_EQ(g.size, 900);
  EXPECT_EQ(g.publicVisibility, "public4_geodata");
  EXPECT_EQ(std::tuple(g.winterStart0, g.springStart1, g.summerStart4, g.autumnStart7), std::tuple(0, 50, 140, 240));
  EXPECT_FALSE(g.isContestGarden());
  ASSERT_EQ(g.gardenPlants.size(), 1u);
  EXPECT_EQ(g.gardenPlants[0].plant->id, 7);
  EXPECT_EQ(g.gardenPlants[0].variant, "full");
  EXPECT_EQ(data->layers.size(), 3u) << "a layer without id stays in the layers";
  EXPECT_EQ(data->layerVisibility, (std::map<std::int64_t, bool>{{1, true}, {3, true}}));
}

TEST_F(ExplorableGardenFixture, ASummaryRowIsReloadedAndOnlySharedGeodataCanBeExplored) {
  Json fullRow = publicGardenRow(true, true);
  fullRow["country_code"] = "AT";
  full = PublicGardenWithUser::fromJson(fullRow);
  auto data = explore(publicGardenRow(false, false));
  EXPECT_EQ(reloads, (std::vector<std::int64_t>{5}));
  ASSERT_TRUE(data);
  EXPECT_EQ(data->garden.countryCode, "AT");

  full.reset();
  EXPECT_FALSE(explore(publicGardenRow(false, false))) << "a garden that cannot be loaded";
  EXPECT_FALSE(explore(publicGardenRow(true, true, "public3_events")));
  Json noId = publicGardenRow(true, true);
  noId.erase("id");
  EXPECT_FALSE(explore(noId));
}

TEST_F(ExplorableGardenFixture, AFailedPlantCompletionKeepsTheLightPlants) {
  hydrationFails = true;
  auto data = explore(publicGardenRow(true, true));
  ASSERT_TRUE(data);
  ASSERT_EQ(data->garden.gardenPlants.size(), 1u);
  EXPECT_FALSE(data->garden.gardenPlants[0].variant);
  EXPECT_EQ(data->garden.gardenPlants[0].plant->name_latin, "Malus domestica");
}

}  // namespace
}  // namespace grv
