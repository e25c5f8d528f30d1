#include "app/1_presentation/garden/utils/garden_planning_visibility_service.h"

#include "app/core/app_preferences.h"
#include "platform/prefs/preferences.h"

namespace grv {

// stand-in: the planning guide's own service replaces it.
namespace {
constexpr const char* kPlanningHiddenKeyStandIn = "garden_planning_hidden";
}

Task<bool> GardenPlanningVisibilityService::isVisible() {
  co_return !appPreferences()->getBool(kPlanningHiddenKeyStandIn).value_or(false);
}

Task<void> GardenPlanningVisibilityService::hide() {
  (void)appPreferences()->setBool(kPlanningHiddenKeyStandIn, true);
  co_return;
}

Task<void> GardenPlanningVisibilityService::showAgain() {
  (void)appPreferences()->setBool(kPlanningHiddenKeyStandIn, false);
  co_return;
}

}  // namespace grv
