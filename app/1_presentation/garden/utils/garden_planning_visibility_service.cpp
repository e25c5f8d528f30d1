#include "app/1_presentation/garden/utils/garden_planning_visibility_service.h"

#include "app/core/app_preferences.h"
#include "platform/log/logger.h"

namespace grv {

namespace {

void storePlanningHidden(bool hidden) {
  const auto stored = appPreferences()->setBool(GardenPlanningVisibilityService::kHiddenKey, hidden);
  if (!stored) logger().error(std::string("The planning guide's visibility could not be stored: ") + stored.error().message);
}

}  // namespace

Task<bool> GardenPlanningVisibilityService::isVisible() {
  co_return !appPreferences()->getBool(kHiddenKey).value_or(false);
}

Task<void> GardenPlanningVisibilityService::hide() {
  storePlanningHidden(true);
  co_return;
}

Task<void> GardenPlanningVisibilityService::showAgain() {
  storePlanningHidden(false);
  co_return;
}

}  // namespace grv
