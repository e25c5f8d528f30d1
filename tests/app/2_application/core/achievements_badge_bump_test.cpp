// The achievements badge is refreshed only while one is registered, and never fails its caller.
#include "app/2_application/core/achievements_badge_bump.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "app/3_domain/repositories/achievements_badge.h"
#include "platform/di/service_locator.h"

namespace grv {
namespace {

class CountingBadge final : public AchievementsBadge {
 public:
  int bumps = 0;
  bool fail = false;
  void bump() override {
    ++bumps;
    if (fail) throw std::runtime_error("badge gone");
  }
};

TEST(AchievementsBadgeBump, RefreshesOnlyARegisteredBadgeAndSwallowsItsFailure) {
  ServiceLocator locator;
  EXPECT_NO_THROW(bumpAchievementsBadge(locator)) << "no badge registered yet";
  auto badge = std::make_shared<CountingBadge>();
  locator.registerSingleton<AchievementsBadge>(badge);
  bumpAchievementsBadge(locator);
  EXPECT_EQ(badge->bumps, 1);
  badge->fail = true;
  EXPECT_NO_THROW(bumpAchievementsBadge(locator));
  EXPECT_EQ(badge->bumps, 2);
}

}  // namespace
}  // namespace grv
