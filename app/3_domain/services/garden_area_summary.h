#pragma once
// The area summary of a garden: what its plants occupy and the areas of its drawn layers.
#include <vector>

#include "app/3_domain/entities/garden.h"
#include "app/3_domain/entities/garden_layer.h"

namespace grv {

struct GardenAreaSummary {
  double plantArea = 0;    // square metres occupied by the plants
  double gardenSize = 0;   // the garden's size in square metres
  static GardenAreaSummary from(const Garden& garden, const std::vector<GardenLayer>& layers);
};

}  // namespace grv
