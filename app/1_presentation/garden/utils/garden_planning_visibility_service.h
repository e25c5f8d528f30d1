#pragma once
// Whether the garden planning guide is offered: one preference of the installation.
#include "platform/async/task.h"

namespace grv {

class GardenPlanningVisibilityService {
 public:
  static Task<bool> isVisible();
  static Task<void> hide();
  static Task<void> showAgain();
};

}  // namespace grv
