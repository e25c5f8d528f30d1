#pragma once
// How long ago something happened, in the user's language ("just now", "About 3 hours ago").
#include <string>

#include "platform/time/date_time.h"

namespace grv {

// Measured against clock() (the scheduler's time). Whole seconds up to 59, and any time in the
// future, give "just_now" alone; longer spans give "ago", a blank and the text of the largest
// fitting unit: minutes, hours, days (up to 6), weeks (up to 29 days), months of 30 days (up to
// 364 days), else years of 365 days. Units are whole, truncated; the count is the text's "{0}".
std::string formatRelativeTime(const DateTime& time);

}  // namespace grv
