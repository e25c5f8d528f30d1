#pragma once
// The screen the user is on: the formatted name of the screen opened last ("garden_detail"), or
// nothing before the first named screen. The screen-time observer sets it; error reports, the
// loading watchdog and asset loading read it to tag what they report.
#include <functional>
#include <optional>
#include <string>

namespace grv {

using ScreenNameProvider = std::function<std::optional<std::string>()>;

std::optional<std::string> currentScreenName();
void setCurrentScreenName(std::optional<std::string> name);

// A provider that reads currentScreenName() at each call.
ScreenNameProvider currentScreenNameProvider();

}  // namespace grv
