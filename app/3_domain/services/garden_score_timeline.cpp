#include "app/3_domain/services/garden_score_timeline.h"

#include <algorithm>
#include <cmath>

#include "app/3_domain/services/contest_scorer.h"

namespace grv {

namespace {

constexpr const char* kTimelineHorizons[] = {"0", "5", "10", "20"};

double timelineNumber(const Json* map, std::string_view key) {
  if (!map || !map->is_object()) return 0;
  const Json* v = field(*map, key);
  return v && v->is_number() ? v->get<double>() : 0;
}

}  // namespace

GardenScoreTimeline gardenScoreTimeline(const ContestScore& score, const ScoreWeightMap& weights) {
  const Json* totals = field(score.details, "horizons");
  const Json* byHorizon = field(score.details, "horizon_categories");
  if (!totals || !totals->is_object() || !byHorizon || !byHorizon->is_object()) return {};

  struct Ranked {
    std::string_view key;
    double product;
  };
  std::vector<Ranked> order;
  for (std::string_view key : kScoreCategories)
    order.push_back({key, scoreValueOf(weights, key) * scoreValueOf(score.categories, key)});
  // A product that is not a number ranks last.
  std::stable_sort(order.begin(), order.end(), [](const Ranked& a, const Ranked& b) {
    const double pa = std::isnan(a.product) ? -INFINITY : a.product;
    const double pb = std::isnan(b.product) ? -INFINITY : b.product;
    return pa > pb;
  });

  GardenScoreTimeline timeline;
  for (const char* h : kTimelineHorizons) timeline.horizonTotals.push_back(timelineNumber(totals, h));
  for (const Ranked& r : order) {
    GardenScoreTimelineRow row;
    row.category = std::string(r.key);
    for (std::size_t i = 0; i < 4; ++i) row.values[i] = timelineNumber(field(*byHorizon, kTimelineHorizons[i]), r.key);
    timeline.rows.push_back(std::move(row));
  }
  return timeline;
}

}  // namespace grv
