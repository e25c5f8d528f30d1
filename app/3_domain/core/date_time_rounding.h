#pragma once
// roundToMilliseconds: an instant cut down to its whole second (despite the name, which the
// favourites sync shares with its stored timestamps: both sides compare whole seconds). Times
// before 1970 round down too; the value keeps UTC or local time.
#include "platform/time/date_time.h"

namespace grv {

inline DateTime roundToMilliseconds(const DateTime& t) {
  const std::int64_t ms = t.millisecondsSinceEpoch();
  const std::int64_t remainder = ((ms % 1000) + 1000) % 1000;
  return DateTime::fromMillisecondsSinceEpoch(ms - remainder, t.isUtc());
}

}  // namespace grv
