#include "app/2_application/core/achievements_badge_bump.h"

#include "app/3_domain/repositories/achievements_badge.h"
#include "platform/di/service_locator.h"
#include "platform/log/logger.h"

namespace grv {

void bumpAchievementsBadge(ServiceLocator& locator) {
  if (!locator.isRegistered<AchievementsBadge>()) return;
  try {
    locator.get<AchievementsBadge>()->bump();
  } catch (...) {
    logger().debug("Achievements badge: refresh skipped: " + describeException(std::current_exception()));
  }
}

void bumpAchievementsBadge() { bumpAchievementsBadge(sl()); }

}  // namespace grv
