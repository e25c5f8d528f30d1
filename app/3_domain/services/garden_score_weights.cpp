#include "app/3_domain/services/garden_score_weights.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>
#include <utility>

#include "app/3_domain/entities/garden.h"
#include "app/3_domain/entities/garden_story.h"
#include "app/3_domain/services/safe_num.h"

namespace grv {

namespace {

// One row of the type table: the weights in category order.
using ScoreWeightRow = std::array<double, 7>;

ScoreWeightMap scoreWeightsFromRow(const ScoreWeightRow& row) {
  ScoreWeightMap out;
  for (std::size_t i = 0; i < kScoreCategories.size(); ++i) out[std::string(kScoreCategories[i])] = row[i];
  return out;
}

ScoreWeightRow scoreWeightRowOf(GardenType type) {
  switch (type) {
    case GardenType::private_: return {0.1, 0.15, 0.1, 0.05, 0.15, 0.3, 0.15};
    case GardenType::snack: return {0.1, 0.3, 0.05, 0.05, 0.2, 0.2, 0.1};
    case GardenType::market:
    case GardenType::nursery: return {0.05, 0.35, 0.03, 0.02, 0.15, 0.3, 0.1};
    case GardenType::orchard: return {0.2, 0.3, 0.03, 0.02, 0.15, 0.15, 0.15};
    case GardenType::forestgarden:
    case GardenType::woods:
    case GardenType::agroforest: return {0.15, 0.2, 0.05, 0.15, 0.05, 0.15, 0.25};
    case GardenType::herbal: return {0.2, 0.1, 0.35, 0.02, 0.15, 0.03, 0.15};
    case GardenType::open:
    case GardenType::public_:
    case GardenType::community: return {0.25, 0.1, 0.03, 0.02, 0.2, 0.15, 0.25};
    case GardenType::front: return {0.25, 0.05, 0.03, 0.02, 0.25, 0.2, 0.2};
    case GardenType::extensive: return {0.2, 0.03, 0.01, 0.01, 0.1, 0.4, 0.25};
    case GardenType::winter:
    case GardenType::indoor: break;
  }
  return {0.03, 0.3, 0.1, 0.02, 0.25, 0.2, 0.1};
}

// The categories each vision goal feeds, in the order the goals are added.
struct ScoreVisionGoalFeed {
  std::string_view goal;
  std::array<std::string_view, 2> categories;
  std::size_t count;
};
constexpr ScoreVisionGoalFeed kScoreVisionGoalFeeds[] = {
    {"self_sufficiency", {"harvest", "effort"}, 2}, {"autarky", {"harvest", "effort"}, 2},
    {"creativity", {"diversity", "calendar"}, 2},   {"wellness", {"medicine", "nectar_pollen"}, 2},
    {"therapy", {"medicine", "nectar_pollen"}, 2},  {"events", {"other_use", ""}, 1},
    {"sales", {"harvest", ""}, 1},                  {"movement", {"other_use", ""}, 1},
    {"learning", {"diversity", "calendar"}, 2}};

// Rounded and clamped to 1..5; not a number gives 1.
int scoreWeightClampPoints(double value) { return static_cast<int>(safe_num::clamp(std::round(value), 1.0, 5.0)); }

}  // namespace

std::string GardenScoreWeightSourceX::toString(GardenScoreWeightSource source) {
  switch (source) {
    case GardenScoreWeightSource::custom: return "GardenScoreWeightSource.custom";
    case GardenScoreWeightSource::vision: return "GardenScoreWeightSource.vision";
    case GardenScoreWeightSource::gardenType: return "GardenScoreWeightSource.gardenType";
    case GardenScoreWeightSource::fallback: break;
  }
  return "GardenScoreWeightSource.fallback";
}

std::string GardenScoreWeightSourceX::labelKey(GardenScoreWeightSource source) {
  switch (source) {
    case GardenScoreWeightSource::custom: return "tGSCORE_SOURCE_CUSTOM";
    case GardenScoreWeightSource::vision: return "tGSCORE_SOURCE_VISION";
    case GardenScoreWeightSource::gardenType: return "tGSCORE_SOURCE_TYPE";
    case GardenScoreWeightSource::fallback: break;
  }
  return "tGSCORE_SOURCE_DEFAULT";
}

ScorePointsMap GardenScoreWeights::points() const { return gardenScoreWeightPointsFromWeights(weights); }

std::optional<ScoreWeightMap> gardenScoreWeightsForType(std::optional<GardenType> type) {
  if (!type) return std::nullopt;
  return scoreWeightsFromRow(scoreWeightRowOf(*type));
}

ScoreWeightMap normalizeGardenScoreWeights(const ScoreWeightMap& weights) {
  ScoreWeightRow values{};
  double sum = 0;
  for (std::size_t i = 0; i < kScoreCategories.size(); ++i) {
    const double v = scoreValueOf(weights, kScoreCategories[i]);
    values[i] = std::isfinite(v) && v > 0 ? v : 0.0;
    sum += values[i];
  }
  if (!(sum > 0) || !std::isfinite(sum)) return defaultScoreWeights();
  for (double& v : values) v /= sum;
  return scoreWeightsFromRow(values);
}

ScoreWeightMap gardenScoreWeightsFromVision(const GardenVision& vision) {
  const auto ratings = vision.weights();
  ScoreWeightMap sums;
  for (std::string_view key : kScoreCategories) sums[std::string(key)] = 0;
  for (const ScoreVisionGoalFeed& feed : kScoreVisionGoalFeeds) {
    const auto it = std::find_if(ratings.begin(), ratings.end(), [&](const auto& r) { return r.first == feed.goal; });
    if (it == ratings.end()) continue;
    const double share = static_cast<double>(it->second) / static_cast<double>(feed.count);
    for (std::size_t i = 0; i < feed.count; ++i) sums[std::string(feed.categories[i])] += share;
  }
  return normalizeGardenScoreWeights(sums);
}

std::optional<ScorePointsMap> gardenScoreWeightPointsOf(const Garden& garden) {
  if (!garden.siteData) return std::nullopt;
  const Json* stored = field(*garden.siteData, "score_weight_points");
  if (!stored || !stored->is_object()) return std::nullopt;
  ScorePointsMap points;
  for (std::string_view key : kScoreCategories) {
    const Json* value = field(*stored, key);
    if (!value || !value->is_number()) continue;
    const double v = value->get<double>();
    if (!std::isfinite(v)) continue;
    points[std::string(key)] = scoreWeightClampPoints(v);
  }
  if (points.empty()) return std::nullopt;
  return points;
}

GardenScoreWeights resolveGardenScoreWeights(const Garden& garden, const std::optional<GardenVision>& vision) {
  if (const auto points = gardenScoreWeightPointsOf(garden)) {
    ScoreWeightMap asWeights;
    for (const auto& [key, p] : *points) asWeights[key] = p;
    return {normalizeGardenScoreWeights(asWeights), GardenScoreWeightSource::custom};
  }
  if (vision) return {gardenScoreWeightsFromVision(*vision), GardenScoreWeightSource::vision};
  if (auto row = gardenScoreWeightsForType(garden.gardenType))
    return {std::move(*row), GardenScoreWeightSource::gardenType};
  return {defaultScoreWeights(), GardenScoreWeightSource::fallback};
}

ScorePointsMap gardenScoreWeightPointsFromWeights(const ScoreWeightMap& weights) {
  double largest = 0;
  for (std::string_view key : kScoreCategories) {
    const double w = scoreValueOf(weights, key);
    if (w > largest) largest = w;  // a NaN never becomes the largest
  }
  ScorePointsMap points;
  for (std::string_view key : kScoreCategories) {
    const double w = scoreValueOf(weights, key);
    points[std::string(key)] = largest > 0 && std::isfinite(largest) ? scoreWeightClampPoints(w / largest * 4 + 1) : 3;
  }
  return points;
}

std::optional<Json> gardenSiteDataWithScoreWeightPoints(const std::optional<Json>& siteData,
                                                        const std::optional<ScorePointsMap>& points) {
  Json out = siteData && siteData->is_object() ? *siteData : Json::object();
  if (!points || points->empty()) {
    out.erase("score_weight_points");
  } else {
    Json stored = Json::object();
    for (std::string_view key : kScoreCategories) {
      const auto it = points->find(std::string(key));
      if (it != points->end()) stored[std::string(key)] = std::clamp(it->second, 1, 5);
    }
    out["score_weight_points"] = std::move(stored);
  }
  if (out.empty()) return std::nullopt;
  return out;
}

}  // namespace grv
