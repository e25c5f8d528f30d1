#include <gtest/gtest.h>

#include "app/3_domain/fixed_clock_support.h"
#include "app/3_domain/services/growth_model.h"
#include "app/3_domain/services/plant_category.h"
#include "app/3_domain/services/plant_propagation.h"
#include "app/3_domain/services/plants_by_footprint.h"
#include "garden_rules_support.h"

namespace grv {
namespace {

using M = PropagationMethod;
using rules_test::kOrigin;
using rules_test::offsetM;

TEST(Propagation, CodeColumnTokens) {
  struct Case {
    const char* codes;
    std::vector<M> methods;
  };
  for (const Case& c : {
           Case{"S, St", {M::seed, M::cutting}},
           Case{"air layering", {M::airLayering, M::layering}},
           Case{"air-layering", {M::airLayering}},
           Case{"Ausläufer", {M::division}},
           Case{"aus", {M::division}},
           Case{"aussaat", {M::seed}},
           Case{"asbs", {M::layering}},
           Case{"sowing", {}},
           Case{"Teilung/Abm+ Rh&sa;STECKLINGE", {M::division, M::airLayering, M::seed, M::cutting}},
           Case{"", {}},
       }) {
    EXPECT_EQ(parsePropagationCodes(std::string(c.codes)), c.methods) << c.codes;
  }
  EXPECT_TRUE(parsePropagationCodes(std::nullopt).empty());
}

TEST(Propagation, FreeTextSentencesNegationAndWordEdges) {
  struct Case {
    const char* text;
    std::vector<M> methods;
  };
  for (const Case& c : {
           Case{"Aussaat im Frühjahr. Stecklinge sind nicht möglich.", {M::seed}},
           Case{"Seeds; no cuttings", {M::seed}},
           Case{"Seeds;no cuttings", {}},  // one sentence, negated as a whole
           Case{"Not by seed, but by division", {}},
           Case{"Säen im März", {M::seed}},
           Case{"Im Herbst aussäen", {M::seed}},
           Case{"Vermehrung durch Abmoosen oder Ableger! Wurzelteilung: leicht", {M::airLayering, M::layering, M::division}},
           Case{"Steckhölzer im Winter", {M::cutting}},
           Case{"Steckholz.", {M::cutting}},
           Case{"Runners and suckers", {M::division}},
           Case{"unsown", {}},  // "sown" only at the start of a word
           Case{"Seedlings grow fast", {}},
           Case{"Knowledge of sowing", {M::seed}},  // "no" inside "Knowledge" is no negation word
           Case{"keine Teilung möglich", {}},
           Case{"Teilungsfähig", {M::division}},
           Case{"   ", {}},
       }) {
    EXPECT_EQ(propagationFromText(std::string(c.text)), c.methods) << c.text;
  }
}

TEST(Propagation, WholeReadingOfAPlant) {
  Plant p(1, "Currant", "Ribes rubrum");
  p.propagation_type = "S, St";
  p.propagation_text = "Division in spring";  // not read: the column has codes
  PlantPropagation r = propagationOf(p);
  EXPECT_EQ(r.methods, (std::vector<M>{M::seed, M::cutting}));
  EXPECT_EQ(r.source, PropagationSource::column);
  EXPECT_FALSE(r.hasCalendar());

  p.propagation_type = std::nullopt;
  r = propagationOf(p);
  EXPECT_EQ(r.methods, std::vector<M>{M::division});
  EXPECT_EQ(r.source, PropagationSource::text);

  p.propagation_text = std::nullopt;
  p.sprig_month = "9-10";
  p.seeds_month = "März bis April";  // words are ignored, never guessed at
  r = propagationOf(p);
  EXPECT_EQ(r.methods, std::vector<M>{M::cutting});
  EXPECT_EQ(r.source, PropagationSource::column);
  EXPECT_TRUE(r.hardwoodSeasons.isNotEmpty());
  EXPECT_TRUE(r.seedSeasons.isEmpty());
  EXPECT_TRUE(r.hasCalendar());

  p.sprig_month = std::nullopt;
  p.seeds_month = std::nullopt;
  EXPECT_EQ(propagationOf(p), PlantPropagation{});
  EXPECT_EQ(orderedMethods({M::division, M::seed}), (std::vector<M>{M::seed, M::division}));
  EXPECT_EQ(toString(PropagationSource::text), "PropagationSource.text");
}

TEST(PlantCategories, FromPlantsAndFromCodes) {
  using PC = PlantCategory;
  struct Case {
    const char* growtype;
    std::optional<std::string> staple;
    std::set<PC> categories;
  };
  for (const Case& c : {
           Case{" pa ", std::nullopt, {PC::annual}},
           Case{"PA", "TRUE ", {PC::crop}},
           Case{"B", "true", {PC::tree, PC::crop}},
           Case{"PP", std::nullopt, {PC::perennial}},
           Case{"BS", std::nullopt, {}},
           Case{"", std::nullopt, {}},
           Case{"W", "false", {PC::water}},
       }) {
    Plant p(1, "x", "y");
    p.growtype = c.growtype;
    p.staple_crop = c.staple;
    EXPECT_EQ(plantCategoriesOf(p), c.categories) << c.growtype;
  }
  Plant mixed(1, "x", "y");
  mixed.growtype = "BS";
  EXPECT_TRUE(plantInCategories(mixed, {}));
  EXPECT_FALSE(plantInCategories(mixed, {PC::tree}));
  Plant crop = mixed;
  crop.growtype = "PB";
  crop.staple_crop = "true";
  EXPECT_TRUE(plantInCategories(crop, plantCategoriesFromGrowtypes(std::vector<std::string>{"PB"})));

  EXPECT_EQ(plantCategoriesFromGrowtypes(std::vector<std::string>{"PB", "Z", " k"}),
            (std::set<PC>{PC::annual, PC::crop, PC::climber}));
  EXPECT_TRUE(plantCategoriesFromGrowtypes(std::vector<std::string>{}).empty());
}

struct Footprint : ::testing::Test {
  grv::testing::FixedClock clock{DateTime::local(2030, 5, 1)};
  Garden garden;

  static FootprintCandidateInput catalogue(std::int64_t id, double width, std::int64_t zoneMin = 1,
                                           std::int64_t zoneMax = 12) {
    Plant p = rules_test::neutralSpecies(id, "Plant " + std::to_string(id), "S", width);
    p.frostresistance_min = zoneMin;
    p.frostresistance_max = zoneMax;
    return FootprintCandidateInput{std::nullopt, p};
  }
  std::vector<std::int64_t> found(FootprintHorizon horizon, const std::vector<FootprintCandidateInput>& candidates,
                                  double diameter, double tolerance = 0.25) {
    std::vector<std::int64_t> ids;
    for (const auto& c : findPlantsByFootprint(kOrigin, garden, horizon, candidates, {}, std::nullopt, diameter, tolerance))
      ids.push_back(c.existing && c.existing->id ? 1000 + *c.existing->id : c.plant->id);
    return ids;
  }
};

TEST_F(Footprint, SizeWindowZoneWindowAndDuplicates) {
  const std::vector<FootprintCandidateInput> sizes = {catalogue(1, 3.0), catalogue(2, 5.0), catalogue(3, 5.1),
                                                      catalogue(4, 0), catalogue(1, 3.0)};
  EXPECT_EQ(found(FootprintHorizon::mature, sizes, 4.0), (std::vector<std::int64_t>{1, 2}));  // equal deviations
  EXPECT_EQ(found(FootprintHorizon::mature, {catalogue(5, 4.19), catalogue(6, 4.25)}, 4.0, 0.05),
            std::vector<std::int64_t>{5});
  EXPECT_TRUE(found(FootprintHorizon::mature, sizes, 0).empty());
  EXPECT_TRUE(found(FootprintHorizon::y10, sizes, 0).empty());
  EXPECT_EQ(found(FootprintHorizon::any, sizes, 0).size(), 4u);

  garden.hardinessZone = 7;
  const std::vector<FootprintCandidateInput> zones = {catalogue(1, 4, 8, 10), catalogue(2, 4, 9, 10),
                                                      catalogue(3, 4, 3, 6), catalogue(4, 4, 3, 5),
                                                      catalogue(5, 4, 8, 5)};
  // Zone 7 passes 8–10 (too cold: 1.5), 3–6 (too warm: 0.5) and the inverted 8–5 (no frost check).
  EXPECT_EQ(found(FootprintHorizon::mature, zones, 4.0), (std::vector<std::int64_t>{5, 3, 1}));
  EXPECT_EQ(found(FootprintHorizon::any, zones, 0).size(), 5u);  // no zone window for any

  // Two unplaced garden plants of one species stay two; one without id merges with its species.
  GardenPlant first = rules_test::plantAt(*catalogue(7, 4).plant, kOrigin, 1);
  GardenPlant second = first;
  second.id = 2;
  GardenPlant unsaved = first;
  unsaved.id = std::nullopt;
  EXPECT_EQ(found(FootprintHorizon::mature, {{first, first.plant}, {second, second.plant}, {unsaved, unsaved.plant},
                                             catalogue(7, 4)},
                  4.0),
            (std::vector<std::int64_t>{1001, 1002, 7}));
}

TEST_F(Footprint, GrowthHorizonsAndTheOrderOfResults) {
  Plant tree = rules_test::neutralSpecies(1, "Lime", "B", 8.0, 10.0);
  const double at10 = GrowthModel::estimatedWidthAtAge(10, tree);
  const auto result = findPlantsByFootprint(kOrigin, garden, FootprintHorizon::y10,
                                            std::vector<FootprintCandidateInput>{{std::nullopt, tree}}, {},
                                            std::nullopt, at10, 0.05);
  ASSERT_EQ(result.size(), 1u);
  EXPECT_EQ(result[0].widthM, at10);
  EXPECT_EQ(result[0].sizeDeviation, 0);

  // Score first, then the size deviation; the neighbours reach the suitability rules.
  Plant listed = rules_test::neutralSpecies(2, "Knotweed", "S", 4.0);
  listed.eu_invasive_listed = true;
  const std::vector<FootprintCandidateInput> candidates = {{std::nullopt, listed}, catalogue(3, 4.8), catalogue(4, 4.2)};
  const auto ranked = findPlantsByFootprint(kOrigin, garden, FootprintHorizon::mature, candidates, {}, std::nullopt, 4.0, 0.25);
  ASSERT_EQ(ranked.size(), 3u);
  EXPECT_EQ(ranked[0].plant->id, 4);
  EXPECT_EQ(ranked[1].plant->id, 3);
  EXPECT_EQ(ranked[2].plant->id, 2);
  const std::vector<SuitabilityNeighbor> close = {{offsetM(kOrigin, 1, 0), 2.0, "T", false, 2, "Hazel"}};
  const auto crowded = findPlantsByFootprint(kOrigin, garden, FootprintHorizon::mature,
                                             std::vector<FootprintCandidateInput>{catalogue(4, 4.2)}, close,
                                             std::nullopt, 4.0, 0.25);
  EXPECT_EQ(crowded[0].suitabilityResult.worst()->cause, SuitabilityCause::crowding);
}

TEST(FootprintRing, DiameterOfADrawnRing) {
  EXPECT_EQ(footprintDiameterFromRing(kOrigin, {}), 0);
  for (double radius : {0.4, 2.15}) {
    std::vector<LatLng> ring;
    for (int i = 0; i < 8; ++i) {
      const double a = i * 3.14159265358979323846 / 4;
      ring.push_back(offsetM(kOrigin, radius * std::cos(a), radius * std::sin(a)));
    }
    EXPECT_NEAR(footprintDiameterFromRing(kOrigin, ring), 2 * radius, 0.02) << radius;
  }
}

}  // namespace
}  // namespace grv
