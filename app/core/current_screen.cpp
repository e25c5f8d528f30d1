#include "app/core/current_screen.h"

namespace grv {

namespace {
std::optional<std::string>& slot() {
  static std::optional<std::string> name;
  return name;
}
}  // namespace

std::optional<std::string> currentScreenName() { return slot(); }

void setCurrentScreenName(std::optional<std::string> name) { slot() = std::move(name); }

ScreenNameProvider currentScreenNameProvider() {
  return [] { return currentScreenName(); };
}

}  // namespace grv
