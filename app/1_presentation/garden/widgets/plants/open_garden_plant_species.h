#pragma once
// Opens what a garden plant is an instance of: the species details of its catalogue plant.
#include "app/3_domain/entities/garden_plant.h"
#include "platform/async/task.h"

class QWidget;

namespace grv {

// Opens the plant's details page on the router that shows `context`; from a details page it
// replaces that page instead of stacking a second one.
Task<void> openGardenPlantSpeciesOrVariety(QWidget* context, GardenPlant gardenPlant);

}  // namespace grv
