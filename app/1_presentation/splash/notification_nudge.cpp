#include "app/1_presentation/splash/notification_nudge.h"

namespace grv {

Task<bool> NotificationNudge::isGranted() { co_return false; }

Task<bool> NotificationNudge::maybeShow() { co_return false; }

}  // namespace grv
