#pragma once
// GardenPlantStatsService: a garden's plants reduced to totals, counts per category and
// footprint-weighted average ratings. Pure functions over values, one pass each; nothing is
// cached, so views call them at each redraw.
//
// A garden plant is alive while its status is planted, idea_of_removal or inpot. The totals walk
// the list in order; the maps keep their keys in the order of the first plant that has them.
// Averages take every plant of the list, whatever its status (the caller chooses the list): the
// rating of each plant weighs with its species footprint; plants without footprint (no copies)
// are left out; a plant without the rating counts as 0; no footprint at all gives 0.
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/3_domain/entities/garden_plant.h"

namespace grv {

struct Garden;

// The category of a growth type code: upper case, "PB" counts as "PA" and "P" as "PP".
std::string growtypeCategoryKey(std::string_view growtype);

// Keys in the order of their first plant.
using OrderedCounts = std::vector<std::pair<std::string, int>>;
using OrderedAreas = std::vector<std::pair<std::string, double>>;

struct GardenPlantStatsService {
  static bool isAlive(const GardenPlant& plant);

  static int getTotalAlivePlantCount(const std::vector<GardenPlant>& plants);
  static int getTotalAlivePlantCopiesCount(const std::vector<GardenPlant>& plants);
  static double getTotalAliveArea(const std::vector<GardenPlant>& plants);
  static double getTotalArea(const std::vector<GardenPlant>& plants);
  // Copies per category key (std::map: sorted by key; getCountPerCategoryOrdered keeps the order).
  static std::map<std::string, int> getCountPerCategory(const std::vector<GardenPlant>& plants);
  static OrderedCounts getCountPerCategoryOrdered(const std::vector<GardenPlant>& plants);
  static OrderedAreas getAreaPerCategory(const std::vector<GardenPlant>& plants);

  static int getTotalAlivePlantCount(const Garden& garden);
  static int getTotalAlivePlantCopiesCount(const Garden& garden);
  static double getTotalAliveArea(const Garden& garden);
  static double getTotalArea(const Garden& garden);
  static std::map<std::string, int> getCountPerCategory(const Garden& garden);

  using Rating = std::function<double(const Plant&)>;
  static double getAverageRatingPerM2(const std::vector<GardenPlant>& plants, const Rating& rating);
  static double getAveragePollenPerM2(const std::vector<GardenPlant>& plants);
  static double getAverageNectarPerM2(const std::vector<GardenPlant>& plants);
  static double getAverageEdibilityPerM2(const std::vector<GardenPlant>& plants);
  static double getAverageMedicinePerM2(const std::vector<GardenPlant>& plants);
  static double getAverageOtherUsePerM2(const std::vector<GardenPlant>& plants);
  static double getAverageOverallRatingPerM2(const std::vector<GardenPlant>& plants);
  // "edible", "medicinal", "other", "overall", in this order.
  static OrderedAreas getAllAverageRatingsPerM2(const std::vector<GardenPlant>& plants);
};

}  // namespace grv
