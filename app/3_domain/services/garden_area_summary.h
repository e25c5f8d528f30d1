#pragma once
// The area figures of a garden: its size, and the areas its plants and layers cover.
#include <vector>

#include "app/3_domain/entities/garden.h"

namespace grv {

struct GardenAreaSummary {
  double gardenArea = 0;
  static GardenAreaSummary from(const Garden& garden, const std::vector<GardenLayer>& layers);
  bool operator==(const GardenAreaSummary&) const = default;
};

}  // namespace grv
