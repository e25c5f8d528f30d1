#pragma once
// Page transitions by window width: wide windows (600 logical pixels or more) change pages
// without animation; narrow ones use the platform's page transition for page routes and a fade
// for other routes. Both directions last 300 ms.
#include "platform/router/router.h"

namespace grv {

enum class TargetPlatform { android, iOS, macOS, windows, linuxDesktop };

TargetPlatform currentPlatform();

// A width that is not a number counts as narrow.
TransitionKind adaptivePageTransition(double width, bool isPageRoute = true,
                                      TargetPlatform platform = currentPlatform());

// The route type every page of the app router uses.
RouteType appRouteType();

}  // namespace grv
