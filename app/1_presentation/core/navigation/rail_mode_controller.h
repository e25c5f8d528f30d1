#pragma once
// Whether the side rail of wider windows is extended (true) or collapsed: one value for the
// process, shared by every frame, kept in the user preference "nav_rail_extended".
#include "platform/async/stream.h"

namespace grv {

class RailModeController {
 public:
  // Made on first use from the stored preference; a missing value or a failed read gives true.
  static ValueNotifier<bool>& notifier();
  // Flips the mode (every frame shown follows at once) and stores it without waiting.
  static void toggle();
  // Forgets the value, so that the next use reads the preference again (tests, a restart).
  static void resetForTesting();
};

}  // namespace grv
