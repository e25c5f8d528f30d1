#pragma once
// The public statistics of a shared garden: one JSON object with the garden score over the years,
// the multi-year projection and the biodiversity of today's and the planned plants, which the
// publisher stores as the "stats" text of the garden's public statistics row and the community
// views read.
//
// Keys in this order: "v" (format 1), "planned", then "score", "projection" and "bio", each left
// out when it has nothing to show. Lists of numbers are rounded to 2 decimals; a number that is
// not finite is written as 0.
#include <optional>

#include "app/3_domain/services/score_categories.h"
#include "platform/json/json_fwd.h"

namespace grv {

struct Garden;

// None for a garden without plants. The weights are the garden's score weights; the reference
// area is that of the projection (projectGarden).
std::optional<Json> buildPublicGardenStats(const Garden& garden, std::optional<double> referenceAreaM2,
                                           const ScoreWeightMap& weights);

}  // namespace grv
