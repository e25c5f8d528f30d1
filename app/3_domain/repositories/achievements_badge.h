#pragma once
// The achievements entry's badge (the number of achievements waiting to be claimed), as the
// garden and plant state holders use it: after a garden was liked the badge asks the backend for
// its count again. Its holder lives with the community pages; it is looked up in the service
// locator when needed and skipped while not registered (bumpAchievementsBadge).
namespace grv {

class AchievementsBadge {
 public:
  virtual ~AchievementsBadge() = default;
  // Refreshes the count from the backend without the caller waiting; never fails.
  virtual void bump() = 0;
};

}  // namespace grv
