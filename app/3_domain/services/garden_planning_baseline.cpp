#include "app/3_domain/services/garden_planning_baseline.h"

#include <algorithm>

#include "app/3_domain/entities/garden.h"

namespace grv {

namespace {

template <class Keep>
std::vector<GardenPlant> baselinePlantsWhere(const Garden& garden, Keep keep) {
  std::vector<GardenPlant> out;
  for (const GardenPlant& gp : garden.gardenPlants)
    if (keep(gp.plantStatus)) out.push_back(gp);
  return out;
}

}  // namespace

std::vector<GardenPlant> gardenPlantsToday(const Garden& garden) {
  return baselinePlantsWhere(garden, [](PlantStatus s) {
    return s != PlantStatus::idea && s != PlantStatus::dead && s != PlantStatus::transplanted;
  });
}

std::vector<GardenPlant> gardenPlantsPlanned(const Garden& garden) {
  return baselinePlantsWhere(garden, [](PlantStatus s) {
    return s != PlantStatus::idea_of_removal && s != PlantStatus::dead && s != PlantStatus::transplanted;
  });
}

bool gardenHasPlannedChanges(const Garden& garden) {
  return std::any_of(garden.gardenPlants.begin(), garden.gardenPlants.end(), [](const GardenPlant& gp) {
    return gp.plantStatus == PlantStatus::idea || gp.plantStatus == PlantStatus::idea_of_removal;
  });
}

Garden gardenWithoutPlanning(const Garden& garden) {
  Garden out = garden;
  out.gardenPlants.clear();
  for (const GardenPlant& gp : garden.gardenPlants) {
    if (gp.plantStatus == PlantStatus::idea) continue;
    GardenPlant kept = gp;
    if (kept.plantStatus == PlantStatus::idea_of_removal) kept.plantStatus = PlantStatus::planted;
    out.gardenPlants.push_back(std::move(kept));
  }
  return out;
}

bool countsForGardenAnalysis(const GardenPlant& plant, bool isContestGarden) {
  const PlantStatus s = plant.plantStatus;
  if (isContestGarden) return s != PlantStatus::dead && s != PlantStatus::transplanted;
  return s == PlantStatus::planted || s == PlantStatus::idea_of_removal || s == PlantStatus::inpot;
}

std::vector<GardenPlant> gardenAnalysisPlants(const Garden* garden) {
  if (!garden) return {};
  return gardenAnalysisPlants(*garden);
}

std::vector<GardenPlant> gardenAnalysisPlants(const Garden& garden) {
  const bool contest = garden.isContestGarden();
  std::vector<GardenPlant> out;
  for (const GardenPlant& gp : garden.gardenPlants)
    if (countsForGardenAnalysis(gp, contest)) out.push_back(gp);
  return out;
}

}  // namespace grv
