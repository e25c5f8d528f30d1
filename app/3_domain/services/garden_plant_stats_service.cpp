#include "app/3_domain/services/garden_plant_stats_service.h"

#include <cctype>

#include "app/3_domain/entities/garden.h"
#include "app/3_domain/entities/plant.h"

namespace grv {

namespace {

template <class T>
void addOrderedStat(std::vector<std::pair<std::string, T>>& into, const std::string& key, T value) {
  for (auto& [k, v] : into)
    if (k == key) {
      v += value;
      return;
    }
  into.emplace_back(key, value);
}

std::string categoryOfPlant(const GardenPlant& plant) { return growtypeCategoryKey(plant.plant->growtype); }

}  // namespace

std::string growtypeCategoryKey(std::string_view growtype) {
  std::string key;
  key.reserve(growtype.size());
  for (char c : growtype) key.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
  if (key == "PB") return "PA";
  if (key == "P") return "PP";
  return key;
}

bool GardenPlantStatsService::isAlive(const GardenPlant& plant) {
  return plant.plantStatus == PlantStatus::planted || plant.plantStatus == PlantStatus::idea_of_removal ||
         plant.plantStatus == PlantStatus::inpot;
}

int GardenPlantStatsService::getTotalAlivePlantCount(const std::vector<GardenPlant>& plants) {
  int count = 0;
  for (const auto& plant : plants)
    if (isAlive(plant)) ++count;
  return count;
}

int GardenPlantStatsService::getTotalAlivePlantCopiesCount(const std::vector<GardenPlant>& plants) {
  std::int64_t copies = 0;
  for (const auto& plant : plants)
    if (isAlive(plant)) copies += plant.copies;
  return static_cast<int>(copies);
}

double GardenPlantStatsService::getTotalAliveArea(const std::vector<GardenPlant>& plants) {
  double area = 0.0;
  for (const auto& plant : plants)
    if (isAlive(plant)) area += plant.occupiedSpace().value_or(0.0);
  return area;
}

double GardenPlantStatsService::getTotalArea(const std::vector<GardenPlant>& plants) {
  double area = 0.0;
  for (const auto& plant : plants) area += plant.occupiedSpace().value_or(0.0);
  return area;
}

std::map<std::string, int> GardenPlantStatsService::getCountPerCategory(const std::vector<GardenPlant>& plants) {
  std::map<std::string, int> counts;
  for (const auto& [key, count] : getCountPerCategoryOrdered(plants)) counts[key] = count;
  return counts;
}

OrderedCounts GardenPlantStatsService::getCountPerCategoryOrdered(const std::vector<GardenPlant>& plants) {
  OrderedCounts counts;
  for (const auto& plant : plants) addOrderedStat(counts, categoryOfPlant(plant), static_cast<int>(plant.copies));
  return counts;
}

OrderedAreas GardenPlantStatsService::getAreaPerCategory(const std::vector<GardenPlant>& plants) {
  OrderedAreas areas;
  for (const auto& plant : plants) addOrderedStat(areas, categoryOfPlant(plant), plant.occupiedSpace().value_or(0.0));
  return areas;
}

int GardenPlantStatsService::getTotalAlivePlantCount(const Garden& garden) { return getTotalAlivePlantCount(garden.gardenPlants); }
int GardenPlantStatsService::getTotalAlivePlantCopiesCount(const Garden& garden) {
  return getTotalAlivePlantCopiesCount(garden.gardenPlants);
}
double GardenPlantStatsService::getTotalAliveArea(const Garden& garden) { return getTotalAliveArea(garden.gardenPlants); }
double GardenPlantStatsService::getTotalArea(const Garden& garden) { return getTotalArea(garden.gardenPlants); }
std::map<std::string, int> GardenPlantStatsService::getCountPerCategory(const Garden& garden) {
  return getCountPerCategory(garden.gardenPlants);
}

double GardenPlantStatsService::getAverageRatingPerM2(const std::vector<GardenPlant>& plants, const Rating& rating) {
  double weighted = 0.0;
  double footprint = 0.0;
  for (const auto& plant : plants) {
    const double f = plant.speciesFootprint();
    if (!(f > 0.0)) continue;
    footprint += f;
    weighted += rating(plant.plant.get()) * f;
  }
  return footprint > 0.0 ? weighted / footprint : 0.0;
}

double GardenPlantStatsService::getAveragePollenPerM2(const std::vector<GardenPlant>& plants) {
  return getAverageRatingPerM2(plants, [](const Plant& p) { return static_cast<double>(p.pollen.value_or(0)); });
}
double GardenPlantStatsService::getAverageNectarPerM2(const std::vector<GardenPlant>& plants) {
  return getAverageRatingPerM2(plants, [](const Plant& p) { return static_cast<double>(p.nectar.value_or(0)); });
}
double GardenPlantStatsService::getAverageEdibilityPerM2(const std::vector<GardenPlant>& plants) {
  return getAverageRatingPerM2(plants, [](const Plant& p) { return p.edibility_rating_zd.value_or(0.0); });
}
double GardenPlantStatsService::getAverageMedicinePerM2(const std::vector<GardenPlant>& plants) {
  return getAverageRatingPerM2(plants, [](const Plant& p) { return p.medicine_rating_zd.value_or(0.0); });
}
double GardenPlantStatsService::getAverageOtherUsePerM2(const std::vector<GardenPlant>& plants) {
  return getAverageRatingPerM2(plants, [](const Plant& p) { return p.otheruse_rating_zd.value_or(0.0); });
}
double GardenPlantStatsService::getAverageOverallRatingPerM2(const std::vector<GardenPlant>& plants) {
  return getAverageRatingPerM2(plants, [](const Plant& p) { return p.overall_rating_zd.value_or(0.0); });
}

OrderedAreas GardenPlantStatsService::getAllAverageRatingsPerM2(const std::vector<GardenPlant>& plants) {
  return {{"edible", getAverageEdibilityPerM2(plants)},
          {"medicinal", getAverageMedicinePerM2(plants)},
          {"other", getAverageOtherUsePerM2(plants)},
          {"overall", getAverageOverallRatingPerM2(plants)}};
}

}  // namespace grv
