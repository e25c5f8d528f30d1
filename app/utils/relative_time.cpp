#include "app/utils/relative_time.h"

#include <chrono>
#include <cstdint>
#include <limits>

#include "platform/i18n/translations.h"

namespace grv {

namespace {

// now - then in microseconds, held at the int64 limits instead of overflowing.
std::int64_t elapsedMicroseconds(const DateTime& now, const DateTime& then) {
  std::int64_t out = 0;
  if (!__builtin_sub_overflow(now.microsecondsSinceEpoch(), then.microsecondsSinceEpoch(), &out)) return out;
  return then.microsecondsSinceEpoch() > 0 ? std::numeric_limits<std::int64_t>::min()
                                           : std::numeric_limits<std::int64_t>::max();
}

}  // namespace

std::string formatRelativeTime(const DateTime& time) {
  using namespace std::chrono;
  const microseconds elapsed(elapsedMicroseconds(clock().now(), time));
  const auto wholeSeconds = duration_cast<seconds>(elapsed).count();
  const auto wholeMinutes = duration_cast<minutes>(elapsed).count();
  const auto wholeHours = duration_cast<hours>(elapsed).count();
  const auto wholeDays = wholeHours / 24;

  const Translations& texts = translations();
  const std::string justNow = texts.tr("just_now");
  if (wholeSeconds <= 59) return justNow;

  auto unit = [&](const char* key, long long count) {
    return texts.plural(key, count, {{"0", std::to_string(count)}});
  };
  std::string text;
  if (wholeMinutes <= 59)
    text = unit("minutes", wholeMinutes);
  else if (wholeHours <= 23)
    text = unit("hours", wholeHours);
  else if (wholeDays <= 6)
    text = unit("days", wholeDays);
  else if (wholeDays <= 29)
    text = unit("weeks", wholeDays / 7);
  else if (wholeDays <= 364)
    text = unit("months", wholeDays / 30);
  else
    text = unit("years", wholeDays / 365);
  if (text == justNow) return text;
  return texts.tr("ago") + " " + text;
}

}  // namespace grv
