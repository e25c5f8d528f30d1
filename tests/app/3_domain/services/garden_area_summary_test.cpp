#include <gtest/gtest.h>

#include <cmath>

#include "app/3_domain/entities/garden.h"
#include "app/3_domain/services/garden_area_summary.h"

namespace grv {
namespace {

// A square layer of about side × side metres near 48° N (GeoJSON [longitude, latitude]).
GardenLayer squareLayer(std::string type, double sideM, std::optional<std::string> title = std::nullopt) {
  const double dLat = sideM / 111195.0;
  const double dLon = sideM / (111195.0 * std::cos(48.0 * 3.14159265358979323846 / 180.0));
  Json ring = Json::array({Json::array({11.0, 48.0}), Json::array({11.0 + dLon, 48.0}),
                           Json::array({11.0 + dLon, 48.0 + dLat}), Json::array({11.0, 48.0 + dLat}),
                           Json::array({11.0, 48.0})});
  GardenLayerFields f;
  f.type = std::move(type);
  f.title = std::move(title);
  f.geodata = Json{{"type", "Polygon"}, {"coordinates", Json::array({ring})}}.dump();
  return GardenLayer(std::move(f));
}

GardenLayer lineLayer(std::string type) {
  GardenLayerFields f;
  f.type = std::move(type);
  f.geodata = R"({"type":"LineString","coordinates":[[11.0,48.0],[11.001,48.001]]})";
  return GardenLayer(std::move(f));
}

GardenPlant plantCovering(double areaM2, bool sublayer) {
  GardenPlant gp;
  gp.diameter = 2.0 * std::sqrt(areaM2 / 3.14159265358979323846);
  gp.sublayerPossible = sublayer;
  return gp;
}

TEST(GardenAreaSummary, LayerEntriesKeepAreaBearingPolygonsLargestFirst) {
  const std::vector<GardenLayer> layers = {squareLayer("zones", 5.0, ""), squareLayer("sealed", 10.0, "Yard"),
                                           squareLayer("waterareas", 7.0), lineLayer("spaces"),
                                           squareLayer("pathes", 20.0), squareLayer("no-such-type", 20.0)};
  const auto entries = GardenAreaSummary::computeLayerEntries(layers);
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].type, DrawModeType::sealed);
  EXPECT_EQ(entries[0].title, std::optional<std::string>("Yard"));
  EXPECT_TRUE(entries[0].isBuilt);
  EXPECT_NEAR(entries[0].area, 100.0, 1.0);
  EXPECT_EQ(entries[1].type, DrawModeType::waterareas);
  EXPECT_EQ(entries[2].type, DrawModeType::zones);
  EXPECT_EQ(entries[2].title, std::nullopt);  // an empty title is none
  EXPECT_FALSE(entries[2].isBuilt);

  Garden garden;
  garden.size = 1000;
  const auto summary = GardenAreaSummary::from(garden, layers);
  EXPECT_NEAR(summary.builtArea, 100.0, 1.0);  // only the sealed area is taken off
  EXPECT_NEAR(summary.plantableArea(), 900.0, 1.0);
}

TEST(GardenAreaSummary, DerivedAreas) {
  struct Case {
    const char* name;
    std::int64_t size;
    std::vector<LayerAreaEntry> entries;
    std::vector<GardenPlant> plants;
    double plantable;
    double meadow;
    bool empty;
  };
  const std::vector<Case> cases = {
      {"nothing", 0, {}, {}, 0.0, 0.0, true},
      {"sublayer plants count half", 100, {}, {plantCovering(20, false), plantCovering(10, true)}, 100.0, 75.0, false},
      {"built area larger than the garden", 50, {{DrawModeType::structures, std::nullopt, 80.0, true}}, {}, 0.0, 0.0, false},
      {"plants larger than the plantable area", 10, {}, {plantCovering(40, false)}, 10.0, 0.0, false},
      {"plants without diameter take nothing", 30, {}, {GardenPlant{}}, 30.0, 30.0, true},
  };
  for (const auto& c : cases) {
    const auto summary = GardenAreaSummary::from(c.plants, c.size, c.entries);
    EXPECT_NEAR(summary.plantableArea(), c.plantable, 0.05) << c.name;
    EXPECT_NEAR(summary.remainingMeadow(), c.meadow, 0.05) << c.name;
    EXPECT_EQ(summary.isEmpty(), c.empty) << c.name;
  }
}

}  // namespace
}  // namespace grv
