#include "app/1_presentation/routes/adaptive_page_transition.h"

namespace grv {

TargetPlatform currentPlatform() {
#if defined(Q_OS_MACOS) || defined(__APPLE__)
  return TargetPlatform::macOS;
#elif defined(_WIN32)
  return TargetPlatform::windows;
#else
  return TargetPlatform::linuxDesktop;
#endif
}

TransitionKind adaptivePageTransition(double width, bool isPageRoute, TargetPlatform platform) {
  if (width >= 600) return TransitionKind::none;  // false for NaN: narrow
  if (!isPageRoute) return TransitionKind::fade;
  switch (platform) {
    case TargetPlatform::iOS:
    case TargetPlatform::macOS: return TransitionKind::cupertino;
    case TargetPlatform::android: return TransitionKind::predictiveBack;
    case TargetPlatform::windows:
    case TargetPlatform::linuxDesktop: return TransitionKind::zoom;
  }
  return TransitionKind::zoom;
}

RouteType appRouteType() {
  RouteType type;
  type.transition = [](double width) { return adaptivePageTransition(width); };
  type.forward = std::chrono::milliseconds(300);
  type.reverse = std::chrono::milliseconds(300);
  return type;
}

}  // namespace grv
