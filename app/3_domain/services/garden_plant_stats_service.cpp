// stand-in: the garden dashboard's statistics come with their own work; these follow its rules.
#include "app/3_domain/services/garden_plant_stats_service.h"

#include <algorithm>
#include <cctype>

namespace grv {

namespace {

bool standInStatsAlive(const GardenPlant& gp) {
  return gp.plantStatus == PlantStatus::planted || gp.plantStatus == PlantStatus::idea_of_removal ||
         gp.plantStatus == PlantStatus::inpot;
}

}  // namespace

int GardenPlantStatsService::getTotalAlivePlantCount(const std::vector<GardenPlant>& plants) {
  return static_cast<int>(std::count_if(plants.begin(), plants.end(), standInStatsAlive));
}

int GardenPlantStatsService::getTotalAlivePlantCopiesCount(const std::vector<GardenPlant>& plants) {
  std::int64_t sum = 0;
  for (const auto& gp : plants)
    if (standInStatsAlive(gp)) sum += gp.copies;
  return static_cast<int>(sum);
}

double GardenPlantStatsService::getTotalAliveArea(const std::vector<GardenPlant>& plants) {
  double sum = 0;
  for (const auto& gp : plants)
    if (standInStatsAlive(gp)) sum += gp.occupiedSpace().value_or(0.0);
  return sum;
}

double GardenPlantStatsService::getTotalArea(const std::vector<GardenPlant>& plants) {
  double sum = 0;
  for (const auto& gp : plants) sum += gp.occupiedSpace().value_or(0.0);
  return sum;
}

std::map<std::string, int> GardenPlantStatsService::getCountPerCategory(const std::vector<GardenPlant>& plants) {
  std::map<std::string, int> counts;
  for (const auto& gp : plants) {
    std::string code = gp.plant->growtype;
    std::transform(code.begin(), code.end(), code.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    if (code == "P") code = "PP";
    if (code == "PB") code = "PA";
    counts[code] += static_cast<int>(gp.copies);
  }
  return counts;
}

}  // namespace grv
