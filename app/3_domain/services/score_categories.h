#pragma once
// The seven categories of the garden and contest score, their default weights and caps.
#include <array>
#include <map>
#include <string>
#include <string_view>

namespace grv {

// In the order every loop, map and sum over categories uses.
inline constexpr std::array<std::string_view, 7> kScoreCategories = {
    "nectar_pollen", "harvest", "medicine", "other_use", "calendar", "effort", "diversity"};

// Category key → weight (or score). Keys outside the seven may be present; they are never read.
using ScoreWeightMap = std::map<std::string, double>;

// 0.2, 0.2, 0.1, 0.05, 0.15, 0.15, 0.15 in category order.
ScoreWeightMap defaultScoreWeights();

// The cap of a category: 1500 for "effort", 1000 for every other key.
double contestCategoryMax(std::string_view key);

// The map's value for a key, 0 when missing.
double scoreValueOf(const ScoreWeightMap& map, std::string_view key);

}  // namespace grv
