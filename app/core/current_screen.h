#pragma once
// The screen the user is on: the formatted name of the screen last opened, or nothing before the
// first named screen. The screen-time observer sets it; error reports and stuck-load reports
// read it to say where something happened.
#include <optional>
#include <string>

namespace grv {

inline std::optional<std::string>& currentScreenNameSlot() {
  static std::optional<std::string> name;
  return name;
}

inline std::optional<std::string> currentScreenName() { return currentScreenNameSlot(); }
inline void setCurrentScreenName(std::optional<std::string> name) { currentScreenNameSlot() = std::move(name); }

}  // namespace grv
