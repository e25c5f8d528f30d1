#include <gtest/gtest.h>

#include <cmath>

#include "app/3_domain/fixed_clock_support.h"
#include "app/3_domain/services/growth_model.h"
#include "app/3_domain/services/planting_suitability.h"
#include "garden_rules_support.h"

namespace grv {
namespace {

using rules_test::kOrigin;
using rules_test::offsetM;

GardenPlant candidateOf(const Plant& species) { return rules_test::plantAt(species, kOrigin); }

SuitabilityNeighbor neighbourAt(double eastM, double radiusM, int rank, std::string name = "Oak",
                                std::string rootType = "T", bool sublayer = false) {
  return SuitabilityNeighbor{offsetM(kOrigin, eastM, 0), radiusM, std::move(rootType), sublayer, rank, std::move(name)};
}

TEST(PlantingSuitability, EachSiteCheckWithItsWeightAndArguments) {
  struct Case {
    const char* name;
    void (*setUp)(Garden&, Plant&);
    std::optional<double> siteMoisture;
    std::vector<SuitabilityReason> against;
    std::vector<SuitabilityReason> favour;
  };
  using C = SuitabilityCause;
  const TranslationArgs nameOnly{{"name", "Fig"}};
  auto moisture = [](std::string site, std::string limit) {
    return TranslationArgs{{"name", "Fig"}, {"site", site}, {"limit", limit}};
  };
  const Case cases[] = {
      {"one zone too cold", [](Garden& g, Plant& p) { g.hardinessZone = 5, p.frostresistance_min = 6, p.frostresistance_max = 8; },
       {}, {{C::tooCold, "tSUIT_TOO_COLD", 1.5, {}}}, {}},
      {"one zone too warm", [](Garden& g, Plant& p) { g.hardinessZone = 9, p.frostresistance_min = 6, p.frostresistance_max = 8; },
       {}, {{C::tooWarm, "tSUIT_TOO_WARM", 0.5, {}}}, {}},
      {"hardy", [](Garden& g, Plant& p) { g.hardinessZone = 7, p.frostresistance_min = 6, p.frostresistance_max = 8; },
       {}, {}, {{C::tooCold, "tSUIT_OK_FROST", 0, {}}}},
      {"inverted frost range: no check", [](Garden& g, Plant& p) { g.hardinessZone = 1, p.frostresistance_min = 8, p.frostresistance_max = 6; },
       {}, {}, {}},
      {"soil mismatch", [](Garden& g, Plant& p) { g.soilType = SoilType::T, p.soiltype = " l,m "; },
       {}, {{C::soilType, "tSUIT_SOIL_MISMATCH", 1.5, {}}}, {}},
      {"soil fits", [](Garden& g, Plant& p) { g.soilType = SoilType::T, p.soiltype = "lmt"; },
       {}, {}, {{C::soilType, "tSUIT_OK_SOIL", 0, {}}}},
      {"pH too low", [](Garden& g, Plant& p) { g.phValue = 5.0, p.phvalue_min = 6, p.phvalue_max = 7; },
       {}, {{C::phValue, "tSUIT_PH_OFF", 0.6, {}}}, {}},
      {"pH fits", [](Garden& g, Plant& p) { g.phValue = 6.5, p.phvalue_min = 6, p.phvalue_max = 7; },
       {}, {}, {{C::phValue, "tSUIT_OK_PH", 0, {}}}},
      {"pH range inverted: no check", [](Garden& g, Plant& p) { g.phValue = 3, p.phvalue_min = 7, p.phvalue_max = 6; },
       {}, {}, {}},
      {"too wet", [](Garden&, Plant& p) { p.moisttolerance_min = 3, p.moisttolerance_max = 5; },
       1.0, {{C::tooWet, "tSUIT_TOO_WET", 1, moisture("6", "5")}}, {}},
      {"too dry", [](Garden&, Plant& p) { p.moisttolerance_min = 3, p.moisttolerance_max = 5; },
       -3.0, {{C::tooDry, "tSUIT_TOO_DRY", 1, moisture("2", "3")}}, {}},
      {"at the maximum", [](Garden&, Plant& p) { p.moisttolerance_min = 3, p.moisttolerance_max = 5; },
       0.0, {{C::moistureBorderline, "tSUIT_MOISTURE_BORDERLINE", 0.4, moisture("5", "5")}}, {}},
      {"at the minimum", [](Garden&, Plant& p) { p.moisttolerance_min = 3, p.moisttolerance_max = 5; },
       -2.0, {{C::moistureBorderline, "tSUIT_MOISTURE_BORDERLINE", 0.4, moisture("3", "3")}}, {}},
      {"4.5 rounds up to the maximum", [](Garden&, Plant& p) { p.moisttolerance_min = 3, p.moisttolerance_max = 5; },
       -0.5, {{C::moistureBorderline, "tSUIT_MOISTURE_BORDERLINE", 0.4, moisture("5", "5")}}, {}},
      {"4.49 rounds down, inside", [](Garden&, Plant& p) { p.moisttolerance_min = 3, p.moisttolerance_max = 5; },
       -0.51, {}, {{C::tooWet, "tSUIT_OK_MOISTURE", 0, TranslationArgs{{"site", "4"}}}}},
      {"minimum equal to maximum: the maximum is named", [](Garden&, Plant& p) { p.moisttolerance_min = 5, p.moisttolerance_max = 5; },
       0.0, {{C::moistureBorderline, "tSUIT_MOISTURE_BORDERLINE", 0.4, moisture("5", "5")}}, {}},
      {"moisture range inverted: no check", [](Garden&, Plant& p) { p.moisttolerance_min = 5, p.moisttolerance_max = 3; },
       3.0, {}, {}},
      {"summers too cool", [](Garden& g, Plant& p) { g.siteData = Json{{"values", {{"heat_sum", 1000}}}}, p.climatezone = "MW"; },
       {}, {{C::warmthTooLow, "tSUIT_WARMTH_LOW", 1 + 275.0 / 1275, nameOnly}}, {}},
      {"summers too hot", [](Garden& g, Plant& p) { g.siteData = Json{{"values", {{"heat_sum", 5000}}}}, p.climatezone = "MW"; },
       {}, {{C::warmthTooHigh, "tSUIT_WARMTH_HIGH", 1 + 400.0 / 1900, nameOnly}}, {}},
      {"warm enough", [](Garden& g, Plant& p) { g.siteData = Json{{"values", {{"heat_sum", 3000}}}}, p.climatezone = "MW"; },
       {}, {}, {{C::warmthTooLow, "tSUIT_OK_WARMTH", 0, {}}}},
      {"too poor", [](Garden& g, Plant& p) { g.soilFertility = 1, p.soilfertility = 3; },
       {}, {{C::fertilityTooPoor, "tSUIT_FERTILITY_POOR", 0.8, {}}}, {}},
      {"one above the need", [](Garden& g, Plant& p) { g.soilFertility = 4, p.soilfertility = 3; },
       {}, {}, {{C::fertilityTooPoor, "tSUIT_OK_FERTILITY", 0, {}}}},
      {"two above the need", [](Garden& g, Plant& p) { g.soilFertility = 5, p.soilfertility = 3; },
       {}, {{C::fertilityTooRich, "tSUIT_FERTILITY_RICH", 0.2, {}}}, {}},
      {"stony", [](Garden& g, Plant&) { g.soilConditions = {SoilConditions::K, SoilConditions::R}; },
       {}, {{C::stony, "tSUIT_STONY", 1.0, nameOnly}}, {}},
      {"stony, but tolerated", [](Garden& g, Plant& p) { g.soilConditions = {SoilConditions::R}, p.lime_stone_tolerant = "K,R"; },
       {}, {}, {}},
      {"EU list", [](Garden&, Plant& p) { p.eu_invasive_listed = true; },
       {}, {{C::euInvasive, "tSUIT_EU_INVASIVE", 1.5, nameOnly}}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Garden g;
    Plant p = rules_test::neutralSpecies(1, "Fig");
    c.setUp(g, p);
    const SuitabilityResult r = evaluatePlantingSuitability(kOrigin, g, candidateOf(p), {}, c.siteMoisture);
    ASSERT_EQ(r.reasons.size(), c.against.size());
    for (std::size_t i = 0; i < r.reasons.size(); ++i) {
      EXPECT_EQ(r.reasons[i].cause, c.against[i].cause);
      EXPECT_EQ(r.reasons[i].key, c.against[i].key);
      EXPECT_NEAR(r.reasons[i].weight, c.against[i].weight, 1e-9);
      EXPECT_EQ(r.reasons[i].args, c.against[i].args);
    }
    EXPECT_EQ(r.positives, c.favour);
    double sum = 0;
    for (const auto& reason : c.against) sum += reason.weight;
    EXPECT_NEAR(r.score, sum, 1e-9);
  }
}

TEST(PlantingSuitability, ChecksRunInTheirOrderAndTheResultSumsThem) {
  Garden g;
  g.hardinessZone = 4;
  g.soilFertility = 6;
  g.soilConditions = {SoilConditions::R};
  Plant p = rules_test::neutralSpecies(1, "Fig");
  p.frostresistance_min = 6;
  p.frostresistance_max = 9;
  p.soilfertility = 2;
  p.eu_invasive_listed = true;
  const auto r = evaluatePlantingSuitability(kOrigin, g, candidateOf(p));
  ASSERT_EQ(r.reasons.size(), 4u);
  EXPECT_EQ(r.reasons[0].cause, SuitabilityCause::tooCold);  // 3.0
  EXPECT_EQ(r.reasons[1].cause, SuitabilityCause::fertilityTooRich);
  EXPECT_EQ(r.reasons[2].cause, SuitabilityCause::stony);
  EXPECT_EQ(r.reasons[3].cause, SuitabilityCause::euInvasive);
  EXPECT_NEAR(r.score, 3.0 + 0.6 + 1.0 + 1.5, 1e-9);
  EXPECT_EQ(r.severity(), 1.0);
  EXPECT_EQ(r.level(), SuitabilityLevel::bad);
  EXPECT_EQ(r.worst()->cause, SuitabilityCause::tooCold);

  // An empty garden and no neighbours: nothing, or the EU-list reason alone for a listed species.
  const auto bare = evaluatePlantingSuitability(kOrigin, Garden{}, candidateOf(p));
  ASSERT_EQ(bare.reasons.size(), 1u);
  EXPECT_EQ(bare.reasons[0].cause, SuitabilityCause::euInvasive);
  p.eu_invasive_listed = false;
  const auto none = evaluatePlantingSuitability(kOrigin, Garden{}, candidateOf(p));
  EXPECT_EQ(none, SuitabilityResult{});
  EXPECT_EQ(none.severity(), 0);
  EXPECT_FALSE(none.worst());
}

TEST(PlantingSuitability, WorstTakesTheFirstOfEqualWeightsAndLevelsFollowTheScore) {
  SuitabilityResult r;
  r.reasons = {{SuitabilityCause::stony, "a", 1.0, {}}, {SuitabilityCause::euInvasive, "b", 1.5, {}},
               {SuitabilityCause::soilType, "c", 1.5, {}}};
  EXPECT_EQ(r.worst()->key, "b");
  EXPECT_EQ(suitabilityLevelOf(0.59), SuitabilityLevel::good);
  EXPECT_EQ(suitabilityLevelOf(0.6), SuitabilityLevel::moderate);
  EXPECT_EQ(suitabilityLevelOf(1.75), SuitabilityLevel::bad);
  EXPECT_EQ(toString(SuitabilityCause::euInvasive), "SuitabilityCause.euInvasive");
  EXPECT_EQ(static_cast<int>(SuitabilityCause::euInvasive), 16);  // declared last
  EXPECT_EQ(toString(SuitabilityLevel::moderate), "SuitabilityLevel.moderate");
}

TEST(PlantingSuitability, SpacingToNeighbours) {
  const Plant herb = rules_test::neutralSpecies(2, "Sorrel", "P", 1.0);
  const Plant shrub = rules_test::neutralSpecies(3, "Currant", "S", 1.6);
  Plant vine = rules_test::neutralSpecies(4, "Grape", "K", 2.0);
  struct Case {
    const char* name;
    Plant candidate;
    std::vector<SuitabilityNeighbor> neighbours;
    std::vector<std::pair<SuitabilityCause, double>> reasons;  // cause and weight
    std::optional<std::string> names;
    bool okSpacing;
  };
  const Case cases[] = {
      {"under a crown of 3 m, 2 m away, not underplantable: 2.4 × (1 − 2/3) + 0.8", herb, {neighbourAt(2, 3, 0)},
       {{SuitabilityCause::noUnderplanting, 1.6}}, "Oak", false},
      {"the same with underplanting allowed: rank gap 5 needs only 0.5 m", herb, {neighbourAt(2, 3, 0, "Oak", "T", true)},
       {}, std::nullopt, true},
      {"0.4 m away counts as 0 m", shrub, {neighbourAt(0.4, 0.1, 2)}, {{SuitabilityCause::crowding, 3.0}}, "Oak", false},
      {"three crowded neighbours are capped at 3.0", shrub,
       {neighbourAt(0, 1, 2, "Hazel"), neighbourAt(0, 1, 2, "Quince"), neighbourAt(0, 1, 2, "Hazel")},
       {{SuitabilityCause::crowding, 3.0}}, "Hazel, Quince", false},
      {"far enough apart", shrub, {neighbourAt(5, 1, 2)}, {}, std::nullopt, true},
      {"a climber never conflicts", vine, {neighbourAt(0, 3, 0), neighbourAt(0, 1, 8)}, {}, std::nullopt, true},
      {"rank gap of 4 or more: trunk clearance", herb, {neighbourAt(0, 0.2, 9, "Reed")},
       {{SuitabilityCause::trunkTooClose, 3.0}}, "Reed", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto r = evaluatePlantingSuitability(kOrigin, Garden{}, candidateOf(c.candidate), c.neighbours);
    ASSERT_EQ(r.reasons.size(), c.reasons.size());
    for (std::size_t i = 0; i < c.reasons.size(); ++i) {
      EXPECT_EQ(r.reasons[i].cause, c.reasons[i].first);
      EXPECT_NEAR(r.reasons[i].weight, c.reasons[i].second, 1e-9);
    }
    if (c.names) {
      EXPECT_EQ(r.reasons.front().args, (TranslationArgs{{"name", *c.names}}));
    }
    const bool ok = !r.positives.empty() && r.positives.back().key == "tSUIT_OK_SPACING";
    EXPECT_EQ(ok, c.okSpacing);
  }
}

TEST(PlantingSuitability, ShallowRootersCompeteWithMoreThanOneShallowNeighbour) {
  Plant strawberry = rules_test::neutralSpecies(5, "Strawberry", "P", 0.4);
  strawberry.roottype = "F";
  const SuitabilityNeighbor a = neighbourAt(1, 1.5, 0, "Birch", "F", true);
  const SuitabilityNeighbor b = neighbourAt(-1, 1.5, 0, "Spruce", "A", true);
  const SuitabilityNeighbor deep = neighbourAt(1, 1.5, 0, "Oak", "T", true);
  auto reasonsWith = [&](std::vector<SuitabilityNeighbor> n) {
    return evaluatePlantingSuitability(kOrigin, Garden{}, candidateOf(strawberry), n).reasons;
  };
  const auto two = reasonsWith({a, b});
  ASSERT_EQ(two.size(), 1u);
  EXPECT_EQ(two[0].cause, SuitabilityCause::shallowRootCompetition);
  EXPECT_EQ(two[0].weight, 1.0);
  EXPECT_TRUE(reasonsWith({a, deep}).empty());
}

TEST(PlantingSuitability, RequiredSpacingsTightestFirst) {
  const Plant shrub = rules_test::neutralSpecies(3, "Currant", "S", 2.0);
  const std::vector<SuitabilityNeighbor> neighbours = {
      neighbourAt(3, 1, 2, "Far"),     // 3 m of 1.6 m
      neighbourAt(1, 1, 2, "Near"),    // 1 m of 1.6 m: crowding
      neighbourAt(2, 1, 4, "Lower"),   // rank gap 2 (shrub above): 2 × 1 × 0.3 = 0.6 m
  };
  const auto spacings = neighborSpacings(kOrigin, candidateOf(shrub), neighbours, 1.0);
  ASSERT_EQ(spacings.size(), 3u);
  EXPECT_EQ(spacings[0].neighbor.name, "Near");
  EXPECT_EQ(spacings[0].distanceM, 1);
  EXPECT_NEAR(spacings[0].requiredM, 1.6, 1e-12);
  EXPECT_EQ(spacings[0].cause, SuitabilityCause::crowding);
  EXPECT_EQ(spacings[1].neighbor.name, "Far");
  EXPECT_EQ(spacings[2].neighbor.name, "Lower");
  EXPECT_NEAR(spacings[2].requiredM, 0.6, 1e-12);
  EXPECT_FALSE(spacings[2].cause);
  EXPECT_FALSE(brokenSpacing(kOrigin, candidateOf(shrub), neighbours[0], 1.0));
  EXPECT_EQ(brokenSpacing(kOrigin, candidateOf(shrub), neighbours[1], 1.0), SuitabilityCause::crowding);
}

TEST(PlantingSuitability, CrownRadiiAndNeighboursOfGardenPlants) {
  grv::testing::FixedClock clock(DateTime::local(2030, 5, 1));
  Plant tree = rules_test::neutralSpecies(1, "Lime", "B", 8.0, 10.0);
  GardenPlant gp = rules_test::plantAtPoints(tree, {kOrigin, offsetM(kOrigin, 5, 0)}, 9);
  gp.germYear = 2025;
  EXPECT_EQ(projectedCrownRadiusM(gp), 4.0);
  EXPECT_NEAR(projectedCrownRadiusM(gp, 10), GrowthModel::estimatedWidthAtAge(15, tree) / 2, 1e-9);
  Plant noWidth = tree;
  noWidth.width = 0;
  GardenPlant bare = gp;
  bare.plant = noWidth;
  EXPECT_EQ(projectedCrownRadiusM(bare), 0.25);
  EXPECT_EQ(projectedCrownRadiusM(bare, 10), 0.05);  // the growth model's width, within 0.05 and 0.25

  gp.layer = PlantLayer::H;
  const auto neighbours = SuitabilityNeighbor::fromGardenPlant(gp, 10);
  ASSERT_EQ(neighbours.size(), 2u);
  EXPECT_EQ(neighbours[1].position, offsetM(kOrigin, 5, 0));
  EXPECT_EQ(neighbours[0].rank, 6);  // H comes before G
  EXPECT_EQ(neighbours[0].radiusM, projectedCrownRadiusM(gp, 10));
  EXPECT_EQ(neighbours[0].name, "Lime");

  struct RankCase {
    std::string growtype;
    std::optional<PlantLayer> layer;
    int rank;
  };
  for (const RankCase& c : {RankCase{"B", std::nullopt, 0}, RankCase{"sx", std::nullopt, 2}, RankCase{"K", std::nullopt, 8},
                            RankCase{"w", std::nullopt, 9}, RankCase{"P", std::nullopt, 5}, RankCase{"", std::nullopt, 5},
                            RankCase{"B", PlantLayer::G, 7}, RankCase{"B", PlantLayer::W, 9}}) {
    Plant p = tree;
    p.growtype = c.growtype;
    GardenPlant one = rules_test::plantAt(p, kOrigin);
    one.layer = c.layer;
    EXPECT_EQ(SuitabilityNeighbor::fromGardenPlant(one).front().rank, c.rank) << c.growtype;
  }
  GardenPlant unplaced = gp;
  unplaced.geoData = std::nullopt;
  EXPECT_TRUE(SuitabilityNeighbor::fromGardenPlant(unplaced).empty());
}

TEST(PlantingSuitability, SurvivalSetPlacesNeighboursAtTheirOffsets) {
  grv::testing::FixedClock clock(DateTime::local(2030, 5, 1));
  Plant tree = rules_test::neutralSpecies(1, "Lime", "B", 8.0, 10.0);
  GardenPlant a = rules_test::plantAt(tree, kOrigin, 1);
  a.germYear = 2028;
  GardenPlant unplaced = a;
  unplaced.id = 2;
  unplaced.geoData = std::nullopt;
  GardenPlant b = rules_test::plantAt(tree, kOrigin);
  const auto set = SurvivalNeighborSet::build({{{10, 20}, a}, {{0, 0}, unplaced}, {{-5, 0}, b}}, LatLng{0, 0}, 20);
  ASSERT_EQ(set.neighbors.size(), 2u);
  EXPECT_EQ(set.years, 20);
  EXPECT_EQ(set.plantIds, (std::vector<std::optional<std::int64_t>>{1, std::nullopt}));
  EXPECT_EQ(set.offsets[0], (SurvivalNeighborSet::Offset{10, 20}));
  EXPECT_NEAR(set.neighbors[0].position.latitude, 20 / 110574.0, 1e-12);
  EXPECT_NEAR(set.neighbors[0].position.longitude, 10 / 111320.0, 1e-12);
  EXPECT_EQ(set.neighbors[0].radiusM, projectedCrownRadiusM(a, 20));
}

TEST(SiteMoisture, FromSoilWaterBalanceAndOffset) {
  struct Case {
    std::optional<SoilType> soil;
    std::optional<double> balance;
    double offset;
    double level;
  };
  for (const Case& c : {
           Case{std::nullopt, std::nullopt, 0, 5},
           Case{SoilType::L, 200, 0, 5 + 0.1 * 0.6 - 0.3},
           Case{SoilType::T, -120, 0, 5 - 3 * 0.7 + 0.3},
           Case{SoilType::T, 1000, 0, 5 + 0.6 + 0.3},  // 0.6 × 1.25 is capped at 0.6
           Case{SoilType::M, -40, 0, 5 - 1.1},
           Case{SoilType::S, -500, 0, 5 - 4 * 0.85 + 0.15},
           Case{std::nullopt, 150, 0, 5},
           Case{std::nullopt, std::nullopt, 5, 7},
           Case{std::nullopt, std::nullopt, -10, 1},
           Case{std::nullopt, std::nan(""), 0, 5},
       }) {
    EXPECT_NEAR(computeSiteMoisture(c.soil, c.balance, c.offset), c.level, 1e-12)
        << (c.soil ? toCode(*c.soil) : "none") << " " << c.balance.value_or(-1) << " " << c.offset;
  }
}

}  // namespace
}  // namespace grv
