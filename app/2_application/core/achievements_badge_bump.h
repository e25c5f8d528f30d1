#pragma once
// Refreshes the achievements badge through the locator's AchievementsBadge (the process locator
// by default); nothing while no badge is registered, and a failure is only logged.
namespace grv {

class ServiceLocator;

void bumpAchievementsBadge();
void bumpAchievementsBadge(ServiceLocator& locator);

}  // namespace grv
