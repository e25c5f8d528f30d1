#include <gtest/gtest.h>

#include "app/1_presentation/garden/g-planning/geodata/geo_overlay/geo_raster_layer.h"
#include "app/1_presentation/garden/garden_creation_v2/garden_site_sampler.h"
#include "app/1_presentation/garden/g-planning/geodata/geo_overlay/geo_raster_fixture_support.h"
#include "log_capture_support.h"
#include "platform/json/json.h"

namespace grv {
namespace {

using geotest::finishGeoTask;
using geotest::RasterFolder;

TEST(GardenSiteSampler, RawValuesBecomeTheGardensStartingValues) {
  using S = GardenSiteSampler;
  for (const auto& [score, level] : std::vector<std::pair<double, std::optional<int>>>{
           {29.99, 1}, {30, 2}, {44.9, 2}, {45, 3}, {57.9, 3}, {58, 4}, {69.9, 4}, {70, 5}, {81.9, 5}, {82, 6}, {100, 6}})
    EXPECT_EQ(S::soilFertilityFrom(score), level) << score;
  EXPECT_EQ(S::soilFertilityFrom(std::nullopt), std::nullopt);

  for (const auto& [texture, type] : std::vector<std::pair<double, std::optional<SoilType>>>{
           {-0.4, SoilType::L}, {1, SoilType::L}, {2.4, SoilType::S}, {2.5, SoilType::M}, {4.4, SoilType::T},
           {4.6, std::nullopt}, {-0.6, std::nullopt}})
    EXPECT_EQ(S::soilTypeFromTexture(texture), type) << texture;

  EXPECT_EQ(S::phFrom(2.1), 3.0);
  EXPECT_EQ(S::phFrom(12.7), 12.0);
  EXPECT_EQ(S::phFrom(6.4), 6.4);
  EXPECT_EQ(S::phFrom(std::nullopt), std::nullopt);
  EXPECT_TRUE(S::soilConditionsFrom(14.9).empty());
  EXPECT_EQ(S::soilConditionsFrom(15), std::vector<SoilConditions>{SoilConditions::R});
  EXPECT_TRUE(S::soilConditionsFrom(std::nullopt).empty());
}

TEST(GardenSiteSampler, TheHardinessZoneComesFromTheLabelAtTheRoundedIndex) {
  CapturedLog log;
  GeoRasterLayer layer;
  layer.id = "hardiness_test";
  layer.categories = std::vector<std::string>{"1a", "7b · -15,0 °C", "7a", "8 b", "13b", "12", "0a", "15b"};
  struct Case {
    double index;
    std::optional<int> zone;
  };
  for (const auto& c : std::vector<Case>{{0, 1}, {1.4, 7}, {2, 6}, {2.6, 8}, {4, 13}, {5, std::nullopt},
                                         {6, 1}, {7, 13}, {8, std::nullopt}, {-0.6, std::nullopt}})
    EXPECT_EQ(GardenSiteSampler::hardinessZoneFrom(&layer, c.index), c.zone) << c.index;
  EXPECT_EQ(log.matching("Hardiness label '12' not parseable → no prefill").size(), 1u);
  EXPECT_EQ(log.matching("Hardiness index 8 out of range for hardiness_test").size(), 1u);
  EXPECT_EQ(GardenSiteSampler::hardinessZoneFrom(nullptr, 3), std::nullopt);
  EXPECT_EQ(GardenSiteSampler::hardinessZoneFrom(&layer, std::nullopt), std::nullopt);
}

// World rasters for a point in Paris, German ones for Berlin, and the fertility planes.
void writeSiteRasters(const RasterFolder& rasters) {
  for (const auto& [file, raw] : std::vector<std::pair<const char*, int>>{{"hardiness_world_data.png", 13},
                                                                        {"hardiness_de_data.png", 15},
                                                                        {"soiltexture_world_data.png", 2},
                                                                        {"ph_world_data.png", 65},
                                                                        {"coarse_world_data.png", 30},
                                                                        {"nfk_world_data.png", 52},
                                                                        {"cec_world_data.png", 27},
                                                                        {"nitrogen_world_data.png", 135},
                                                                        {"soc_world_data.png", 120},
                                                                        {"cmi_world_data.png", 1000},
                                                                        {"ngd5_world_data.png", 365},
                                                                        {"relief_world_data.png", 0}})
    rasters.writeUniform(file, raw, 36, 16);
}

TEST(GardenSiteSampler, APointIsSampledOnTheRastersAndBecomesSiteData) {
  RasterFolder rasters;
  writeSiteRasters(rasters);
  const auto paris = finishGeoTask(GardenSiteSampler::sample(LatLng{48.85, 2.35}));
  EXPECT_EQ(paris.hardinessZone, 7) << "class 13 is 7b";
  EXPECT_EQ(paris.soilType, SoilType::S);
  EXPECT_EQ(paris.phValue, 6.5);
  EXPECT_EQ(paris.soilConditions, std::vector<SoilConditions>{SoilConditions::R}) << "a coarse fraction of 15";
  EXPECT_EQ(paris.soilFertility, 3) << "score 50.89: the coarse fraction lowers it";
  std::vector<std::string> keys;
  for (const auto& [key, value] : paris.values) keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<std::string>{"coarse", "fertility_calc", "growing_days", "hardiness",
                                            "moisture_index", "ph", "soiltexture"}));
  EXPECT_EQ(paris.values.at("moisture_index"), 0) << "moisture_index reads cmi_world_data.png";

  const Json site = paris.toSiteData(DateTime::parse("2026-07-01T10:00:00.000Z").value());
  EXPECT_EQ(site["lat"], 48.85);
  EXPECT_EQ(site["lng"], 2.35);
  EXPECT_EQ(site["sampled_at"], "2026-07-01T10:00:00.000Z");
  EXPECT_EQ(site["source"], "geo_overlays_de");
  EXPECT_EQ(site["values"]["hardiness"], 13);
  EXPECT_NEAR(site["values"]["fertility_calc"].get<double>(), 0.5 * 121.5388 * (1 - 0.65 * 0.25), 1e-9);
  EXPECT_EQ(site.size(), 5u) << "the derived fields stay out of the site data";

  const auto berlin = finishGeoTask(GardenSiteSampler::sample(LatLng{52.5, 13.4}));
  EXPECT_EQ(berlin.values.at("hardiness"), 15) << "only the group's regional layer is read";
  EXPECT_EQ(berlin.hardinessZone, 8);
}

TEST(GardenSiteSampler, APointWithoutDataGivesAnEmptySample) {
  RasterFolder rasters;
  writeSiteRasters(rasters);
  const auto south = finishGeoTask(GardenSiteSampler::sample(LatLng{-70, 10}));
  EXPECT_TRUE(south.values.empty());
  EXPECT_EQ(south, (GardenSiteSample{LatLng{-70, 10}, {}, std::nullopt, std::nullopt, std::nullopt, std::nullopt, {}}));
}

}  // namespace
}  // namespace grv
