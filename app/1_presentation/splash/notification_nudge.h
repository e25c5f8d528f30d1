#pragma once
// NotificationNudge: the hook for a notification-permission prompt. The desktop asks the user
// nothing before showing notifications, so nothing counts as granted and nothing is shown.
#include "platform/async/task.h"

namespace grv {

struct NotificationNudge {
  // Always false.
  static Task<bool> isGranted();
  // Shows nothing and answers false. The garden detail page calls it once when it is shown.
  static Task<bool> maybeShow();
};

}  // namespace grv
