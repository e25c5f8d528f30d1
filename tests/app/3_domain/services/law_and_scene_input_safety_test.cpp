// Bad input to the boundary law, the plot geometry and the scene models: numbers that are not
// finite or negative and texts that are empty or malformed take the documented defaults, and
// nothing throws.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "app/3_domain/entities/plant.h"
#include "app/3_domain/services/boundary_distance.h"
#include "app/3_domain/services/local_metric_frame.h"
#include "app/3_domain/services/shade_analysis.h"
#include "app/3_domain/services/sun_model.h"
#include "platform/json/json.h"

namespace grv {
namespace {

constexpr double kSafetyNan = std::numeric_limits<double>::quiet_NaN();
constexpr double kSafetyInf = std::numeric_limits<double>::infinity();

struct BadNumber {
  const char* name;
  double value;
};
constexpr BadNumber kBadNumbers[] = {{"NaN", kSafetyNan}, {"+inf", kSafetyInf}, {"-inf", -kSafetyInf},
                                     {"negative", -3.0}, {"negative zero", -0.0}};

GeoRing safetySquare() { return {{48.0, 9.0}, {48.0, 9.0003}, {48.0002, 9.0003}, {48.0002, 9.0}}; }

TEST(LawInputSafety, BadNumbersTakeTheDocumentedDefaults) {
  const GeoRings plot{safetySquare()};
  const PlantBoundaryFacts zeroHigh{0, BoundaryPlantKind::tree, false, "tilia"};
  for (const BadNumber& bad : kBadNumbers) {
    SCOPED_TRACE(bad.name);
    // A height that is not finite or not above 0 counts as 0, for the facts, the rules and matching.
    Plant plant(1, "Lime", "Tilia cordata");
    plant.height = bad.value;
    plant.edibility_rating_zd = bad.value;
    EXPECT_EQ(plantBoundaryFacts(plant, false).height, 0.0);
    EXPECT_EQ(plantBoundaryFacts(plant, true).height, 0.0);
    EXPECT_EQ(plantBoundaryFacts(plant, false).kind, BoundaryPlantKind::tree);
    PlantBoundaryFacts facts = zeroHigh;
    facts.height = bad.value;
    for (const auto& set : kBoundaryRuleSets) {
      EXPECT_EQ(matchBoundaryRule(*set, facts).index, matchBoundaryRule(*set, zeroHigh).index) << set->id;
      for (const BoundaryRule& rule : set->rules) EXPECT_EQ(rule.requiredM(bad.value), rule.requiredM(0)) << set->id;
    }
    // A point that is not usable is not measured: inside, no actual distance, no violation.
    const LatLng point{bad.value, 9.0001};
    if (!std::isfinite(bad.value)) {
      BoundaryCheck check = evaluateBoundaryDistance(point, facts, plot, kBoundaryRuleSets.find("de-bw"));
      EXPECT_TRUE(check.insidePlot);
      EXPECT_FALSE(check.actualM);
      EXPECT_FALSE(check.violates());
      EXPECT_EQ(check.shortfallM(), 0.0);
      EXPECT_FALSE(isInsideRings(point, plot));
      EXPECT_EQ(metresToRings(point, plot), 0.0);
      EXPECT_FALSE(nearestPointOnRings(point, plot));
    }
    // Insets: a distance not above 0 leaves the outline alone, one that is not a number or
    // infinite collapses; a corner that is not finite leaves an outline without area alone.
    const InsetResult inset = insetRing(safetySquare(), bad.value);
    if (bad.value <= 0) {
      EXPECT_EQ(inset, (InsetResult{safetySquare(), false}));
    } else {
      EXPECT_EQ(inset, (InsetResult{{}, true}));
    }
    GeoRing broken = safetySquare();
    broken[2].longitude = bad.value;
    if (!std::isfinite(bad.value)) {
      EXPECT_EQ(signedAreaM2(broken), 0.0);
      const InsetResult untouched = insetRing(broken, 2);  // (a NaN corner equals nothing, itself included)
      EXPECT_FALSE(untouched.collapsed);
      ASSERT_EQ(untouched.ring.size(), 4u);
      EXPECT_EQ(untouched.ring[0], broken[0]);
    }
  }
  EXPECT_EQ(insetRing(safetySquare(), 1e308), (InsetResult{{}, true}));
}

TEST(LawInputSafety, EmptyAndMalformedTextsTakeTheDocumentedDefaults) {
  struct Case {
    const char* text;
    const char* genus;
  };
  for (const Case& c : {Case{"", ""}, Case{"   ", ""}, Case{"\xC3\x97", ""}, Case{"x ", "x"}, Case{"x", "x"},
                        Case{"\xff\xfe Tilia", "\xff\xfe"}, Case{"\t\nQuercus\trobur", "quercus\trobur"}}) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(PlantBoundaryFacts::genusOf(c.text), c.genus);
    Plant plant(1, c.text, c.text);
    plant.growtype = c.text;
    const PlantBoundaryFacts facts = plantBoundaryFacts(plant, false);
    EXPECT_EQ(facts.kind, BoundaryPlantKind::herb);
    EXPECT_EQ(facts.genus, c.genus);
  }
  EXPECT_FALSE(kBoundaryRuleSets.find(""));
  EXPECT_FALSE(kBoundaryRuleSets.find("DE-BW"));
  TranslationLookup blank = [](std::string_view, const TranslationArgs&) { return std::string(); };
  EXPECT_EQ(kBoundaryRuleSets.find("de-by")->displayName(blank), "Bayern");

  for (const char* text : {"", "{", "[]", "\"paths\"", "{\"paths\": \"ring\"}", "{\"points\": {\"a\": 1}}",
                           "{\"paths\": [[{\"coordinates\": \"9,48\"}]]}", "{\"paths\": [[{\"coordinates\": [9]}]]}",
                           "{\"paths\": [[[9, 48], [9.1, 48], [9.1, 48.1]]]}",
                           "{\"points\": [{\"coordinates\": [true, 48]}, 1, null]}"}) {
    SCOPED_TRACE(text);
    std::optional<Json> geo = parseJson(text);
    EXPECT_TRUE(plotRingsFromGeoData(geo).empty());
  }
}

TEST(SceneInputSafety, BadNumbersTakeTheDocumentedDefaults) {
  Plant species(1, "Oak", "Quercus robur");
  species.shadowtolerance = 2;
  for (const BadNumber& bad : kBadNumbers) {
    SCOPED_TRACE(bad.name);
    const bool finite = std::isfinite(bad.value);
    // The frame's longitude scale never drops below 0.01.
    EXPECT_GE(LocalMetricFrame(bad.value, 0).metresPerDegreeLng(), 1113.19);
    // The sun: an unusable hour or latitude is a sun on the horizon and a polar night.
    const SunModel byHour = SunModel::at(172, bad.value, 50);
    const SunModel byLatitude = SunModel::at(172, 12, bad.value);
    if (!finite) {
      EXPECT_EQ(byHour.altitude, 0.0);
      EXPECT_EQ(byLatitude.altitude, 0.0);
      EXPECT_EQ(SunModel::timesFor(172, bad.value), kPolarNight);
    }
    EXPECT_EQ(byHour.shadowLength(bad.value), 0.0);
    EXPECT_EQ(SunModel::at(172, 12, 50).shadowLength(bad.value), 0.0);
    const double cover = SunModel::leafCoverForDay(200, bad.value);
    EXPECT_TRUE(cover >= 0 && cover <= 1);
    // Crowns and levels.
    EXPECT_GE(leafFactor(bad.value), 0.12);
    EXPECT_LE(leafFactor(bad.value), 1.0);
    const double density = castShadowDensity(species, PlantStatus::planted, bad.value);
    EXPECT_TRUE(density >= 0.6 * 0.12 && density <= 0.6);
    EXPECT_EQ(ShadeAnalysis::levelFor(bad.value), bad.value == -kSafetyInf || bad.value <= 0 ? ShadeLevel::sun : ShadeLevel::full);
    // Sizes fall back to the catalogue, then to 0.5 m wide and 0.4 m high.
    GardenPlant g;
    g.plant = species;
    g.diameter = bad.value;
    g.height = bad.value;
    Plant unsized = species;
    unsized.width = bad.value;
    unsized.height = bad.value;
    g.plant = unsized;
    EXPECT_EQ(PlantShadeSize::widthOf(g), 0.5);
    EXPECT_EQ(PlantShadeSize::heightOf(g, bad.value, [&](auto...) { return bad.value; }), 0.4);
    // The analysis: a point that is not usable has no sun; bad sizes and options shade nothing.
    g.geoData = Json{{"type", "Point"}, {"coordinates", Json::array({8.0, 49.99998})}};
    const std::vector<GardenPlant> plants{g};
    ShadePointOptions options;
    options.sampleHeightM = bad.value;
    options.sampleRadiusM = bad.value;
    options.seasonWeight = [&](int) { return bad.value; };
    const ShadeAssessment a = ShadeAnalysis::forPoint(plants, {50.0, 8.0}, 2, options);
    EXPECT_TRUE(a.fraction >= 0 && a.fraction <= 1);
    EXPECT_TRUE(a.shadedShare >= 0 && a.shadedShare <= 1);
    if (!finite) {
      EXPECT_TRUE(ShadeAnalysis::forPoint(plants, {bad.value, 8.0}, 2).noSun);
    }
    EXPECT_TRUE(ShadeAnalysis::forPlant(plants, g).has_value());
    EXPECT_EQ(shadeInputSignature(plants, {}), shadeInputSignature(plants, {}));
    // Casters: unusable heights and positions are never casters; a bad latitude counts as 0°.
    std::vector<ShadeCasterCandidate> candidates{{{0, -1.5}, bad.value, "bad height"}, {{0, -2}, 10, "good"}};
    if (!finite) candidates.push_back({{bad.value, -2}, 10, "bad place"});
    const auto casters = shadeCasters(candidates, kLocalOrigin, finite ? 50 : bad.value, 1.0);
    ASSERT_EQ(casters.size(), 1u);
    EXPECT_EQ(casters[0].name, "good");
    EXPECT_TRUE(shadeCasters(candidates, kLocalOrigin, 50, bad.value).size() <= 3);
    EXPECT_EQ(outwardNormals({{bad.value, 0}, {1, 0}, {1, 1}}).size(), 3u);
  }
  EXPECT_EQ(ShadeLevelX::fromTolerance(std::numeric_limits<std::int64_t>::min()), ShadeLevel::sun);
  EXPECT_EQ(ShadeLevelX::fromTolerance(std::numeric_limits<std::int64_t>::max()), ShadeLevel::full);
  EXPECT_EQ(SunModel::leafCoverForDay(std::numeric_limits<int>::min(), 50), 0.0);
  EXPECT_EQ(SunModel::declinationForDay(std::numeric_limits<int>::max()), SunModel::declinationForDay(366));
}

}  // namespace
}  // namespace grv
