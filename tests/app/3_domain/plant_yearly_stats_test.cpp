#include <gtest/gtest.h>

#include "app/3_domain/services/plant_yearly_stats.h"
#include "fixed_clock_support.h"

namespace grv {
namespace {

using testing::FixedClock;

// A plant that is no harvest crop, of a given height, without a price of its own.
GardenPlant plantOf(double height, std::int64_t copies = 1) {
  Plant p(1, "Hazel", "Corylus avellana");
  p.height = height;
  p.price_per_kg = std::nullopt;
  GardenPlant g;
  g.plant = p;
  g.copies = copies;
  return g;
}

TEST(VisitDefaults, WorkMinutesUseTheGardenersFiguresElseDefaultsByHeightAndVisits) {
  struct Case {
    const char* name;
    double height;
    std::optional<std::int64_t> harvestVisits, careMinutes, harvestMinutes;
    std::int64_t copies;
    std::int64_t harvestMinutesWanted;
    double hoursWanted;
  };
  for (const Case& c : {
           Case{"nothing entered, no harvest", 1, std::nullopt, std::nullopt, std::nullopt, 3, 0, 3.0},
           Case{"3 m, 4 visits", 3, 4, std::nullopt, std::nullopt, 1, 104, (60 + 104) / 60.0},
           Case{"20 m, 2 visits: 90 minutes a visit at most", 20, 2, std::nullopt, std::nullopt, 1, 180, 4.0},
           Case{"0.5 m, 10 visits", 0.5, 10, std::nullopt, std::nullopt, 1, 110, (60 + 110) / 60.0},
           Case{"own minutes win", 3, 4, 30, 15, 2, 15, 1.5},
       }) {
    SCOPED_TRACE(c.name);
    GardenPlant g = plantOf(c.height, c.copies);
    g.harvestVisits = c.harvestVisits;
    g.careMinutes = c.careMinutes;
    g.harvestMinutes = c.harvestMinutes;
    EXPECT_EQ(VisitDefaults::effectiveHarvestMinutes(g), c.harvestMinutesWanted);
    EXPECT_DOUBLE_EQ(VisitDefaults::yearlyWorkHours(g), c.hoursWanted);
  }
}

TEST(VisitDefaults, DefaultVisitsFollowTheKindOfPlant) {
  FixedClock clock(DateTime::local(2025, 6, 1));
  GardenPlant nut = plantOf(5);
  Plant p = *nut.plant;
  p.nut_fruit = "n";
  p.harvest_level2 = 3;
  nut.plant = p;
  EXPECT_EQ(VisitDefaults::effectiveHarvestVisits(nut), 3);

  p.nut_fruit = "";
  p.edible_parts = "Fruit, leaves";
  GardenPlant fruit = nut;
  fruit.plant = p;
  EXPECT_EQ(VisitDefaults::effectiveHarvestVisits(fruit), 5);

  p.harvest_level2 = std::nullopt;
  p.harvest_ton_per_ha = "0,0";
  GardenPlant noCrop = nut;
  noCrop.plant = p;
  EXPECT_EQ(VisitDefaults::effectiveHarvestVisits(noCrop), 0) << "a fruit plant that yields nothing";

  // A young tree of growth rate 3 needs six care visits until it is 5 years old.
  GardenPlant tree = plantOf(5);
  Plant t = *tree.plant;
  t.growrate = 3;
  tree.plant = t;
  tree.germYear = 2020;
  EXPECT_EQ(VisitDefaults::effectiveCareVisits(tree), 6);
  tree.germYear = 2019;
  EXPECT_EQ(VisitDefaults::effectiveCareVisits(tree), 3);
  tree.germYear = std::nullopt;
  EXPECT_EQ(VisitDefaults::effectiveCareVisits(tree), 3);
  EXPECT_EQ(VisitDefaults::effectiveCareVisits(plantOf(1)), 3);
}

TEST(VisitDefaults, HarvestKilogramsAndTheirValue) {
  FixedClock clock(DateTime::local(2025, 6, 1));
  GardenPlant g = plantOf(2, 5);
  g.realYieldKg = 0.0;
  EXPECT_EQ(VisitDefaults::yearlyHarvestKg(g), 0.0);
  EXPECT_EQ(VisitDefaults::yearlyHarvestEuro(g), std::nullopt);
  EXPECT_EQ(VisitDefaults::hourlyWageEuro(g), std::nullopt);

  g.realYieldKg = 4.0;
  EXPECT_DOUBLE_EQ(*VisitDefaults::yearlyHarvestEuro(g), 10.0) << "2.5 a kilogram without any price";
  Plant p = *g.plant;
  p.price_per_kg = 3.0;
  g.plant = p;
  EXPECT_DOUBLE_EQ(*VisitDefaults::yearlyHarvestEuro(g), 12.0);
  g.harvestPricePerKg = 5.0;
  EXPECT_DOUBLE_EQ(*VisitDefaults::yearlyHarvestEuro(g), 20.0);

  // Without a measured yield: the level yield of one plant times the copies...
  g.realYieldKg = std::nullopt;
  p.fruits_after_years = 1;
  p.harvest_level1 = 2;
  g.plant = p;
  g.germYear = 2024;
  EXPECT_DOUBLE_EQ(*VisitDefaults::yearlyHarvestKg(g), 10.0);
  // ...and a yield by area as it is, since it covers all copies.
  p.harvest_ton_per_ha = "10";
  g.plant = p;
  g.diameter = 2;
  EXPECT_DOUBLE_EQ(*VisitDefaults::yearlyHarvestKg(g), *g.yieldByArea());
}

TEST(PlantYearlyStats, WalkingTimesAndSums) {
  GardenPlant g = plantOf(1);
  g.careVisits = 7;
  g.harvestVisits = 3;
  const auto s = PlantYearlyStats::forPlant(g, 120.0, 90.0);
  EXPECT_EQ(s.visits, 10);
  EXPECT_NEAR(*s.walkHours, 1.0 / 3, 1e-12);
  EXPECT_NEAR(*s.savableWalkHours, 1.0 / 12, 1e-12);
  EXPECT_EQ(*PlantYearlyStats::forPlant(g, 90.0, 120.0).savableWalkHours, 0.0);
  EXPECT_EQ(PlantYearlyStats::forPlant(g, 90.0).savableWalkHours, std::nullopt);
  EXPECT_EQ(s.treeValueEuro, 0.0) << "no crown diameter";

  PlantYearlyStats withHarvest{.workHours = 2, .harvestEuro = 20.0, .harvestKg = 8.0};
  PlantYearlyStats without{.workHours = 2};
  const std::vector<PlantYearlyStats> mixed = {withHarvest, without};
  const auto sum = PlantYearlyStats::sum(mixed);
  EXPECT_EQ(sum.workHours, 4);
  EXPECT_EQ(sum.harvestEuro, 20.0);
  EXPECT_EQ(sum.harvestKg, 8.0);
  EXPECT_EQ(sum.hourlyWage(), 5.0);
  const std::vector<PlantYearlyStats> none = {without, without};
  EXPECT_EQ(PlantYearlyStats::sum(none).harvestEuro, std::nullopt);
  EXPECT_EQ(PlantYearlyStats::sum(none).harvestKg, std::nullopt);
  EXPECT_EQ(PlantYearlyStats::sum({}), PlantYearlyStats{});
}

}  // namespace
}  // namespace grv
