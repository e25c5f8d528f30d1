#pragma once
// GardenPlanningVisibilityService: whether the garden page shows its planning guide, one
// installation-wide preference "garden_planning_hidden".
#include "platform/async/task.h"

namespace grv {

class GardenPlanningVisibilityService {
 public:
  static Task<bool> isVisible();
  static Task<void> hide();
  static Task<void> showAgain();
};

}  // namespace grv
