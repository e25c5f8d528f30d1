#pragma once
// A garden score over the years: the total at 0, 5, 10 and 20 years and one row per category
// with its score at those horizons, the categories that weigh most first.
#include <array>
#include <string>
#include <vector>

#include "app/3_domain/services/score_categories.h"

namespace grv {

struct ContestScore;

struct GardenScoreTimelineRow {
  std::string category;
  std::array<double, 4> values{};  // at 0, 5, 10 and 20 years
  bool operator==(const GardenScoreTimelineRow&) const = default;
};

struct GardenScoreTimeline {
  std::vector<double> horizonTotals;  // at 0, 5, 10 and 20 years; empty for the empty timeline
  std::vector<GardenScoreTimelineRow> rows;

  bool isEmpty() const { return rows.empty(); }
  bool operator==(const GardenScoreTimeline&) const = default;
};

// Empty when the score's details lack the "horizons" or "horizon_categories" map. Rows are
// ordered by weight × category score, largest first (equal products keep the category order);
// a missing value counts 0.
GardenScoreTimeline gardenScoreTimeline(const ContestScore& score, const ScoreWeightMap& weights);

}  // namespace grv
