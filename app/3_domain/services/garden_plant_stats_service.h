#pragma once
// Counts and areas of a garden's plants: alive entries (planted, to be removed, in a pot), their
// copies and occupied area, and copies per growth-type category.
#include <map>
#include <string>
#include <vector>

#include "app/3_domain/entities/garden_plant.h"

namespace grv {

struct GardenPlantStatsService {
  static int getTotalAlivePlantCount(const std::vector<GardenPlant>&);
  static int getTotalAlivePlantCopiesCount(const std::vector<GardenPlant>&);
  static double getTotalAliveArea(const std::vector<GardenPlant>&);
  static double getTotalArea(const std::vector<GardenPlant>&);
  static std::map<std::string, int> getCountPerCategory(const std::vector<GardenPlant>&);
};

}  // namespace grv
