#include <gtest/gtest.h>

#include <cmath>

#include "app/3_domain/entities/garden.h"
#include "app/3_domain/fixed_clock_support.h"
#include "app/3_domain/services/growth_model.h"
#include "app/3_domain/services/yield_projection.h"

namespace grv {
namespace {

// A fruit tree that yields its level-1 harvest of 10 kg (2 kcal per g) from its second year on.
GardenPlant fruitTree(std::optional<std::int64_t> germYear, std::int64_t ageMax = 100) {
  Plant p(1, "Apple", "Malus");
  // g++ 12 at -O3 takes this short string assignment for an impossible copy (a false positive).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wstringop-overflow"
#pragma GCC diagnostic ignored "-Wrestrict"
  p.growtype = "B";
#pragma GCC diagnostic pop
  p.width = 6;
  p.height = 6;
  p.age_max = ageMax;
  p.fruits_after_years = 1;
  p.harvest_level1 = 10;
  p.harvest_level2 = 10;
  p.harvest_level3 = 10;
  p.harvest_level4 = 10;
  p.harvest_level5 = 10;
  p.cal_per_g = "2";
  p.productive_period_years = std::nullopt;
  GardenPlant gp;
  gp.id = 1;
  gp.plant = p;
  gp.germYear = germYear;
  return gp;
}

std::vector<double> kgOf(const std::vector<YieldPoint>& points) {
  std::vector<double> out;
  for (const auto& p : points) out.push_back(p.kg);
  return out;
}

TEST(YieldProjection, AgeDeclineAndDeath) {
  grv::testing::FixedClock clock(DateTime::local(2030, 4, 1));
  EXPECT_DOUBLE_EQ(ageDeclineFactor(fruitTree(2000), 70), 1);
  EXPECT_NEAR(ageDeclineFactor(fruitTree(2000), 85), 0.558, 5e-4);
  EXPECT_NEAR(ageDeclineFactor(fruitTree(2000), 400), 0.3, 1e-9);
  EXPECT_DOUBLE_EQ(ageDeclineFactor(fruitTree(2000, 0), 400), 1);

  // ageMax 30 and age 28: yields up to offset 2, nothing from offset 3.
  const auto old = gardenPlantYieldProjection(fruitTree(2002, 30), std::nullopt, 5);
  ASSERT_EQ(old.size(), 6u);
  EXPECT_EQ(old[0].year, 2030);
  EXPECT_GT(old[2].kg, 0);
  EXPECT_EQ(kgOf(old).back(), 0);
  EXPECT_EQ(old[3].kg, 0);
  // With a productive period set, the yield does not decline with age until death (age 84 of 100 here).
  GardenPlant productive = fruitTree(1946);
  Plant species = *productive.plant;
  species.productive_period_years = "30+";
  productive.plant = species;
  const auto full = gardenPlantYieldProjection(productive, 2000, 20);
  EXPECT_EQ(full[0].year, 2000);  // fromYear only labels the points
  EXPECT_EQ(full[16].kg, 10);
  EXPECT_EQ(full[17].kg, 0);
  // ageMax 0: never dies, never declines.
  const auto ageless = gardenPlantYieldProjection(fruitTree(1900, 0));
  EXPECT_EQ(ageless.size(), 51u);
  EXPECT_EQ(ageless[50].kg, ageless[1].kg);
  EXPECT_GT(ageless[50].kg, 0);
}

TEST(YieldProjection, WidthFittedToTheMeasuredCrown) {
  grv::testing::FixedClock clock(DateTime::local(2030, 4, 1));
  GardenPlant tree = fruitTree(2030);
  Plant species = *tree.plant;
  species.width = 8;
  tree.plant = species;
  // Ages at which the model gives about 2, 3 and 6 m.
  auto ageFor = [&](double width) { return GrowthModel::estimateAgeFromCrownWidth(species, width); };
  const std::int64_t a2 = ageFor(2), a3 = ageFor(3), a6 = ageFor(6);
  const double w2 = GrowthModel::estimatedWidthAtAge(a2, species);
  tree.diameter = 5 * w2;  // measured: far beyond the model, which is scaled by 2 at most
  const double factor = 2.0;
  EXPECT_DOUBLE_EQ(projectedWidth(tree, a2, a3), 5 * w2);  // never below the measured crown
  EXPECT_DOUBLE_EQ(projectedWidth(tree, a2, a6), GrowthModel::estimatedWidthAtAge(a6, species) * factor);
  tree.diameter.reset();
  EXPECT_DOUBLE_EQ(projectedWidth(tree, a2, a6), GrowthModel::estimatedWidthAtAge(a6, species));
}

TEST(YieldProjection, ResownPlantsUnknownAgesAndGardens) {
  grv::testing::FixedClock clock(DateTime::local(2030, 4, 1));
  GardenPlant annual = fruitTree(2029);
  Plant species = *annual.plant;
  species.growtype = "pa";
  annual.plant = species;
  ASSERT_TRUE(resownYearly(annual));
  const auto sown = gardenPlantYieldProjection(annual);
  EXPECT_GT(sown[0].kg, 0);
  for (const YieldPoint& p : sown) EXPECT_EQ(p.kg, sown[0].kg);
  EXPECT_EQ(sown[0].kcal, sown[0].kg * 2);

  // No germination year: age 0 today, so no harvest this year but from next year on.
  const auto young = gardenPlantYieldProjection(fruitTree(std::nullopt), std::nullopt, 2);
  EXPECT_EQ(kgOf(young), (std::vector<double>{0, 10, 10}));

  GardenPlant barren = fruitTree(2000);
  Plant box(2, "Box", "Buxus");
  box.fruits_after_years = 0;
  barren.plant = box;
  EXPECT_EQ(kgOf(gardenPlantYieldProjection(barren)), std::vector<double>(51, 0.0));

  Garden empty;
  const auto garden = gardenYieldProjection(empty);
  ASSERT_EQ(garden.size(), 51u);
  EXPECT_EQ(garden.front().year, 2030);
  EXPECT_EQ(garden.back().year, 2080);
  EXPECT_EQ(kgOf(garden), std::vector<double>(51, 0.0));
  Garden two;
  two.gardenPlants = {fruitTree(2020), fruitTree(2020), fruitTree(2020)};
  two.gardenPlants[2].plantStatus = PlantStatus::idea;  // not an analysis plant
  EXPECT_EQ(gardenYieldProjection(two)[1].kg, 20);
}

}  // namespace
}  // namespace grv
