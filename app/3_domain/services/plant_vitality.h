#pragma once
// Vitality today: one number from 0.3 to 1 that says how well a garden plant thrives at its spot,
// from its planting suitability there and the shade it stands in.
#include <optional>

#include "app/3_domain/services/planting_suitability.h"
#include "app/3_domain/services/spot_shade.h"

namespace grv {

struct Garden;
struct GardenPlant;

struct PlantVitality {
  double vitality = 1.0;            // 0.3..1
  std::optional<SpotShade> shade;   // the shade assessment, none when there is none
  SuitabilityResult suitability;    // at the plant's first point
};

// None for a plant without a position. Otherwise the suitability of the plant at its first point
// (no neighbours, no site moisture) gives the site factor 1 − 0.7 × severity; a shade assessment
// that is too shady gives the shade factor 1 − its share; both factors and their product lie
// within 0.3..1.
std::optional<PlantVitality> plantVitalityToday(const GardenPlant& plant, const Garden& garden,
                                                std::optional<SpotShade> shade = std::nullopt);

}  // namespace grv
