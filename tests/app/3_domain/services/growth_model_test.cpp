#include <gtest/gtest.h>

#include <cmath>

#include "app/3_domain/entities/garden_simulation.h"
#include "app/3_domain/fixed_clock_support.h"
#include "app/3_domain/services/garden_growth_rules.h"
#include "app/3_domain/services/growth_model.h"
#include "app/3_domain/services/round_to.h"
#include "garden_rules_support.h"

namespace grv {
namespace {

// The woody species of the worked example: layer B, 10 m high, 7 m wide, growth rate 3, 100 years.
Plant woodySpecies() {
  Plant p = rules_test::neutralSpecies(1, "Walnut", "B", 7.0, 10.0);
  p.category = "B";
  p.growrate = 3;
  p.age_max = 100;
  p.maturity_years = std::nullopt;
  return p;
}

TEST(GrowthModel, WoodyExampleCurvesAndAges) {
  const Plant p = woodySpecies();
  const GrowthParams g = GrowthModel::forPlant(p);
  EXPECT_DOUBLE_EQ(g.heightMaturityYears, 40);  // 3 × 10 / 0.5 = 60, capped at 0.4 × 100
  EXPECT_DOUBLE_EQ(g.widthMaturityYears, 54);
  EXPECT_DOUBLE_EQ(g.heightRateK, 0.075);
  EXPECT_NEAR(g.widthRateK, 0.05556, 1e-5);
  EXPECT_EQ(GrowthModel::estimatedWidthAtAge(10, p), 2.98);
  EXPECT_EQ(GrowthModel::estimatedWidthAtAge(40, p), 6.24);
  EXPECT_EQ(roundTo2(GrowthModel::heightAtAge(10, g)), 4.79);
  EXPECT_EQ(GrowthModel::ageForWidth(g, 3.0), 10);
  EXPECT_EQ(GrowthModel::ageForWidth(g, 7.0), 100);  // beyond the curve's reach: the maximum age
  EXPECT_EQ(GrowthModel::estimateAgeFromCrownWidth(p, 3.0), 10);
  EXPECT_EQ(GrowthModel::estimateAgeFromCrownWidth(p, 0.0), 0);
  EXPECT_EQ(GrowthModel::maturityAgeYears(g), 40);

  Plant herb = p;
  herb.category = "E";
  EXPECT_DOUBLE_EQ(GrowthModel::forPlant(herb).heightMaturityYears, 30);
}

TEST(GrowthModel, DerivationClampsAndDefaults) {
  struct Case {
    const char* name;
    double height, width;
    std::int64_t ageMax;
    std::optional<std::int64_t> maturity;
    std::optional<double> extreme;
    double site;
    double heightMax, widthMax, heightMaturity, heightExtreme;
  };
  const double nan = std::nan("");
  for (const Case& c : {
           Case{"catalogue zeros become 0.05 m", 0, 0, 100, {}, {}, 1, 0.05, 0.05, 1.0, 0.05},
           Case{"a height that is no number counts 10 m", nan, 7, 100, {}, {}, 1, 10, 7, 40, 10},
           Case{"a width that is no number counts 0.7 × height", 10, nan, 100, {}, {}, 1, 10, 7, 40, 10},
           Case{"200 m is clamped to 130 m", 200, 7, 5000, {}, {}, 1, 130, 7, 780, 130},
           Case{"age_max 0 counts 1 year, so the maturity is 1 year", 10, 7, 0, {}, {}, 1, 10, 7, 1, 10},
           Case{"maturity_years 0 is ignored", 10, 7, 100, 0, {}, 1, 10, 7, 40, 10},
           Case{"maturity_years 20 on a site of 1.25", 10, 7, 100, 20, {}, 1.25, 10, 7, 16, 10},
           Case{"a site factor of 2 acts as 1.25", 10, 7, 100, 20, {}, 2.0, 10, 7, 16, 10},
           Case{"a site factor of 0.5 acts as 0.7", 10, 7, 100, 20, {}, 0.5, 10, 7, 20 / 0.7, 10},
           Case{"an extreme height below the height is ignored", 10, 7, 100, {}, 8.0, 1, 10, 7, 40, 10},
           Case{"an extreme height of 50 m is clamped to 3 × 10 m", 10, 7, 100, {}, 50.0, 1, 10, 7, 40, 30},
       }) {
    SCOPED_TRACE(c.name);
    Plant p = woodySpecies();
    p.height = c.height;
    p.width = c.width;
    p.age_max = c.ageMax;
    p.maturity_years = c.maturity;
    p.height_extreme = c.extreme;
    const GrowthParams g = GrowthModel::forPlant(p, std::nullopt, c.site);
    EXPECT_DOUBLE_EQ(g.heightMaxM, c.heightMax);
    EXPECT_DOUBLE_EQ(g.widthMaxM, c.widthMax);
    EXPECT_NEAR(g.heightMaturityYears, c.heightMaturity, 1e-9);
    EXPECT_DOUBLE_EQ(g.heightExtremeM, c.heightExtreme);
  }
}

TEST(GrowthModel, CurvesNeverExceedTheirBoundsAndRunBackwards) {
  const GrowthParams g = GrowthModel::forPlant(woodySpecies());
  EXPECT_EQ(GrowthModel::chapmanRichards(0, 7, 0.1, 1), 0);
  EXPECT_EQ(GrowthModel::widthAtAge(-3, g), 0);
  EXPECT_DOUBLE_EQ(GrowthModel::widthAtAge(1e6, g), 7.0);

  EXPECT_EQ(GrowthModel::widthAfterYears(g, 0, 2.5), 2.5);
  EXPECT_EQ(GrowthModel::widthAfterYears(g, 0, 2000), 1000);  // the start is kept within 0..1000
  const double shrinking = GrowthModel::widthAfterYears(g, 10, 9.0);
  EXPECT_LT(shrinking, 9.0);
  EXPECT_GT(shrinking, 7.0);
  EXPECT_NEAR(GrowthModel::widthAfterYears(g, -10, 3.0), 7 - 4 * std::exp(10 * 3.0 / 54), 1e-9);
  EXPECT_EQ(GrowthModel::widthAfterYears(g, -100, 3.0), 0);  // never below 0
}

TEST(GrowthModel, HeightFromAMeasuredWidth) {
  const Plant p = woodySpecies();
  const double curveWidth = GrowthModel::widthAtAge(10, GrowthModel::forPlant(p));
  EXPECT_EQ(GrowthModel::estimatedHeightFromGP(10, p, curveWidth), 4.79);
  EXPECT_EQ(GrowthModel::estimatedHeightFromGP(10, p, 4 * curveWidth), 9.59);  // √4 × 4.792
  EXPECT_EQ(GrowthModel::estimatedHeightFromGP(10, p, 1000), 10);             // the extreme height caps it
  EXPECT_EQ(GrowthModel::estimatedHeightFromGP(10, p, std::nan("")), 4.79);   // an unusable ratio counts 1
  EXPECT_EQ(GrowthModel::estimatedHeightFromGP(0, p, 3), 0.05);
}

TEST(GrowthModel, TrunkAndCrownBothWays) {
  EXPECT_NEAR(GrowthModel::estimateBHDFromCrown(1.0), 2.07, 1e-12);
  EXPECT_NEAR(GrowthModel::estimateCrownFromBHD(2.07), 1.0, 1e-12);
  EXPECT_EQ(GrowthModel::estimateBHDFromCrown(0), 0);
  EXPECT_EQ(GrowthModel::estimateCrownFromBHD(-1), 0);
  EXPECT_EQ(GrowthModel::estimateBHDFromCrown(1000), 400);  // clamped
  for (double crown : {0.5, 3.0, 12.0})
    EXPECT_NEAR(GrowthModel::estimateCrownFromBHD(GrowthModel::estimateBHDFromCrown(crown)), crown, 1e-9);

  const Plant p = woodySpecies();
  // The trunk of a crown at 95 % of 7 m is about 22.7 cm; 40 cm is a veteran: 54 + 17.3 / 0.15 ≈ 169 → 100.
  EXPECT_NEAR(GrowthModel::estimateBHDFromCrown(0.95 * 7), 22.70, 0.01);
  EXPECT_EQ(GrowthModel::estimateAgeFromBHD(p, 40), 100);
  EXPECT_EQ(GrowthModel::estimateAgeFromBHD(p, 10), 12);  // through the crown: 3.48 m
  EXPECT_EQ(GrowthModel::estimateAgeFromBHD(p, 0), 0);
  EXPECT_DOUBLE_EQ(veteranTrunkCmPerYear(9), 0.21);
  EXPECT_DOUBLE_EQ(veteranTrunkCmPerYear(-2), 0.09);
}

TEST(GrowthModel, TrunkDiameterAtAnAgeAndMaturity) {
  Plant p = woodySpecies();
  p.age_max = 5000;
  const GrowthParams g = GrowthModel::forPlant(p);
  EXPECT_EQ(GrowthModel::trunkDiameterCmAtAge(0, g), 0);
  EXPECT_DOUBLE_EQ(GrowthModel::trunkDiameterCmAtAge(30, g), GrowthModel::estimateBHDFromCrown(GrowthModel::widthAtAge(30, g)));
  // Beyond the crown's maturity (here 1.35 × 60 = 81 years) it grows by the veteran rate (0.15 cm) a year ...
  ASSERT_DOUBLE_EQ(g.widthMaturityYears, 81);
  const double at100 = GrowthModel::trunkDiameterCmAtAge(100, g);
  EXPECT_NEAR(at100, GrowthModel::estimateBHDFromCrown(GrowthModel::widthAtAge(100, g)) + 19 * 0.15, 1e-9);
  // ... up to 3 × the trunk of a crown at 95 % of the species width.
  EXPECT_NEAR(GrowthModel::trunkDiameterCmAtAge(2000, g), 68.10, 0.01);

  p.age_max = 0;
  EXPECT_EQ(GrowthModel::maturityAgeYears(GrowthModel::forPlant(p)), 1);
}

TEST(GrowthModel, EstimatedWidthIsTheWidthAtAgeShapeOfNewGardenPlants) {
  grv::testing::FixedClock clock(DateTime::local(2030, 3, 1));
  const Plant p = woodySpecies();
  const GardenPlant gp = GardenPlant::fromPlant(4, p, GrowthModel::estimatedWidthAtAge);
  EXPECT_EQ(gp.diameter, GrowthModel::estimatedWidthAtAge(1, p));
  EXPECT_GT(*gp.diameter, 0);
  Plant quick = p;
  quick.maturity_years = 20;
  EXPECT_LT(GrowthModel::estimatedWidthAtAgeOnSite(10, quick, 0.7), GrowthModel::estimatedWidthAtAgeOnSite(10, quick, 1.25));
}

// The future projection of a garden on the real growth model and site vigour.
struct RealGrowthSimulation : ::testing::Test {
  grv::testing::FixedClock clock{DateTime::local(2030, 6, 1, 12)};

  static GardenPlant tree(std::optional<double> diameter, std::int64_t age, PlantStatus status = PlantStatus::planted) {
    GardenPlant gp;
    gp.id = 7;
    gp.plant = woodySpecies();
    gp.diameter = diameter;
    gp.germYear = 2030 - age;
    gp.plantStatus = status;
    return gp;
  }
  static std::optional<double> diameterIn(const GardenPlant& gp, int years, const Garden& garden = Garden{}) {
    return SimulatedPlant::fromGardenPlant(gp, years, garden, GrowthModelRules::shared()).futureDiameter();
  }
};

TEST_F(RealGrowthSimulation, CrownsGrowFromTheirPresentDiameterTowardsTheSpeciesWidth) {
  EXPECT_EQ(diameterIn(tree(2.0, 5), 10), 4.13);  // 7 + (2 − 7) × e^(−10 × 3 / 54)
  EXPECT_EQ(diameterIn(tree(2.0, 5), 0), 2.0);
  EXPECT_EQ(diameterIn(tree(2.0, 5), -3), 2.0);
  GardenPlant capped = tree(2.0, 5);
  capped.maxWidth = 3.0;
  EXPECT_EQ(diameterIn(capped, 10), 2.43);
  EXPECT_EQ(diameterIn(tree(std::nullopt, 4), 10), 3.78);  // starts from the curve at age 4
}

TEST_F(RealGrowthSimulation, SiteVigourSetsThePace) {
  GardenPlant gp = tree(2.0, 5);
  Plant p = woodySpecies();
  p.maturity_years = 20;
  gp.plant = p;
  EXPECT_EQ(diameterIn(gp, 10), 5.35);
  // A warm site (heat sum 3600, no band penalty for a plant of bands M to S) grows faster: factor 1.12.
  p.climatezone = "MWS";
  gp.plant = p;
  EXPECT_EQ(diameterIn(gp, 10, rules_test::gardenWithSiteValues(Json{{"heat_sum", 3600}})), 5.56);
}

TEST_F(RealGrowthSimulation, StatusRulesOfTheProjection) {
  Plant shortLived = woodySpecies();
  shortLived.age_max = 10;
  GardenPlant planted = tree(1.0, 8);
  planted.plant = shortLived;
  Garden g;
  g.gardenPlants = {planted, tree(1.0, 3, PlantStatus::idea), tree(1.0, 3, PlantStatus::dead)};
  const Garden in2 = GardenSimulation(g, 2, GrowthModelRules::shared()).toSimulatedGarden();
  ASSERT_EQ(in2.gardenPlants.size(), 2u);
  EXPECT_EQ(in2.gardenPlants[0].plantStatus, PlantStatus::dead);
  EXPECT_EQ(in2.gardenPlants[1].plantStatus, PlantStatus::planted);
  EXPECT_EQ(in2.gardenPlants[1].germYear, 2025);
}

}  // namespace
}  // namespace grv
