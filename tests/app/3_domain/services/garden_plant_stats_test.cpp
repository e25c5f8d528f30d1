#include <gtest/gtest.h>

#include "app/3_domain/entities/garden.h"
#include "app/3_domain/services/garden_plant_stats_service.h"

namespace grv {
namespace {

// A plant of the given width (m) and growth type; copies, status and diameter as given.
GardenPlant totalsPlant(std::string growtype, double width, std::int64_t copies, PlantStatus status,
                       std::optional<double> diameter = std::nullopt) {
  Plant species(1, "Species", "Genus species");
  species.growtype = std::move(growtype);
  species.width = width;
  GardenPlant gp;
  gp.plant = species;
  gp.copies = copies;
  gp.plantStatus = status;
  gp.diameter = diameter;
  return gp;
}

GardenPlant ratedPlant(double width, std::optional<double> edibility, std::optional<std::int64_t> nectar) {
  Plant species(2, "Rated", "Genus rated");
  species.width = width;
  species.edibility_rating_zd = edibility;
  species.nectar = nectar;
  GardenPlant gp;
  gp.plant = species;
  return gp;
}

TEST(GardenPlantStats, TotalsCountOnlyAlivePlantsButAreaAndCategoriesCountAll) {
  Garden garden;
  garden.gardenPlants = {totalsPlant("b", 1, 3, PlantStatus::planted, 2.0),        // 3 × π = 9.42 m²
                         totalsPlant("PB", 1, 2, PlantStatus::dead, 2.0),          // 6.28 m², not alive
                         totalsPlant("pa", 1, 1, PlantStatus::inpot),              // no diameter: no area
                         totalsPlant("P", 1, 4, PlantStatus::idea_of_removal, 1.0),  // 3.14 m²
                         totalsPlant("PP", 1, 5, PlantStatus::idea),
                         totalsPlant("B", 1, 1, PlantStatus::transplanted)};
  EXPECT_EQ(GardenPlantStatsService::getTotalAlivePlantCount(garden), 3);
  EXPECT_EQ(GardenPlantStatsService::getTotalAlivePlantCopiesCount(garden), 8);
  EXPECT_NEAR(GardenPlantStatsService::getTotalAliveArea(garden), 9.42 + 3.14, 1e-9);
  EXPECT_NEAR(GardenPlantStatsService::getTotalArea(garden), 9.42 + 6.28 + 3.14, 1e-9);

  const OrderedCounts counts = GardenPlantStatsService::getCountPerCategoryOrdered(garden.gardenPlants);
  const OrderedCounts expected = {{"B", 4}, {"PA", 3}, {"PP", 9}};
  EXPECT_EQ(counts, expected);
  EXPECT_EQ(GardenPlantStatsService::getCountPerCategory(garden), (std::map<std::string, int>{{"B", 4}, {"PA", 3}, {"PP", 9}}));
  const OrderedAreas areas = GardenPlantStatsService::getAreaPerCategory(garden.gardenPlants);
  ASSERT_EQ(areas.size(), 3u);
  EXPECT_NEAR(areas[1].second, 6.28, 1e-9);
}

TEST(GardenPlantStats, AveragesWeighByFootprint) {
  struct Case {
    const char* name;
    std::vector<GardenPlant> plants;
    double edible;
    double nectar;
  };
  // Width 2 m² gives a footprint of π (3.14), width 2√3 of 3π (9.42).
  const double wide = 2.0 * std::sqrt(3.0);
  GardenPlant noCopies = ratedPlant(2.0, 9.0, 5);
  noCopies.copies = 0;
  const std::vector<Case> cases = {
      {"empty list", {}, 0.0, 0.0},
      {"4 on one part and 8 on three parts give 7", {ratedPlant(2.0, 4.0, 0), ratedPlant(wide, 8.0, 0)}, 7.0, 0.0},
      {"a plant without nectar counts 0 with its footprint", {ratedPlant(2.0, 0.0, 4), ratedPlant(2.0, 0.0, std::nullopt)}, 0.0, 2.0},
      {"no copies: no footprint, left out", {noCopies, ratedPlant(2.0, 3.0, 1)}, 3.0, 1.0},
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(GardenPlantStatsService::getAverageEdibilityPerM2(c.plants), c.edible, 0.01) << c.name;
    EXPECT_NEAR(GardenPlantStatsService::getAverageNectarPerM2(c.plants), c.nectar, 0.01) << c.name;
  }
  const OrderedAreas all = GardenPlantStatsService::getAllAverageRatingsPerM2({});
  ASSERT_EQ(all.size(), 4u);
  EXPECT_EQ(all[0].first, "edible");
  EXPECT_EQ(all[1].first, "medicinal");
  EXPECT_EQ(all[2].first, "other");
  EXPECT_EQ(all[3].first, "overall");
}

TEST(GardenPlantStats, GrowtypeCategoryKeys) {
  const std::vector<std::pair<const char*, const char*>> cases = {
      {"pb", "PA"}, {"PA", "PA"}, {"p", "PP"}, {"PP", "PP"}, {"b", "B"}, {"", ""}};
  for (const auto& [code, key] : cases) EXPECT_EQ(growtypeCategoryKey(code), key) << code;
}

}  // namespace
}  // namespace grv
