// Bad input never breaks the score, yield, contest and strategy rules: numbers that are not
// numbers, infinities, negative sizes, empty and malformed texts each give the documented
// default; and the rules that read the year follow the clock.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <set>

#include "app/3_domain/entities/design_contest.h"
#include "app/3_domain/entities/garden.h"
#include "app/3_domain/entities/garden_story.h"
#include "app/3_domain/entities/note.h"
#include "app/3_domain/fixed_clock_support.h"
#include "app/3_domain/services/contest_garden_adapter.h"
#include "app/3_domain/services/garden_biodiversity.h"
#include "app/3_domain/services/garden_future_projection.h"
#include "app/3_domain/services/garden_planning_baseline.h"
#include "app/3_domain/services/garden_score_timeline.h"
#include "app/3_domain/services/garden_score_weights.h"
#include "app/3_domain/services/garden_strategy_context.h"
#include "app/3_domain/services/garden_strategy_readiness.h"
#include "app/3_domain/services/public_garden_stats.h"
#include "app/3_domain/services/site_yield_simulation.h"
#include "app/3_domain/services/yield_projection.h"
#include "garden_rules_support.h"
#include "json_text_support.h"

namespace grv {
namespace {

constexpr double kBadNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kBadInf = std::numeric_limits<double>::infinity();
constexpr std::int64_t kBadBig = std::numeric_limits<std::int64_t>::max();

// A species whose numbers are unusable and whose texts are malformed.
Plant unusableSpecies() {
  Plant p(7, "", "\xff\xfe broken");
  p.width = kBadNaN;
  p.height = -kBadInf;
  p.growrate = std::numeric_limits<std::int64_t>::min();
  p.age_max = -5;
  p.fruits_after_years = -3;
  p.nectar = kBadBig;
  p.pollen = -9;
  p.wild_bee_species = -4;
  p.growtype = "\xe2\x96";
  p.category = "";
  p.harvest_ton_per_ha = "1e999";
  p.harvest_level1 = kBadNaN;
  p.harvest_level2 = kBadInf;
  p.cal_per_g = "nan";
  p.carbohydrates = ",,";
  p.blossom_months = "-,.,-.-";
  p.harvestmonth_fruit = "99999999999999999999.1-3";
  p.medicine_use = "[[\"";
  p.specificuse = "\xff,\"\"";
  p.poison_parts = "99999999999999999999";
  p.staple_crop = "\xff";
  p.productive_period_years = "\xff-";
  p.blossom_color = "\xff\xfe";
  p.edibility_rating_zd = kBadNaN;
  p.medicine_rating_zd = kBadInf;
  p.price_per_kg = -kBadInf;
  return p;
}

GardenPlant unusablePlant(std::optional<std::int64_t> id) {
  GardenPlant gp = rules_test::plantAt(unusableSpecies(), rules_test::kOrigin, id);
  gp.diameter = kBadNaN;
  gp.height = -kBadInf;
  gp.maxWidth = kBadInf;
  gp.maxHeight = kBadNaN;
  gp.hedgeLength = kBadInf;
  gp.isHedge = true;
  gp.copies = -3;
  gp.germYear = std::numeric_limits<std::int64_t>::min() / 2;
  gp.careMinutes = -1;
  gp.harvestPricePerKg = kBadNaN;
  return gp;
}

Garden unusableGarden() {
  Garden g;
  g.id = 1;
  g.size = -40;
  g.phValue = kBadNaN;
  g.hardinessZone = kBadBig;
  g.siteData = J(R"({"values": [1, 2], "score_weight_points": {"harvest": 1e308, "effort": -1e308, "calendar": "x"}})");
  g.geoData = J(R"({"coordinates": [[["a", 1], [1], [null, null], [1e308, -1e308]]]})");
  g.gardenPlants = {unusablePlant(1), unusablePlant(std::nullopt), unusablePlant(1)};
  g.gardenPlants[1].plantStatus = PlantStatus::idea;
  g.gardenPlants[1].futureEvent = std::numeric_limits<std::int64_t>::min();
  return g;
}

bool finiteAtLeast0(double v) { return std::isfinite(v) && v >= 0; }

bool allFinite(const Json& value) {
  if (value.is_number()) return std::isfinite(value.get<double>());
  if (value.is_structured()) {
    for (const Json& v : value)
      if (!allFinite(v)) return false;
  }
  return true;
}

TEST(ScoresAndYieldsDataSafety, BadNumbersAndTextsGiveTheDocumentedDefaults) {
  grv::testing::FixedClock clock(DateTime::local(2030, 5, 1));
  const Garden garden = unusableGarden();
  const GardenPlant plant = unusablePlant(1);
  ContestPlantRow oddRow = contestRowFromGardenPlant(plant);
  ContestPlantRow nanRow = oddRow;
  nanRow.widthM = kBadNaN;
  nanRow.lat = kBadNaN;
  nanRow.lng = kBadInf;
  nanRow.alternationYears = kBadNaN;
  nanRow.carbsPct = kBadInf;
  nanRow.calPerG = kBadNaN;
  nanRow.copies = 1'000'000'000'000;

  struct Case {
    const char* rule;
    std::function<bool()> holds;
  };
  const Case cases[] = {
      // contest plant rules
      {"seasons and points of malformed texts are empty",
       [] {
         return contestSeasonsOf(std::string("-,.,-.-")).empty() &&
                contestSeasonsOf(std::string("99999999999999999999, 4.99999999999999999999")) == std::set<int>{4} &&
                contestSeasonsOf(std::string("\xff-\xfe")).empty() && !contestThirdsPoint(".") &&
                !contestThirdsPoint("-") && !contestNumberOf(std::string("nan")) &&
                !contestNumberOf(std::string("1e999")) && !contestNumberOf(std::string("0x10"));
       }},
      {"the row of an unusable plant holds finite numbers",
       [&] {
         return oddRow.widthM == 0 && oddRow.heightM == 0 && !oddRow.hedgeLength && oddRow.edibility == 0 &&
                oddRow.medicine == 0 && oddRow.pricePerKg == 0 && oddRow.calPerG == 0 && !oddRow.harvestTonPerHa &&
                oddRow.poisonLevel == 0 && !oddRow.stapleCrop && oddRow.medicineUses.size() == 1 &&
                oddRow.harvestLevels[0] == std::nullopt && oddRow.harvestLevels[1] == std::nullopt &&
                allFinite(oddRow.toJson());
       }},
      {"harvest, footprint, maturity and cost of odd rows",
       [&] {
         return contestHarvestKg(nanRow, 10, kBadNaN) == 0 && finiteAtLeast0(contestFootprint(nanRow)) &&
                contestMaturity(nanRow, -kBadBig) == 0 && contestMaturity(nanRow, kBadBig) == 1 &&
                contestPlantCost(oddRow) == 0 && finiteAtLeast0(contestPlantCost(nanRow)) &&
                !contestBaseColor(std::string(" ")) && contestLayerRank(nanRow) == 5;
       }},
      {"a score of odd rows, areas, budgets and missions stays finite and not negative",
       [&] {
         ContestScoreInput in;
         in.gardenAreaM2 = kBadNaN;
         in.budget = kBadNaN;
         in.hardinessZone = kBadBig;
         in.rows = {oddRow, nanRow, nanRow};
         in.weights = ScoreWeightMap{{"harvest", kBadInf}, {"effort", kBadNaN}};
         in.missions = {J(R"({"type": "layers_used", "layers": "A"})"), J(R"({"type": "min_species", "min": "x"})"),
                        J(R"({"type": "budget_left_share", "bonus": 1e300})"), J("[1]"), J(R"({"type": 5})")};
         in.includeNow = true;
         const ContestScore s = scoreContest(in);
         return finiteAtLeast0(s.total) && s.details["area_m2"] == 50.0 && s.missions.size() == 3 &&
                s.missions[2].bonus == 0 && allFinite(s.toBreakdown()["categories"]);
       }},
      {"garden area and region of malformed outlines",
       [&] {
         DesignContest contest;
         contest.catalogFilter = J(R"({"exclude_growtypes": [null, 3], "only_categories": [{}]})");
         return contestGardenArea(garden) == 0 && !contestSiteRegion(garden) &&
                !contestRegionOfSite(kBadNaN, kBadInf) && !contestCatalogAllows(unusableSpecies(), contest) &&
                contestAgeNow(plant) > 0 && std::isfinite(contestBudgetSpent(garden.gardenPlants));
       }},
      // score weights, biodiversity, timeline
      {"weights and points of numbers that are not numbers",
       [&] {
         const ScoreWeightMap odd{{"harvest", kBadNaN}, {"effort", kBadInf}, {"calendar", -1}};
         const auto points = gardenScoreWeightPointsOf(garden);
         return normalizeGardenScoreWeights(odd) == defaultScoreWeights() &&
                gardenScoreWeightPointsFromWeights(odd).at("harvest") == 3 && points &&
                points->at("harvest") == 5 && points->at("effort") == 1 && !points->contains("calendar") &&
                resolveGardenScoreWeights(garden, std::nullopt).source == GardenScoreWeightSource::custom &&
                gardenSiteDataWithScoreWeightPoints(J("[1, 2]"), ScorePointsMap{{"harvest", -99}}) ==
                    J(R"({"score_weight_points": {"harvest": 1}})");
       }},
      {"biodiversity of unusable species and malformed phase texts",
       [&] {
         const GardenBiodiversity bio = computeGardenBiodiversity(std::vector<Plant>{unusableSpecies()});
         return bio.speciesCount == 1 && bio.maxWildBeeSpecies == 0 && !bio.topWildBeePlant &&
                bio.bloomByPhase == std::array<std::int64_t, 10>{} &&
                parseSeasonPhases(std::string("\xff;;..  -1 10 99999999999999999999")).empty();
       }},
      {"timelines of odd details",
       [&] {
         ContestScore score;
         score.details = J(R"({"horizons": {"0": "x", "5": null}, "horizon_categories": {"0": [1], "5": {"harvest": "7"}}})");
         score.categories = {{"harvest", kBadNaN}};
         const GardenScoreTimeline t = gardenScoreTimeline(score, {{"harvest", kBadInf}});
         return t.rows.size() == 7 && t.rows.back().category == "harvest" &&
                t.horizonTotals == std::vector<double>{0, 0, 0, 0};
       }},
      // projection, statistics, yields
      {"firewood and honey of unusable plants are 0",
       [&] { return estimatedFirewoodRmPerYear(plant) == 0 && estimatedHoneyKg(plant) == 0; }},
      {"a projection with unusable areas and plants stays finite",
       [&] {
         for (auto area : {std::optional<double>(kBadNaN), std::optional<double>(-5), std::optional<double>(kBadInf)}) {
           const GardenProjection p = projectGarden(garden, area);
           if (p.points.size() != 16 || p.areaM2) return false;
           for (const auto& point : p.points)
             if (!finiteAtLeast0(point.kcal) || !finiteAtLeast0(point.areaM2) || !finiteAtLeast0(point.honeyKg))
               return false;
         }
         return gardenAnalysisPlants(garden).size() == 2 && gardenWithoutPlanning(garden).gardenPlants.size() == 2;
       }},
      {"public statistics hold finite numbers only",
       [&] {
         const auto stats = buildPublicGardenStats(garden, kBadNaN, {{"harvest", kBadNaN}});
         return stats && allFinite(*stats);
       }},
      {"yield projections of unusable plants and year counts",
       [&] {
         const auto points = gardenPlantYieldProjection(plant, kBadBig, -7);
         const auto many = gardenPlantYieldProjection(plant, std::nullopt, std::numeric_limits<int>::max());
         const auto [kg, kcal] = modelYieldAt(plant, kBadBig, kBadNaN);
         return points.size() == 1 && many.size() == kMaxYieldProjectionYears + 1u && kg == 0 && kcal == 0 &&
                std::isfinite(projectedWidth(plant, -kBadBig, kBadBig)) && ageDeclineFactor(plant, kBadBig) == 1 &&
                gardenYieldProjection(garden).size() == 51;
       }},
      {"the site yield simulation of unusable plants",
       [&] {
         Garden placed = garden;
         placed.gardenPlants[0].geoData = rules_test::pointGeo(LatLng{kBadNaN, kBadInf});
         const SiteYieldResult r = simulateSiteYield(placed, true, -3);
         const SiteYieldResult s = simulateSiteYield(garden, true, 2);
         bool finite = true;
         for (const auto& [id, values] : s.vitality)
           for (double v : values) finite = finite && v >= 0 && v <= 1;
         return r.totals.size() == 1 && s.totals.size() == 3 && finite &&
                std::all_of(s.totals.begin(), s.totals.end(), [](const YieldPoint& p) { return finiteAtLeast0(p.kg); });
       }},
      // strategy
      {"the strategy context of unusable values holds no number that is not finite",
       [&] {
         Note odd;
         odd.title = "\xff";
         odd.note = std::string(699, 'a') + "\U0001F333\U0001F333";  // a character of two units does not fit
         GardenVision vision;
         vision.timeNow = kBadBig;
         vision.timeFuture = -kBadBig;
         const Json c = GardenStrategyContext::build(garden, garden.gardenPlants, {}, {odd}, vision, kBadNaN, -kBadInf,
                                                     kBadInf);
         return allFinite(c) && c["site"]["ph_value"].is_null() && c["site"]["sampled_values"] == Json::object() &&
                c["notes"][0]["text"] == std::string(699, 'a') + "\u2026" &&
                c["area_balance"]["plantable_area_m2"] == 0.0;
       }},
      {"the readiness check of unusable values",
       [&] {
         GardenVision vision;
         vision.vision = "\xff\xfe";
         const ReadinessReport r = GardenStrategyReadiness::check(ReadinessAreaFigures{kBadBig, -3, kBadNaN}, garden,
                                                                  garden.gardenPlants, {}, vision);
         bool ph = false, plantable = false, layers = false;
         for (const auto& item : r.items) {
           if (item.labelKey == "tGSR_PH") ph = item.value == "\u2014" && item.level == ReadinessLevel::warn;
           if (item.labelKey == "tGSR_PLANTABLE") plantable = true;
           if (item.labelKey == "tGSR_LAYERS") layers = item.hintKey == "tGSR_LAYERS_HINT_NONE";
         }
         return ph && !plantable && layers;
       }},
  };
  for (const Case& c : cases) EXPECT_TRUE(c.holds()) << c.rule;
}

TEST(ScoresAndYieldsDataSafety, OneGardenUnderTwoClocks) {
  // A flowering apple hedge of 10 m², planted in 2028, first fruit after 3 years.
  Plant apple = rules_test::neutralSpecies(1, "Apple", "B", 4.0, 5.0);
  apple.nectar = 4;
  apple.fruits_after_years = 3;
  apple.harvest_level1 = 8;
  apple.harvest_level2 = 8;
  GardenPlant hedge = rules_test::plantAt(apple, rules_test::kOrigin, 1);
  hedge.isHedge = true;
  hedge.hedgeLength = 10;
  hedge.diameter = 1;
  hedge.germYear = 2028;
  Garden g;
  g.gardenPlants = {hedge};
  {
    grv::testing::FixedClock clock(DateTime::local(2030, 1, 1));
    EXPECT_EQ(projectGarden(g).first().honeyKg, 0);  // age 2: no fruit yet
    EXPECT_EQ(gardenYieldProjection(g).front().year, 2030);
    EXPECT_EQ(gardenYieldProjection(g).front().kg, 0);
    EXPECT_EQ(contestAgeNow(hedge), 2);
  }
  {
    grv::testing::FixedClock clock(DateTime::local(2035, 12, 31));
    EXPECT_NEAR(projectGarden(g).first().honeyKg, 0.096, 1e-12);  // age 7: full
    EXPECT_EQ(gardenYieldProjection(g).front().year, 2035);
    EXPECT_EQ(gardenYieldProjection(g).front().kg, 8);
    EXPECT_EQ(contestAgeNow(hedge), 7);
  }
}

}  // namespace
}  // namespace grv
