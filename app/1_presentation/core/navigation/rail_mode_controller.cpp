#include "app/1_presentation/core/navigation/rail_mode_controller.h"

#include <memory>

#include "app/core/user_preferences.h"
#include "platform/log/logger.h"

namespace grv {

namespace {

constexpr const char* kRailModeKey = "nav_rail_extended";

std::unique_ptr<ValueNotifier<bool>>& railModeSlot() {
  static std::unique_ptr<ValueNotifier<bool>> slot;
  return slot;
}

bool storedRailMode() {
  try {
    return UserPreferences::instance().getBool(kRailModeKey).value_or(true);
  } catch (const std::exception& e) {
    logger().debug(std::string("Rail mode: preference not readable, extended: ") + e.what());
    return true;
  }
}

}  // namespace

ValueNotifier<bool>& RailModeController::notifier() {
  auto& slot = railModeSlot();
  if (!slot) slot = std::make_unique<ValueNotifier<bool>>(storedRailMode());
  return *slot;
}

void RailModeController::toggle() {
  auto& mode = notifier();
  const bool next = !mode.value();
  mode.setValue(next);
  try {
    auto written = UserPreferences::instance().setBool(kRailModeKey, next);
    if (!written) logger().warning("Rail mode not stored: " + written.error().message);
  } catch (const std::exception& e) {
    logger().warning(std::string("Rail mode not stored: ") + e.what());
  }
}

void RailModeController::resetForTesting() { railModeSlot().reset(); }

}  // namespace grv
