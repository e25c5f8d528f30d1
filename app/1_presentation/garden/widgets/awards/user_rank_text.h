#pragma once
// The rank title as profiles, forum posts and leaderboards show it.
#include <cstdint>
#include <string>

namespace grv {

// The translated title of the rank at rankIndex ("tUSAGE_TIME_" + its name), one blank and the
// rank's emoji; the empty text when there is no rank at rankIndex.
std::string getUserRankStringPlusEmoji(std::int64_t rankIndex);

}  // namespace grv
