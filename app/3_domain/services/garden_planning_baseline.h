#pragma once
// A garden across its planning: the plants standing today, the plants standing once the plans
// are carried out, the garden as it would be without any planning, and the plants that count for
// the garden's analyses (dashboards, panels, the survival map).
#include <vector>

#include "app/3_domain/entities/garden_plant.h"

namespace grv {

struct Garden;

// Plants that are not ideas, dead or transplanted, in order.
std::vector<GardenPlant> gardenPlantsToday(const Garden& garden);
// Plants that are not marked for removal, dead or transplanted, in order.
std::vector<GardenPlant> gardenPlantsPlanned(const Garden& garden);
// Any plant is an idea or marked for removal.
bool gardenHasPlannedChanges(const Garden& garden);
// A copy without the ideas, whose plants marked for removal stand as planted; order kept.
Garden gardenWithoutPlanning(const Garden& garden);

// In a contest garden every plant that is not dead or transplanted counts; otherwise planted,
// marked-for-removal and potted plants.
bool countsForGardenAnalysis(const GardenPlant& plant, bool isContestGarden);
// The garden's plants that count, in order; empty without a garden.
std::vector<GardenPlant> gardenAnalysisPlants(const Garden* garden);
std::vector<GardenPlant> gardenAnalysisPlants(const Garden& garden);

}  // namespace grv
