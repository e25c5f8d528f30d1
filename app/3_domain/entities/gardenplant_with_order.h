#pragma once
// GardenPlantWithOrder: a member of a plant group in its place within the group.
#include <cstddef>
#include <cstdint>
#include <functional>

#include "app/3_domain/entities/garden_plant.h"

namespace grv {

struct GardenPlantWithOrder {
  GardenPlant gardenPlant;
  std::int64_t order = 0;

  bool operator==(const GardenPlantWithOrder& o) const { return gardenPlant == o.gardenPlant && order == o.order; }
  std::size_t hash() const { return gardenPlant.hash() ^ std::hash<std::int64_t>{}(order); }
};

}  // namespace grv

template <>
struct std::hash<grv::GardenPlantWithOrder> {
  std::size_t operator()(const grv::GardenPlantWithOrder& g) const { return g.hash(); }
};
