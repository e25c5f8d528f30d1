#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "app/3_domain/services/contest_scorer.h"
#include "json_text_support.h"

namespace grv {
namespace {

constexpr double kScorerTestLat = 48.0;

// A bee plant (nectar and pollen 4) of 2 m width that is full grown at every horizon.
ContestPlantRow beeRow(std::int64_t id, std::string growtype = "P") {
  ContestPlantRow r;
  r.plantId = id;
  r.nameLatin = "Species " + std::to_string(id);
  r.growtype = std::move(growtype);
  r.widthM = 2;
  r.heightM = 1;
  r.growrate = 3;
  r.nectar = 4;
  r.pollen = 4;
  r.frostMin = 4;
  r.frostMax = 8;
  return r;
}

// A tree of 1 m width, 3 m tall, placed metres east of a fixed point.
ContestPlantRow placedTree(std::int64_t id, double eastM) {
  ContestPlantRow r = beeRow(id, "B");
  r.nameCommon = "Tree " + std::to_string(id);
  r.widthM = 1;
  r.heightM = 3;
  r.lat = kScorerTestLat;
  r.lng = 11.0 + eastM / (6371000.0 * std::numbers::pi / 180 * std::cos(kScorerTestLat * std::numbers::pi / 180));
  return r;
}

ContestScoreInput scorerInput(std::vector<ContestPlantRow> rows) {
  ContestScoreInput in;
  in.gardenAreaM2 = 50;
  in.budget = 1e12;
  in.rows = std::move(rows);
  return in;
}

double atTen(const ContestScore& s, const char* category) {
  return s.details["horizon_categories"]["10"][category].get<double>();
}

TEST(ContestScorer, EmptyAndSmallGardens) {
  ContestScoreInput in = scorerInput({});
  in.gardenAreaM2 = 30;
  const ContestScore s = scoreContest(in);
  EXPECT_EQ(s.total, 0);
  EXPECT_FALSE(s.invalid);
  EXPECT_EQ(s.details["area_m2"], 50.0);  // raised to at least 50 m²
  for (std::string_view key : kScoreCategories) EXPECT_EQ(scoreValueOf(s.categories, key), 0) << key;
  EXPECT_EQ(s.toBreakdown()["version"], 3);
  EXPECT_EQ(s.details["horizons"], J(R"({"5": 0.0, "10": 0.0, "20": 0.0})"));
}

TEST(ContestScorer, BudgetBoundary) {
  ContestPlantRow wild = beeRow(1, "B");  // a wild tree of growth rate 3: 10
  ContestScoreInput in = scorerInput({wild});
  in.budget = 10;
  ContestScore s = scoreContest(in);
  EXPECT_FALSE(s.invalid);
  EXPECT_GT(s.total, 0);
  EXPECT_EQ(s.budgetSpent, 10);
  in.budget = 9.99;
  s = scoreContest(in);
  EXPECT_TRUE(s.invalid);
  EXPECT_EQ(s.total, 0);
  EXPECT_GT(scoreValueOf(s.categories, "nectar_pollen"), 0);  // categories and details are still filled
}

TEST(ContestScorer, ClimateFactorsAndExclusions) {
  struct Case {
    std::int64_t zone, frostMin, frostMax;
    std::string growtype;
    bool staple;
    double nectarPollenAt10;  // π m² × factor / 50 m² × 1000
    std::int64_t excluded;
  };
  const Case cases[] = {
      {5, 5, 8, "P", false, 62.8, 0},   {5, 6, 8, "P", false, 47.1, 0},  // penalty 1: factor 0.75
      {9, 4, 6, "P", false, 39.3, 0},                                      // penalty 1.5: factor 0.625
      {5, 7, 8, "P", false, 0, 3},                                         // penalty 2: excluded, each copy counts
      {5, 7, 8, "PA", false, 62.8, 0},  {5, 7, 8, "P", true, 62.8, 0},     // never checked
      {5, 7, 8, "PAX", false, 0, 3},
  };
  for (const Case& c : cases) {
    ContestPlantRow r = beeRow(1, c.growtype);
    r.frostMin = c.frostMin;
    r.frostMax = c.frostMax;
    r.stapleCrop = c.staple;
    r.copies = c.excluded ? 3 : 1;
    ContestScoreInput in = scorerInput({r});
    in.hardinessZone = c.zone;
    in.applyPenalties = true;
    const ContestScore s = scoreContest(in);
    const std::string label = std::to_string(c.zone) + "/" + std::to_string(c.frostMin) + c.growtype;
    if (c.excluded == 0) {
      EXPECT_EQ(atTen(s, "nectar_pollen"), c.nectarPollenAt10) << label;
    } else {
      EXPECT_EQ(atTen(s, "nectar_pollen"), 0) << label;
    }
    EXPECT_EQ(s.details["climate_excluded"], c.excluded) << label;
    EXPECT_EQ(s.penalties, 15.0 * static_cast<double>(c.excluded)) << label;
  }
}

TEST(ContestScorer, SpacingCollisionsAndTightPairs) {
  struct Case {
    double apartM;
    std::int64_t collisions, tight;
  };
  const Case cases[] = {{0.4, 1, 0}, {0.5, 0, 1}, {0.85, 0, 0}};
  for (const Case& c : cases) {
    ContestScoreInput in = scorerInput({placedTree(1, 0), placedTree(2, c.apartM)});
    in.applyPenalties = true;
    const ContestScore s = scoreContest(in);
    EXPECT_EQ(s.details["collisions"], c.collisions) << c.apartM;
    EXPECT_EQ(s.details["tight_pairs"], c.tight) << c.apartM;
    EXPECT_EQ(s.penalties, 5.0 * static_cast<double>(c.collisions)) << c.apartM;
    // A collision shrinks both effective areas to 2/3: π/4 m² each, over 50 m².
    const double expected = std::round(2 * std::numbers::pi / 4 * (c.collisions ? 2.0 / 3 : 1.0) / 50 * 10000) / 10;
    EXPECT_EQ(atTen(s, "nectar_pollen"), expected) << c.apartM;
  }
  ContestScore s = scoreContest(scorerInput({placedTree(1, 0), placedTree(2, 0.4)}));
  EXPECT_EQ(s.details["collision_names"], J(R"([["Tree 1", "Tree 2"]])"));

  // A layer-rank difference of 3 or more never interacts; neither does a tree under 2 m.
  ContestPlantRow low = placedTree(2, 0.1);
  low.layer = "D";
  EXPECT_EQ(scoreContest(scorerInput({placedTree(1, 0), low})).details["collisions"], 0);
  low.layer = "C";
  EXPECT_EQ(scoreContest(scorerInput({placedTree(1, 0), low})).details["collisions"], 1);
  ContestPlantRow small = placedTree(2, 0.1);
  small.heightM = 1.9;
  EXPECT_EQ(scoreContest(scorerInput({placedTree(1, 0), small})).details["collisions"], 0);
}

TEST(ContestScorer, PenaltiesAreCappedAndShownWhenNotApplied) {
  ContestPlantRow misfit = beeRow(1);
  misfit.frostMin = 9;
  misfit.copies = 30;
  ContestScoreInput in = scorerInput({misfit, beeRow(2)});
  in.hardinessZone = 5;
  in.applyPenalties = true;
  ContestScore s = scoreContest(in);
  EXPECT_EQ(s.penalties, 400);
  EXPECT_EQ(s.details["penalty_capped"], true);
  EXPECT_EQ(s.details["climate_excluded_names"], J(R"(["Species 1"])"));
  EXPECT_EQ(s.details["climate_excluded_groups"], J(R"({"woody": [], "climber": [], "herbaceous": ["Species 1"]})"));
  in.applyPenalties = false;
  s = scoreContest(in);
  EXPECT_EQ(s.penalties, 0);
  EXPECT_EQ(s.details["penalty_climate"], 450.0);
  EXPECT_EQ(s.details["penalty_capped"], false);
  EXPECT_GT(s.total, 0);
}

TEST(ContestScorer, PoisonousSpeciesCostTenPointsEach) {
  ContestPlantRow yew = beeRow(1);
  yew.nameCommon = "Yew";
  yew.poisonLevel = 3;
  ContestPlantRow foxglove = beeRow(2);
  foxglove.nameCommon = "foxglove";
  foxglove.poisonLevel = 2;
  ContestPlantRow alder = beeRow(3);
  alder.nameCommon = "Alder";
  alder.poisonLevel = 2;
  ContestScoreInput in = scorerInput({yew, foxglove, alder});
  in.penalizePoison = true;
  in.applyPenalties = true;
  const ContestScore s = scoreContest(in);
  EXPECT_EQ(s.penalties, 30);
  EXPECT_EQ(s.details["poison_level2_names"], J(R"(["Alder", "foxglove"])"));
  EXPECT_EQ(s.details["poison_level3_names"], J(R"(["Yew"])"));
}

TEST(ContestScorer, Missions) {
  ContestPlantRow a = beeRow(1);
  a.layer = "A";
  a.blossomMonths = "4";
  a.edibleParts = "Fruit, Leaves";
  ContestScoreInput in = scorerInput({a});
  in.budget = 100;
  in.missions = {J(R"({"type": "layers_used", "layers": ["a", "A"], "bonus": 10, "title": "Layers"})"),
                 J(R"({"type": "layers_used", "layers": [], "bonus": 5})"),
                 J(R"({"type": "layers_used", "bonus": 5})"),
                 J(R"({"type": "mystery", "bonus": 50})"),
                 J(R"({"type": "min_species", "bonus": 7.9})"),
                 J(R"({"type": "season_coverage", "bonus": 1})"),
                 J(R"({"type": "species_edible_part", "part": "LEAVES", "bonus": 2})"),
                 J(R"({"type": "species_edible_part", "part": "", "bonus": 2})"),
                 J(R"({"type": "budget_left_share", "min_share": 0.97, "bonus": 3})")};
  const ContestScore s = scoreContest(in);
  ASSERT_EQ(s.missions.size(), 8u);  // the unknown type yields nothing
  EXPECT_EQ(s.missions[0], (ContestMissionResult{"layers_used", "Layers", true, 10, 2}));
  EXPECT_EQ(s.missions[1], (ContestMissionResult{"layers_used", "layers_used", false, 5, 0}));
  EXPECT_FALSE(s.missions[2].done);
  EXPECT_EQ(s.missions[3], (ContestMissionResult{"min_species", "min_species", true, 7, 1}));
  EXPECT_TRUE(s.missions[4].done);
  EXPECT_EQ(s.missions[5].value, 1);
  EXPECT_TRUE(s.missions[5].done);
  EXPECT_FALSE(s.missions[6].done);
  EXPECT_EQ(s.missions[7].value, 0.96);  // a perennial of growth rate 3 costs 4
  EXPECT_FALSE(s.missions[7].done);
  EXPECT_EQ(s.missionBonus, 10 + 7 + 1 + 2);
  const double weighted = [&] {
    double sum = 0;
    for (std::string_view key : kScoreCategories)
      sum += scoreValueOf(defaultScoreWeights(), key) * scoreValueOf(s.categories, key);
    return sum;
  }();
  EXPECT_EQ(s.total, std::round((weighted + 20) * 10) / 10);
}

TEST(ContestScorer, PlacedOnlyStatusesAndTheHorizonNow) {
  ContestPlantRow placed = placedTree(1, 0);
  ContestPlantRow loose = beeRow(2);
  ContestPlantRow dead = beeRow(3);
  dead.status = "dead";
  ContestPlantRow potted = beeRow(4);
  potted.status = "inpot";
  ContestPlantRow idea = beeRow(5);
  idea.status = "idea";
  idea.ageNow = -1;
  ContestScoreInput in = scorerInput({placed, loose, dead, potted, idea});
  in.placedOnly = true;
  ContestScore s = scoreContest(in);
  EXPECT_EQ(s.plantCount, 5);
  EXPECT_EQ(s.budgetSpent, 10 + 4 * 4);
  EXPECT_EQ(s.details["unplaced_plants"], 2);  // the loose plant and the idea; dead and potted do not count
  EXPECT_EQ(s.speciesCount, 1);

  in.placedOnly = false;
  in.includeNow = true;
  in.rows[0].ageNow = 10;
  in.rows[1].ageNow = 10;
  s = scoreContest(in);
  EXPECT_EQ(s.speciesCount, 3);  // placed, loose and the idea at 10 years
  EXPECT_EQ(s.details["horizons"].begin().key(), "0");
  const double now = s.details["horizon_categories"]["0"]["nectar_pollen"].get<double>();
  EXPECT_EQ(now, std::round((std::numbers::pi / 4 + std::numbers::pi) / 50 * 10000) / 10);  // without the idea
  EXPECT_EQ(atTen(s, "nectar_pollen"), std::round((std::numbers::pi / 4 + 2 * std::numbers::pi) / 50 * 10000) / 10);
}

}  // namespace
}  // namespace grv
