#include "app/1_presentation/garden/utils/garden_planning_visibility_service.h"

namespace grv {

// stand-in: the preference comes with its own work.
Task<bool> GardenPlanningVisibilityService::isVisible() { co_return true; }
Task<void> GardenPlanningVisibilityService::hide() { co_return; }
Task<void> GardenPlanningVisibilityService::showAgain() { co_return; }

}  // namespace grv
