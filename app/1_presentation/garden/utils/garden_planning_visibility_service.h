#pragma once
// Whether the garden detail page offers its planning guide: one preference of the installation,
// "garden_planning_hidden" (absent: false), shared by every garden and every user. The page
// reads it when it opens; the garden menu's "show again" clears it.
#include "platform/async/task.h"

namespace grv {

class GardenPlanningVisibilityService {
 public:
  static constexpr const char* kHiddenKey = "garden_planning_hidden";

  // Not hidden; a value that is no boolean counts as absent.
  static Task<bool> isVisible();
  // Stores "garden_planning_hidden" = true.
  static Task<void> hide();
  // Stores "garden_planning_hidden" = false.
  static Task<void> showAgain();
};

}  // namespace grv
