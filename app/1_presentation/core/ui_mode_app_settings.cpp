#include "app/1_presentation/core/ui_mode_app_settings.h"

#include "platform/log/logger.h"

namespace grv {

std::string toString(UiMode mode) {
  switch (mode) {
    case UiMode::simple:
      return "UiMode.simple";
    case UiMode::professional:
      return "UiMode.professional";
    case UiMode::expert:
      return "UiMode.expert";
  }
  return "UiMode.simple";
}

void AppSettings::setUiMode(UiMode mode) {
  if (mode == uiMode_.value()) return;
  logger().info("UI mode changed to: " + toString(mode));
  uiMode_.setValue(mode);
}

Subscription AppSettings::addListener(std::function<void(UiMode)> listener) const {
  return uiMode_.addListener([listener = std::move(listener)](const UiMode& mode) { listener(mode); });
}

}  // namespace grv
