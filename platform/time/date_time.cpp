#include "platform/time/date_time.h"

#include <atomic>
#include <cctype>
#include <cstdio>
#include <ctime>

namespace grv {

namespace {

constexpr std::int64_t kUsPerSecond = 1'000'000;

std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
  std::int64_t q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

// Days since 1970-01-01 of a proleptic Gregorian date (months and days may be out of range).
std::int64_t daysFromCivil(std::int64_t y, std::int64_t m, std::int64_t d) {
  // normalise month first
  y += floorDiv(m - 1, 12);
  m = (m - 1) - floorDiv(m - 1, 12) * 12 + 1;
  y -= m <= 2;
  const std::int64_t era = floorDiv(y, 400);
  const std::int64_t yoe = y - era * 400;
  const std::int64_t doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5;
  const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468 + (d - 1);
}

void civilFromDays(std::int64_t z, int& y, int& m, int& d) {
  z += 719468;
  const std::int64_t era = floorDiv(z, 146097);
  const std::int64_t doe = z - era * 146097;
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  std::int64_t yy = yoe + era * 400;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const std::int64_t mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = static_cast<int>(yy + (m <= 2));
}

std::int64_t localOffsetAt(std::int64_t epochSeconds) {
  std::time_t t = static_cast<std::time_t>(epochSeconds);
  std::tm tm{};
  localtime_r(&t, &tm);
  return tm.tm_gmtoff;
}

std::int64_t utcMicros(int year, int month, int day, int hour, int minute, int second, int ms, int us) {
  std::int64_t days = daysFromCivil(year, month, day);
  std::int64_t secs = days * 86400 + std::int64_t(hour) * 3600 + std::int64_t(minute) * 60 + second;
  return secs * kUsPerSecond + std::int64_t(ms) * 1000 + us;
}

std::atomic<const Clock*> gClock{nullptr};

}  // namespace

DateTime DateTime::fromMicrosecondsSinceEpoch(std::int64_t us, bool isUtc) {
  DateTime d;
  d.us_ = us;
  d.utc_ = isUtc;
  return d;
}
DateTime DateTime::fromMillisecondsSinceEpoch(std::int64_t ms, bool isUtc) {
  return fromMicrosecondsSinceEpoch(ms * 1000, isUtc);
}
DateTime DateTime::fromSecondsSinceEpoch(std::int64_t s, bool isUtc) {
  return fromMicrosecondsSinceEpoch(s * kUsPerSecond, isUtc);
}

DateTime DateTime::utc(int year, int month, int day, int hour, int minute, int second, int ms, int us) {
  return fromMicrosecondsSinceEpoch(utcMicros(year, month, day, hour, minute, second, ms, us), true);
}

DateTime DateTime::local(int year, int month, int day, int hour, int minute, int second, int ms, int us) {
  // Wall time read as UTC, then corrected by the local offset at that moment (twice, for zone changes).
  std::int64_t wall = utcMicros(year, month, day, hour, minute, second, ms, us);
  std::int64_t guess = wall - localOffsetAt(floorDiv(wall, kUsPerSecond)) * kUsPerSecond;
  std::int64_t fixed = wall - localOffsetAt(floorDiv(guess, kUsPerSecond)) * kUsPerSecond;
  return fromMicrosecondsSinceEpoch(fixed, false);
}

DateTime DateTime::now() { return clock().now().toLocal(); }

std::int64_t DateTime::millisecondsSinceEpoch() const { return floorDiv(us_, 1000); }
std::int64_t DateTime::secondsSinceEpoch() const { return floorDiv(us_, kUsPerSecond); }

std::int64_t DateTime::utcOffsetSeconds() const { return utc_ ? 0 : localOffsetAt(secondsSinceEpoch()); }

DateTime::Fields DateTime::fields() const {
  Fields f{};
  f.offset = utcOffsetSeconds();
  std::int64_t secs = secondsSinceEpoch() + f.offset;
  std::int64_t days = floorDiv(secs, 86400);
  std::int64_t rem = secs - days * 86400;
  civilFromDays(days, f.year, f.month, f.day);
  f.hour = static_cast<int>(rem / 3600);
  f.minute = static_cast<int>(rem % 3600 / 60);
  f.second = static_cast<int>(rem % 60);
  // 1970-01-01 was a Thursday (4).
  f.weekday = static_cast<int>(((days % 7 + 7) % 7 + 3) % 7 + 1);
  f.yday = static_cast<int>(days - daysFromCivil(f.year, 1, 1) + 1);
  return f;
}

int DateTime::year() const { return fields().year; }
int DateTime::month() const { return fields().month; }
int DateTime::day() const { return fields().day; }
int DateTime::hour() const { return fields().hour; }
int DateTime::minute() const { return fields().minute; }
int DateTime::second() const { return fields().second; }
int DateTime::weekday() const { return fields().weekday; }
int DateTime::dayOfYear() const { return fields().yday; }
int DateTime::millisecond() const {
  return static_cast<int>((us_ - floorDiv(us_, kUsPerSecond) * kUsPerSecond) / 1000);
}
int DateTime::microsecond() const { return static_cast<int>(us_ - floorDiv(us_, 1000) * 1000); }

std::string DateTime::dateString() const {
  Fields f = fields();
  char buf[32];
  if (f.year >= 0 && f.year <= 9999)
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", f.year, f.month, f.day);
  else
    std::snprintf(buf, sizeof buf, "%+07d-%02d-%02d", f.year, f.month, f.day);
  return buf;
}

std::string DateTime::toIso8601String() const {
  Fields f = fields();
  char buf[64];
  std::string date = dateString();
  std::snprintf(buf, sizeof buf, "T%02d:%02d:%02d.%03d", f.hour, f.minute, f.second, millisecond());
  std::string out = date + buf;
  if (microsecond() != 0) {
    std::snprintf(buf, sizeof buf, "%03d", microsecond());
    out += buf;
  }
  if (utc_) out += 'Z';
  return out;
}

std::optional<DateTime> DateTime::parse(std::string_view text) {
  std::string_view s = text;
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  size_t i = 0;
  auto digits = [&](size_t n, int& out) -> bool {
    if (i + n > s.size()) return false;
    int v = 0;
    for (size_t k = 0; k < n; ++k) {
      char c = s[i + k];
      if (!std::isdigit(static_cast<unsigned char>(c))) return false;
      v = v * 10 + (c - '0');
    }
    out = v;
    i += n;
    return true;
  };
  auto accept = [&](char c) {
    if (i < s.size() && s[i] == c) {
      ++i;
      return true;
    }
    return false;
  };
  int sign = 1;
  if (accept('-')) sign = -1;
  else accept('+');
  int year = 0, month = 0, day = 0;
  // four to six digit year
  size_t yStart = i;
  while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])) && i - yStart < 6) ++i;
  size_t yLen = i - yStart;
  i = yStart;
  bool compact = false;
  if (yLen == 4 || yLen == 6) {
    if (!digits(yLen, year)) return std::nullopt;
  } else if (yLen >= 8 && sign == 1) {
    compact = true;
    if (!digits(4, year)) return std::nullopt;
  } else {
    return std::nullopt;
  }
  year *= sign;
  bool dashed = !compact && accept('-');
  if (!digits(2, month)) return std::nullopt;
  if (dashed && !accept('-')) return std::nullopt;
  if (!digits(2, day)) return std::nullopt;
  int hour = 0, minute = 0, second = 0, us = 0;
  bool hasOffset = false, isUtc = false;
  std::int64_t offset = 0;
  if (i < s.size() && (s[i] == 'T' || s[i] == 't' || s[i] == ' ')) {
    ++i;
    if (!digits(2, hour)) return std::nullopt;
    bool colon = accept(':');
    if (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) {
      if (!digits(2, minute)) return std::nullopt;
      if ((colon && accept(':')) || (!colon && i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])))) {
        if (!digits(2, second)) return std::nullopt;
        if (accept('.') || accept(',')) {
          int n = 0;
          int frac = 0;
          while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) {
            if (n < 6) {
              frac = frac * 10 + (s[i] - '0');
              ++n;
            }
            ++i;
          }
          if (n == 0) return std::nullopt;
          while (n < 6) {
            frac *= 10;
            ++n;
          }
          us = frac;
        }
      }
    } else if (colon) {
      return std::nullopt;
    }
    while (i < s.size() && s[i] == ' ') ++i;
    if (accept('Z') || accept('z')) {
      isUtc = true;
    } else if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
      int osign = s[i] == '-' ? -1 : 1;
      ++i;
      int oh = 0, om = 0;
      if (!digits(2, oh)) return std::nullopt;
      accept(':');
      if (i < s.size()) {
        if (!digits(2, om)) return std::nullopt;
      }
      hasOffset = true;
      offset = osign * (std::int64_t(oh) * 3600 + std::int64_t(om) * 60);
    }
  }
  if (i != s.size()) return std::nullopt;
  if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 24 || minute > 59 || second > 59) return std::nullopt;
  if (isUtc || hasOffset) {
    std::int64_t micros = utcMicros(year, month, day, hour, minute, second, 0, us) - offset * kUsPerSecond;
    return fromMicrosecondsSinceEpoch(micros, true);
  }
  return local(year, month, day, hour, minute, second, us / 1000, us % 1000);
}

DateTime SystemClock::now() const {
  auto us = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch());
  return DateTime::fromMicrosecondsSinceEpoch(us.count(), false);
}

const Clock& clock() {
  static SystemClock system;
  const Clock* c = gClock.load();
  return c ? *c : system;
}

void installClock(const Clock* c) { gClock.store(c); }

}  // namespace grv
