#include <gtest/gtest.h>

#include "app/1_presentation/garden/g-planning/geodata/geo_overlay/geo_raster_layer.h"
#include "platform/i18n/translations.h"

namespace grv {
namespace {

std::vector<std::string> catalogueIds(const std::vector<const GeoRasterLayer*>& layers) {
  std::vector<std::string> ids;
  for (const auto* l : layers) ids.push_back(l->id);
  return ids;
}

const GeoRasterLayer& catalogueLayerNamed(const char* id) {
  const auto* layer = geoLayerById(id);
  EXPECT_NE(layer, nullptr) << id;
  return *layer;
}

TEST(GeoRasterCatalogue, APointGetsOneLayerPerGroupTheRegionalOneWinningWithinInclusiveBounds) {
  EXPECT_EQ(geoRasterCatalogue().size(), 32u);
  struct Case {
    double lat, lng;
    std::size_t count;
    std::vector<std::string> first;
  };
  const std::vector<Case> cases{
      {52.5, 13.4, 24, {"rainfall", "water_balance", "temperature", "hardiness", "soil", "koppen", "fertility_calc",
                        "ph_world", "coarse_world", "fertility", "soiltexture", "continentality"}},
      {48.85, 2.35, 22, {"temperature_world", "rainfall_world", "hardiness_world", "koppen", "fertility_calc"}},
      {47.0, 10.0, 23, {"soil", "temperature_world", "rainfall_world"}},
      {84.0, 0, 22, {"temperature_world"}},
      {84.01, 0, 0, {}},
      {-70, 0, 0, {}},
  };
  for (const auto& c : cases) {
    const auto ids = catalogueIds(geoLayersForPoint(c.lat, c.lng));
    EXPECT_EQ(ids.size(), c.count) << c.lat << "," << c.lng;
    ASSERT_GE(ids.size(), c.first.size());
    EXPECT_EQ(std::vector<std::string>(ids.begin(), ids.begin() + static_cast<long>(c.first.size())), c.first);
  }
  for (const auto* layer : geoLayersForPoint(52.5, 13.4)) {
    EXPECT_FALSE(layer->hidden) << layer->id;
    EXPECT_NE(layer->id, "hardiness_world");
    EXPECT_NE(layer->id, "soiltexture_world");
  }
  EXPECT_EQ(geoLayerById("rainfall")->lowKey, "tRAINFALL_DRY");
  EXPECT_EQ(geoLayerById("rainfall_world")->highKey, "tRAINFALL_WET");
  EXPECT_EQ(geoLayerById("warmth_zone")->lowKey, "tHEATSUM_LOW");
  EXPECT_EQ(geoLayerById("hardiness")->country, "DE");
  EXPECT_FALSE(geoLayerById("hardiness_world")->country);
  EXPECT_EQ(geoLayerById("nope"), nullptr);
  EXPECT_EQ(geoLayerById(std::nullopt), nullptr);
}

TEST(GeoRasterCatalogue, AViewListsTheWorldLayersThenTheRegionalOnesItTouches) {
  const auto nearBerlin = catalogueIds(geoLayersForViewport(53, 52, 14, 13));
  ASSERT_EQ(nearBerlin.size(), 29u);
  EXPECT_EQ(std::vector<std::string>(nearBerlin.begin() + 22, nearBerlin.end()),
            (std::vector<std::string>{"rainfall", "water_balance", "temperature", "hardiness", "soil", "fertility",
                                      "soiltexture"}));
  EXPECT_EQ(geoLayersForViewport(-30, -40, 150, 140).size(), 22u);
}

TEST(GeoRasterCatalogue, ValuesAreWrittenInTheUsersUnit) {
  const auto C = TemperatureUnit::celsius;
  const auto F = TemperatureUnit::fahrenheit;
  struct Case {
    const char* id;
    double value;
    TemperatureUnit unit;
    const char* text;
  };
  for (const auto& c : std::vector<Case>{{"temperature", 8.5, C, "8.5"},
                                         {"temperature", 8.5, F, "47.3"},
                                         {"heat_sum", 1234.4, C, "1234"},
                                         {"heat_sum", 1234.4, F, "2222"},
                                         {"rainfall", -0.4, C, "0"},
                                         {"ph_world", 6.04, C, "6.0"}})
    EXPECT_EQ(catalogueLayerNamed(c.id).formatValue(c.value, c.unit), c.text) << c.id << " " << c.value;
  EXPECT_EQ(catalogueLayerNamed("heat_sum").unitLabel(C), "°C·d");
  EXPECT_EQ(catalogueLayerNamed("heat_sum").unitLabel(F), "°F·d");
  EXPECT_EQ(catalogueLayerNamed("rainfall").unitLabel(F), "mm/a");
}

TEST(GeoRasterCatalogue, RampLabelsCentreArgumentsAndTileAddresses) {
  const auto C = TemperatureUnit::celsius;
  const auto& hardiness = catalogueLayerNamed("hardiness");
  EXPECT_EQ(hardiness.rampLabelAt(0, C), "1a");
  EXPECT_EQ(hardiness.rampLabelAt(0.5, C), "7b");
  EXPECT_EQ(hardiness.rampLabelAt(1, TemperatureUnit::fahrenheit), "13b");
  const auto& fertility = catalogueLayerNamed("fertility");
  EXPECT_EQ(fertility.rampLabelAt(0, C), "0");
  EXPECT_EQ(fertility.rampLabelAt(0.5, C), "50");
  EXPECT_EQ(fertility.rampLabelAt(1, C), "100");
  EXPECT_EQ(catalogueLayerNamed("nfk_world").rampLabelAt(0.5, C), std::nullopt);
  EXPECT_EQ(catalogueLayerNamed("rainfall").rampValueAt(0.0625), 475);

  EXPECT_EQ(catalogueLayerNamed("hardiness_world").centerArg(25.6, C), std::nullopt);
  EXPECT_EQ(catalogueLayerNamed("hardiness_world").centerArg(13, C), "7b · -15,0 °C");
  EXPECT_EQ(catalogueLayerNamed("koppen").centerArg(3, C), tr("tKOPPEN_AS"));
  EXPECT_EQ(catalogueLayerNamed("rainfall").centerArg(640.4, C), "640");

  const std::optional<std::string> server = "https://geo.example";
  EXPECT_EQ(catalogueLayerNamed("fertility2_world").versionedUrlTemplate(server),
            "https://geo.example/tiles/fertility2_world/{z}/{x}/{y}.png?v=4");
  EXPECT_EQ(catalogueLayerNamed("heat_sum").versionedUrlTemplate(server),
            "https://geo.example/tiles/heat_sum/{z}/{x}/{y}.png");
  EXPECT_EQ(catalogueLayerNamed("warmth_zone").versionedUrlTemplate(server), std::nullopt);
  EXPECT_EQ(catalogueLayerNamed("heat_sum").versionedUrlTemplate(std::nullopt), std::nullopt);
  EXPECT_EQ(catalogueLayerNamed("warmth_zone").valuesUrl(server), "https://geo.example/tiles/values/heat_sum_data.png");

  for (const auto& [text, key] : std::vector<std::pair<const char*, bool>>{
           {"tUNIT_DAYS", true}, {"tGEO_ATTR_DWD", true}, {"Index", false}, {"mm/a", false}, {"tAB", false},
           {"CHELSA V2.1 (CC0)", false}})
    EXPECT_EQ(looksLikeTranslationKey(text), key) << text;
}

}  // namespace
}  // namespace grv
