#include "app/3_domain/services/score_categories.h"

namespace grv {

ScoreWeightMap defaultScoreWeights() {
  return {{"nectar_pollen", 0.2}, {"harvest", 0.2},  {"medicine", 0.1},  {"other_use", 0.05},
          {"calendar", 0.15},     {"effort", 0.15},  {"diversity", 0.15}};
}

double contestCategoryMax(std::string_view key) { return key == "effort" ? 1500.0 : 1000.0; }

double scoreValueOf(const ScoreWeightMap& map, std::string_view key) {
  const auto it = map.find(std::string(key));
  return it == map.end() ? 0.0 : it->second;
}

}  // namespace grv
