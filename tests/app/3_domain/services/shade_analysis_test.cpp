#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "app/3_domain/services/shade_analysis.h"
#include "app/3_domain/fixed_clock_support.h"
#include "platform/json/json.h"

namespace grv {
namespace {

// A garden around a point at 50° N, positions in metres east and north of it.
struct ShadeGarden {
  LocalMetricFrame frame{50.0, 8.0};
  LatLng spot() const { return {50.0, 8.0}; }
  LatLng at(double east, double north) const { return frame.toLatLng(east, north); }

  GardenPlant tree(std::int64_t id, double east, double north, double height = 10, bool evergreen = true,
                   std::string name = "Spruce") const {
    Plant p(id, std::move(name), "Picea abies");
    p.evergreen = evergreen;
    p.shadowtolerance = 4;
    p.height = height;
    p.width = 2;
    GardenPlant g;
    g.id = id;
    g.plant = p;
    g.height = height;
    g.diameter = 2;
    const LatLng where = at(east, north);
    g.geoData = Json{{"type", "Point"}, {"coordinates", Json::array({where.longitude, where.latitude})}};
    return g;
  }
  ShadeStructure wall(std::vector<std::pair<double, double>> points, bool closed, std::string label = "Wall") const {
    ShadeStructure s;
    for (auto [e, n] : points) s.ring.push_back(at(e, n));
    s.closed = closed;
    s.heightM = 3;
    s.label = std::move(label);
    return s;
  }
};

TEST(ShadeLevels, LevelsTolerancesAndTheirKeys) {
  for (auto [fraction, level] : {std::pair{0.119, ShadeLevel::sun}, std::pair{0.12, ShadeLevel::light},
                                 std::pair{0.3499, ShadeLevel::light}, std::pair{0.35, ShadeLevel::partial},
                                 std::pair{0.6199, ShadeLevel::partial}, std::pair{0.62, ShadeLevel::full}}) {
    EXPECT_EQ(ShadeAnalysis::levelFor(fraction), level) << fraction;
  }
  for (auto [tolerance, level] : {std::pair{0, ShadeLevel::sun}, std::pair{1, ShadeLevel::sun},
                                  std::pair{2, ShadeLevel::light}, std::pair{3, ShadeLevel::partial},
                                  std::pair{4, ShadeLevel::full}, std::pair{9, ShadeLevel::full}}) {
    EXPECT_EQ(ShadeLevelX::fromTolerance(tolerance), level) << tolerance;
  }
  EXPECT_EQ(ShadeLevelX::toleranceKey(ShadeLevel::partial), "tSHADOWTOLERANCE3");
  EXPECT_EQ(ShadeLevelX::toleranceKey(ShadeLevel::sun), "tSHADOWTOLERANCE1");
}

TEST(ShadeDensity, CrownDensityByToleranceLeafAndStatus) {
  Plant evergreen(1, "Yew", "Taxus baccata");
  evergreen.evergreen = true;
  evergreen.shadowtolerance = 4;
  Plant deciduous(2, "Birch", "Betula pendula");
  deciduous.shadowtolerance = 1;
  EXPECT_DOUBLE_EQ(castShadowDensity(evergreen, PlantStatus::planted, 0.0), 0.85);
  EXPECT_DOUBLE_EQ(castShadowDensity(evergreen, PlantStatus::planted, 1.0), 0.85);
  EXPECT_DOUBLE_EQ(castShadowDensity(deciduous, PlantStatus::planted, 0.0), 0.06);
  EXPECT_DOUBLE_EQ(castShadowDensity(deciduous, PlantStatus::idea, 1.0), 0.5);
  EXPECT_EQ(castShadowDensity(evergreen, PlantStatus::dead, 1.0), 0.0);
  EXPECT_EQ(castShadowDensity(evergreen, PlantStatus::transplanted, 1.0), 0.0);
  deciduous.shadowtolerance = 7;
  EXPECT_DOUBLE_EQ(castShadowDensity(deciduous, PlantStatus::planted, 1.0), 0.62);

  // A deciduous receiver ignores the bare sample days: 20, 61 and 344 in the north, 142 to 263
  // in the south; day 304 still counts three quarters.
  for (int day : {20, 61, 344}) EXPECT_EQ(seasonWeightFor(deciduous, day, 50), 0.0) << day;
  for (int day : {142, 182, 223, 263}) EXPECT_EQ(seasonWeightFor(deciduous, day, -35), 0.0) << day;
  EXPECT_DOUBLE_EQ(seasonWeightFor(deciduous, 304, 50), 0.75);
  EXPECT_EQ(seasonWeightFor(evergreen, 20, 50), 1.0);
}

TEST(PlantShadeSize, MeasuredSizesThenEstimateThenCatalogue) {
  testing::FixedClock clock(DateTime::local(2025, 6, 1));
  ShadeGarden garden;
  GardenPlant g = garden.tree(1, 0, 0);
  g.diameter = 0.04;
  Plant p = *g.plant;
  p.width = 3;
  p.height = 6;
  g.plant = p;
  EXPECT_EQ(PlantShadeSize::widthOf(g), 3.0);
  p.width = 0;
  g.plant = p;
  g.diameter.reset();
  EXPECT_EQ(PlantShadeSize::widthOf(g), 0.5);

  std::int64_t askedAge = -1;
  double askedWidth = -1;
  HeightEstimateFn estimate = [&](std::int64_t age, const Plant&, double width, double) {
    askedAge = age;
    askedWidth = width;
    return 4.2;
  };
  EXPECT_EQ(PlantShadeSize::heightOf(g, 2.0, estimate), 10.0);  // measured
  g.height.reset();
  g.germYear = 2019;
  EXPECT_EQ(PlantShadeSize::heightOf(g, 2.0, estimate), 4.2);
  EXPECT_EQ(askedAge, 6);
  EXPECT_EQ(askedWidth, 2.0);
  g.germYear.reset();
  PlantShadeSize::heightOf(g, 2.0, estimate);
  EXPECT_EQ(askedAge, 1);  // unknown age counts one year
  EXPECT_EQ(PlantShadeSize::heightOf(g, 2.0), 6.0);  // no estimate: the catalogue
  EXPECT_EQ(PlantShadeSize::heightOf(g, 2.0, [](auto...) { return 0.01; }), 6.0);
  p.height = 0;
  g.plant = p;
  EXPECT_EQ(PlantShadeSize::heightOf(g, 2.0), 0.4);
}

TEST(ShadeAssessment, HandsTheShadeRulesItsLevelToleranceAndShare) {
  ShadeAssessment a;
  a.fraction = 0.37;
  a.level = ShadeLevel::partial;
  a.tolerance = ShadeLevel::light;
  EXPECT_EQ(a.spot(), (SpotShade{2, 1, 0.37}));
  EXPECT_TRUE(a.spot().tooShady());
}

TEST(ShadeAnalysis, CrownsShadeTheSpotNorthOfThemOnly) {
  ShadeGarden garden;
  ShadePointOptions summer;
  summer.dayOfYear = 172;
  const std::vector<GardenPlant> south{garden.tree(1, 0, -4)};
  ShadeAssessment shaded = ShadeAnalysis::forPoint(south, garden.spot(), 1, summer);
  EXPECT_GT(shaded.fraction, 0.05);  // around noon, when the 5 m shadow reaches 4 m north
  EXPECT_GT(shaded.shadedShare, 0.0);
  EXPECT_EQ(shaded.topCasters, std::vector<std::string>{"Spruce"});
  EXPECT_EQ(shaded.tolerance, ShadeLevel::sun);
  EXPECT_FALSE(shaded.noSun);

  const std::vector<GardenPlant> north{garden.tree(1, 0, 4)};
  ShadeAssessment sunny = ShadeAnalysis::forPoint(north, garden.spot(), 1, summer);
  EXPECT_EQ(sunny.fraction, 0.0);
  EXPECT_EQ(sunny.level, ShadeLevel::sun);

  // The excluded plant and dead plants cast nothing.
  ShadePointOptions excluded = summer;
  excluded.excludeId = 1;
  EXPECT_EQ(ShadeAnalysis::forPoint(south, garden.spot(), 1, excluded).fraction, 0.0);
  std::vector<GardenPlant> dead = south;
  dead[0].plantStatus = PlantStatus::dead;
  EXPECT_EQ(ShadeAnalysis::forPoint(dead, garden.spot(), 1, summer).fraction, 0.0);
}

TEST(ShadeAnalysis, WithoutCastersOrSunTheSpotIsSunny) {
  ShadeGarden garden;
  ShadeAssessment open = ShadeAnalysis::forPoint({}, garden.spot(), 3);
  EXPECT_EQ(open, (ShadeAssessment{0, 0, ShadeLevel::sun, ShadeLevel::partial, {}, false}));

  ShadePointOptions polarNight;
  polarNight.dayOfYear = 355;
  EXPECT_TRUE(ShadeAnalysis::forPoint({}, {80.0, 8.0}, 3, polarNight).noSun);

  ShadePointOptions weightedOut;
  weightedOut.seasonWeight = [](int) { return 0.0; };
  const std::vector<GardenPlant> south{garden.tree(1, 0, -4)};
  EXPECT_TRUE(ShadeAnalysis::forPoint(south, garden.spot(), 3, weightedOut).noSun);
}

TEST(ShadeAnalysis, WallsCastFromBothFacesBuildingsOnlyAwayFromTheSun) {
  ShadeGarden garden;
  ShadePointOptions winter;
  winter.dayOfYear = 355;
  auto fractionWith = [&](std::vector<ShadeStructure> structures) {
    ShadePointOptions options = winter;
    options.structures = structures;
    return ShadeAnalysis::forPoint({}, garden.spot(), 1, options);
  };
  // An open wall 1 m south of the spot, drawn either way.
  ShadeAssessment eastward = fractionWith({garden.wall({{-20, -1}, {20, -1}}, false)});
  ShadeAssessment westward = fractionWith({garden.wall({{20, -1}, {-20, -1}}, false)});
  EXPECT_GT(eastward.fraction, 0.62);
  EXPECT_EQ(eastward.level, ShadeLevel::full);
  EXPECT_EQ(eastward.topCasters, std::vector<std::string>{"Wall"});
  EXPECT_DOUBLE_EQ(westward.fraction, eastward.fraction);

  // The same line as the south face of a building around the spot faces the sun: no shade.
  EXPECT_EQ(fractionWith({garden.wall({{-20, -1}, {20, -1}, {20, 30}, {-20, 30}}, true, "House")}).fraction, 0.0);
  EXPECT_EQ(fractionWith({garden.wall({{-20, -1}, {-20, 30}, {20, 30}, {20, -1}}, true, "House")}).fraction, 0.0);
  // A building south of the spot shades it from its north face.
  EXPECT_GT(fractionWith({garden.wall({{-20, -9}, {20, -9}, {20, -1}, {-20, -1}}, true, "House")}).fraction, 0.62);
  // A zero-length edge casts nothing.
  EXPECT_EQ(fractionWith({garden.wall({{0, -1}, {0, -1}}, false)}).fraction, 0.0);
}

TEST(ShadeAnalysis, ForPlantLooksAtTheMiddleOfItsOwnCrownIgnoringItsCopies) {
  ShadeGarden garden;
  GardenPlant receiver = garden.tree(7, 0, 0, 2, true, "Box");
  // Its own second copy stands south of it and is ignored; a neighbour in the same place is not.
  receiver.geoData = Json{{"points", Json::array({Json{{"coordinates", Json::array({8.0, 50.0})}},
                                                  Json{{"coordinates", Json::array({garden.at(0, -3).longitude,
                                                                                    garden.at(0, -3).latitude})}}})}};
  std::vector<GardenPlant> plants{receiver};
  auto alone = ShadeAnalysis::forPlant(plants, receiver);
  ASSERT_TRUE(alone);
  EXPECT_EQ(alone->fraction, 0.0);
  plants.push_back(garden.tree(8, 0, -3));
  auto withNeighbour = ShadeAnalysis::forPlant(plants, receiver);
  ASSERT_TRUE(withNeighbour);
  EXPECT_GT(withNeighbour->fraction, 0.12);
  EXPECT_EQ(withNeighbour->tolerance, ShadeLevel::full);

  // Not stored yet (no id): its own copies are still left out.
  GardenPlant unsaved = receiver;
  unsaved.id.reset();
  EXPECT_EQ(ShadeAnalysis::forPlant(std::vector<GardenPlant>{unsaved}, unsaved)->fraction, 0.0);

  EXPECT_EQ(ShadeAnalysis::forPlantCopies(plants, {}, receiver).size(), 2u);
  GardenPlant nowhere = receiver;
  nowhere.geoData.reset();
  EXPECT_FALSE(ShadeAnalysis::forPlant(plants, nowhere));
  EXPECT_TRUE(ShadeAnalysis::forPlantCopies(plants, {}, nowhere).empty());
}

TEST(ShadeGeometry, OutwardNormalsAndSegmentDistance) {
  const std::vector<LocalOffset> ccw{{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  EXPECT_EQ(outwardNormals(ccw), (std::vector<LocalOffset>{{0, -1}, {1, 0}, {0, 1}, {-1, 0}}));
  const std::vector<LocalOffset> cw{{0, 0}, {0, 1}, {1, 1}, {1, 0}};
  EXPECT_EQ(outwardNormals(cw), (std::vector<LocalOffset>{{-1, 0}, {0, 1}, {1, 0}, {0, -1}}));
  EXPECT_EQ(outwardNormals({{0, 0}, {1, 0}}), (std::vector<LocalOffset>{{0, 0}, {0, 0}}));

  EXPECT_DOUBLE_EQ(originDistanceToSegment({-5, 3}, {5, 3}), 3.0);
  EXPECT_DOUBLE_EQ(originDistanceToSegment({3, 4}, {10, 4}), 5.0);
  EXPECT_DOUBLE_EQ(originDistanceToSegment({3, 4}, {3, 4}), 5.0);
}

TEST(ShadeInputSignature, ChangesWithPositionsAndSizesNotWithNames) {
  ShadeGarden garden;
  const std::vector<GardenPlant> plants{garden.tree(1, 0, -4), garden.tree(2, 3, 3)};
  const std::vector<ShadeStructure> walls{garden.wall({{-20, -1}, {20, -1}}, false)};
  const auto key = shadeInputSignature(plants, walls);
  EXPECT_EQ(shadeInputSignature(plants, walls), key);

  std::vector<GardenPlant> renamed = plants;
  renamed[0].variant = "Old spruce";
  std::vector<ShadeStructure> relabelled = walls;
  relabelled[0].label = "Fence";
  EXPECT_EQ(shadeInputSignature(renamed, relabelled), key);

  std::vector<GardenPlant> moved{garden.tree(1, 0, -4.5), plants[1]};
  EXPECT_NE(shadeInputSignature(moved, walls), key);
  std::vector<GardenPlant> taller = plants;
  taller[1].height = 11;
  EXPECT_NE(shadeInputSignature(taller, walls), key);
  std::vector<ShadeStructure> higher = walls;
  higher[0].heightM = 2;
  EXPECT_NE(shadeInputSignature(plants, higher), key);
  EXPECT_NE(shadeInputSignature(std::vector<GardenPlant>{plants[1], plants[0]}, walls), key);
}

TEST(ShadeCasters, TheNearestThreeTreesSouthOfTheSpot) {
  // At 50° N the noon sun stands 40° high: a tree 9 m above the held plant shades up to 10.7 m.
  std::vector<ShadeCasterCandidate> trees{
      {{0, -6}, 10, "d6"},  {{1, -2}, 10, "d2"},       {{0, -10}, 10, "d10"}, {{-1, -4}, 10, "d4"},
      {{0, -8}, 10, "d8"},  {{0, -0.2}, 10, "too near"}, {{0, -41}, 60, "too far"},
      {{std::sin(70 * std::numbers::pi / 180) * 5, -std::cos(70 * std::numbers::pi / 180) * 5}, 10, "70 deg off"},
      {{0, -3}, 1.9, "only 0.9 m taller"}, {{0, 3}, 10, "north"}, {{0, -11}, 10, "shadow too short"}};
  std::vector<std::string> names;
  for (const ShadeCaster& c : shadeCasters(trees, kLocalOrigin, 50, 1.0)) names.push_back(c.name);
  EXPECT_EQ(names, (std::vector<std::string>{"d2", "d4", "d6"}));
  auto first = shadeCasters(trees, kLocalOrigin, 50, 1.0).front();
  EXPECT_NEAR(first.distanceM, std::sqrt(5.0), 1e-12);
  EXPECT_EQ(first.heightM, 10);

  // South of the equator the trees to the north shade.
  std::vector<std::string> south;
  for (const ShadeCaster& c : shadeCasters(trees, kLocalOrigin, -35, 1.0)) south.push_back(c.name);
  EXPECT_EQ(south, std::vector<std::string>{"north"});
}

}  // namespace
}  // namespace grv
