#pragma once
// How much each of the seven score categories counts for a garden: the owner's points (1 to 5,
// stored in the garden's site data under "score_weight_points"), else the garden vision's goals,
// else the garden type's row, else the defaults. Also the conversion of weights back into points
// and the writing of points into a copy of the site data.
#include <map>
#include <optional>
#include <string>

#include "app/3_domain/entities/garden_enums.h"
#include "app/3_domain/entities/garden_story.h"
#include "app/3_domain/services/score_categories.h"
#include "platform/json/json_fwd.h"

namespace grv {

struct Garden;

enum class GardenScoreWeightSource { custom, vision, gardenType, fallback };

struct GardenScoreWeightSourceX {
  // "GardenScoreWeightSource.custom"
  static std::string toString(GardenScoreWeightSource source);
  // The label of the score panel: "tGSCORE_SOURCE_CUSTOM", "…_VISION", "…_TYPE", "…_DEFAULT".
  static std::string labelKey(GardenScoreWeightSource source);
};

// Category key → points 1..5.
using ScorePointsMap = std::map<std::string, int>;

struct GardenScoreWeights {
  ScoreWeightMap weights;  // the seven categories, summing to 1
  GardenScoreWeightSource source = GardenScoreWeightSource::fallback;

  // The weights as the points the owner edits.
  ScorePointsMap points() const;
  bool operator==(const GardenScoreWeights&) const = default;
};

// First match: the owner's points normalised (custom), the vision's goals (vision), the garden
// type's row (gardenType); the defaults (fallback) remain for a type that is not given.
GardenScoreWeights resolveGardenScoreWeights(const Garden& garden, const std::optional<GardenVision>& vision);
// The type's row of the table; none without a type.
std::optional<ScoreWeightMap> gardenScoreWeightsForType(std::optional<GardenType> type);
// Each goal's rating shared out among the categories it feeds, normalised.
ScoreWeightMap gardenScoreWeightsFromVision(const GardenVision& vision);
// The seven categories in order, each value (missing, not finite or not above 0 counts 0)
// divided by their sum; the defaults when the sum is not above 0.
ScoreWeightMap normalizeGardenScoreWeights(const ScoreWeightMap& weights);
// The owner's points: each category of the "score_weight_points" map whose value is a finite
// number, rounded and clamped to 1..5; none when the entry is missing, no map, or yields nothing.
std::optional<ScorePointsMap> gardenScoreWeightPointsOf(const Garden& garden);

// Points 1..5 for the seven categories: round(weight ÷ the largest weight × 4 + 1) (the largest
// at least 0; a missing weight counts 0); 3 for each when the largest is not above 0.
ScorePointsMap gardenScoreWeightPointsFromWeights(const ScoreWeightMap& weights);
// A copy of the site data (none: an empty map) whose "score_weight_points" holds the given
// categories' points clamped to 1..5 in category order (other keys dropped; an empty map is kept),
// or lacks that entry when no points are given; none when the copy is empty.
std::optional<Json> gardenSiteDataWithScoreWeightPoints(const std::optional<Json>& siteData,
                                                        const std::optional<ScorePointsMap>& points);

}  // namespace grv
