#pragma once
// syncGardenWithGroups: a garden whose plants carry their stored group memberships. The plants
// are read with their group ids from the device's store (a failed read keeps the garden's own
// plants and is logged); each plant of the garden is replaced by the stored copy of the same id,
// in the garden's order; then the garden's groups are refreshed from the backend into the store
// (a failure is logged and counts as no groups).
#include <memory>

#include "app/3_domain/entities/garden.h"
#include "platform/async/task.h"

class QWidget;

namespace grv {

class GardenPlantGroupRepository;

// Through the group holder of the view tree that shows `context`; without one the garden comes
// back unchanged (logged).
Task<Garden> syncGardenWithGroups(QWidget* context, Garden garden);
Task<Garden> syncGardenWithGroups(std::shared_ptr<GardenPlantGroupRepository> groups, Garden garden);

}  // namespace grv
