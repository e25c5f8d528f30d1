#include <gtest/gtest.h>

#include "app/3_domain/entities/garden.h"
#include "app/3_domain/entities/garden_story.h"
#include "app/3_domain/services/contest_scorer.h"
#include "app/3_domain/services/garden_score_timeline.h"
#include "app/3_domain/services/garden_score_weights.h"
#include "json_text_support.h"

namespace grv {
namespace {

ScorePointsMap pointsOf(std::initializer_list<int> sevenInOrder) {
  ScorePointsMap out;
  auto it = sevenInOrder.begin();
  for (std::string_view key : kScoreCategories) out[std::string(key)] = *it++;
  return out;
}

GardenVision visionRating(std::int64_t selfSufficiency, std::int64_t sales) {
  GardenVision v;
  v.selfSufficiency = selfSufficiency;
  v.sales = sales;
  v.autarky = v.creativity = v.wellness = v.therapy = v.events = v.movement = v.learning = 0;
  return v;
}

TEST(GardenScoreWeights, PointsFromWeights) {
  struct Case {
    const char* name;
    ScoreWeightMap weights;
    ScorePointsMap points;
  };
  const Case cases[] = {
      {"defaults", defaultScoreWeights(), pointsOf({5, 5, 3, 2, 4, 4, 4})},
      {"all zero", {{"harvest", 0}, {"effort", 0}}, pointsOf({3, 3, 3, 3, 3, 3, 3})},
      {"empty", {}, pointsOf({3, 3, 3, 3, 3, 3, 3})},
      {"one heavy, one missing", {{"effort", 0.9}, {"harvest", 0.1}}, pointsOf({1, 1, 1, 1, 1, 5, 1})},
  };
  for (const Case& c : cases) EXPECT_EQ(gardenScoreWeightPointsFromWeights(c.weights), c.points) << c.name;
  EXPECT_EQ((GardenScoreWeights{defaultScoreWeights(), GardenScoreWeightSource::fallback}.points()),
            pointsOf({5, 5, 3, 2, 4, 4, 4}));
}

TEST(GardenScoreWeights, SiteDataKeepsOtherEntries) {
  const Json values = J(R"({"values": {"heat_sum": 2900}})");
  auto saved = gardenSiteDataWithScoreWeightPoints(values, ScorePointsMap{{"harvest", 7}, {"calendar", 0}});
  EXPECT_EQ(saved, J(R"({"values": {"heat_sum": 2900}, "score_weight_points": {"harvest": 5, "calendar": 1}})"));
  EXPECT_EQ(gardenSiteDataWithScoreWeightPoints(J(R"({"score_weight_points": {"harvest": 2}})"), std::nullopt),
            std::nullopt);  // reset leaves nothing
  EXPECT_EQ(gardenSiteDataWithScoreWeightPoints(values, ScorePointsMap{}), values);
  EXPECT_EQ(gardenSiteDataWithScoreWeightPoints(std::nullopt, ScorePointsMap{{"beauty", 4}}),
            J(R"({"score_weight_points": {}})"));  // only unknown keys: an empty map is stored
}

TEST(GardenScoreWeights, ResolutionOrder) {
  Garden custom;
  custom.gardenType = GardenType::snack;
  custom.siteData = J(R"({"score_weight_points": {"harvest": 5, "effort": 7.4, "medicine": "3"}})");
  GardenScoreWeights w = resolveGardenScoreWeights(custom, visionRating(4, 2));
  EXPECT_EQ(w.source, GardenScoreWeightSource::custom);
  EXPECT_EQ(scoreValueOf(w.weights, "harvest"), 0.5);
  EXPECT_EQ(scoreValueOf(w.weights, "effort"), 0.5);
  EXPECT_EQ(scoreValueOf(w.weights, "medicine"), 0);

  Garden texts = custom;
  texts.siteData = J(R"({"score_weight_points": {"harvest": "5", "effort": null}})");
  w = resolveGardenScoreWeights(texts, visionRating(4, 2));
  EXPECT_EQ(w.source, GardenScoreWeightSource::vision);
  EXPECT_NEAR(scoreValueOf(w.weights, "harvest"), 4.0 / 6, 1e-12);
  EXPECT_NEAR(scoreValueOf(w.weights, "effort"), 2.0 / 6, 1e-12);
  EXPECT_EQ(scoreValueOf(w.weights, "diversity"), 0);

  w = resolveGardenScoreWeights(texts, std::nullopt);
  EXPECT_EQ(w.source, GardenScoreWeightSource::gardenType);
  EXPECT_EQ(w.weights, (ScoreWeightMap{{"nectar_pollen", 0.1}, {"harvest", 0.3}, {"medicine", 0.05},
                                       {"other_use", 0.05}, {"calendar", 0.2}, {"effort", 0.2}, {"diversity", 0.1}}));
  for (GardenType type : {GardenType::winter, GardenType::indoor}) {
    EXPECT_EQ(gardenScoreWeightsForType(type),
              (ScoreWeightMap{{"nectar_pollen", 0.03}, {"harvest", 0.3}, {"medicine", 0.1}, {"other_use", 0.02},
                              {"calendar", 0.25}, {"effort", 0.2}, {"diversity", 0.1}}));
  }
  EXPECT_EQ(gardenScoreWeightsForType(std::nullopt), std::nullopt);
  EXPECT_EQ(resolveGardenScoreWeights(texts, visionRating(0, 0)).weights, defaultScoreWeights());
  EXPECT_EQ(normalizeGardenScoreWeights({{"harvest", -1}}), defaultScoreWeights());
  EXPECT_EQ(GardenScoreWeightSourceX::labelKey(GardenScoreWeightSource::gardenType), "tGSCORE_SOURCE_TYPE");
  EXPECT_EQ(GardenScoreWeightSourceX::toString(GardenScoreWeightSource::gardenType),
            "GardenScoreWeightSource.gardenType");
  // Every type has a row that sums to 1.
  for (GardenType type : kAllGardenTypes) {
    double sum = 0;
    const auto row = gardenScoreWeightsForType(type);
    for (const auto& [key, v] : *row) sum += v;
    EXPECT_NEAR(sum, 1.0, 1e-9) << toCode(type);
  }
}

TEST(GardenScoreTimeline, RowsByWeightTimesScore) {
  ContestScore score;
  score.details = J(R"({"horizons": {"0": 10, "5": 20, "10": 30},
                        "horizon_categories": {"0": {"harvest": 1, "effort": 2}, "5": {"harvest": 3},
                                               "10": "broken", "20": {"effort": 9}}})");
  score.categories = {{"harvest", 50}, {"effort", 50}, {"diversity", 400}};
  const ScoreWeightMap weights{{"harvest", 0.3}, {"effort", 0.3}, {"diversity", 0.01}};
  const GardenScoreTimeline t = gardenScoreTimeline(score, weights);
  EXPECT_EQ(t.horizonTotals, (std::vector<double>{10, 20, 30, 0}));
  ASSERT_EQ(t.rows.size(), 7u);
  EXPECT_EQ(t.rows[0].category, "harvest");  // 15 = 15, category order decides
  EXPECT_EQ(t.rows[1].category, "effort");
  EXPECT_EQ(t.rows[2].category, "diversity");
  EXPECT_EQ(t.rows[3].category, "nectar_pollen");
  EXPECT_EQ(t.rows[0].values, (std::array<double, 4>{1, 3, 0, 0}));
  EXPECT_EQ(t.rows[1].values, (std::array<double, 4>{2, 0, 0, 9}));

  score.details.erase("horizon_categories");
  EXPECT_TRUE(gardenScoreTimeline(score, weights).isEmpty());
  EXPECT_TRUE(gardenScoreTimeline(score, weights).horizonTotals.empty());
}

}  // namespace
}  // namespace grv
