#pragma once
// DateTime: an instant with microsecond precision, shown either in local time or in UTC.
// Clock: where "now" comes from. Logic reads time through clock(); the event-loop scheduler
// installs itself as the clock, so tests with a fake scheduler control the time.
#include <chrono>
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace grv {

using Duration = std::chrono::microseconds;

class DateTime {
 public:
  DateTime() = default;  // the epoch, in UTC

  static DateTime fromMicrosecondsSinceEpoch(std::int64_t us, bool isUtc = false);
  static DateTime fromMillisecondsSinceEpoch(std::int64_t ms, bool isUtc = false);
  static DateTime fromSecondsSinceEpoch(std::int64_t s, bool isUtc = false);
  // Calendar fields are normalised (month 13 is January of the next year, day 0 the last of the month before).
  static DateTime utc(int year, int month = 1, int day = 1, int hour = 0, int minute = 0, int second = 0,
                      int millisecond = 0, int microsecond = 0);
  static DateTime local(int year, int month = 1, int day = 1, int hour = 0, int minute = 0, int second = 0,
                        int millisecond = 0, int microsecond = 0);
  // ISO-8601 and the common variants: "2024-03-01", "2024-03-01T10:20", "2024-03-01 10:20:30.123456",
  // "20240301T102030", with "Z" or "+hh:mm"/"+hhmm"/"+hh" (then UTC), else local time. Fractions beyond
  // microseconds are cut. nullopt when the text is not a date.
  static std::optional<DateTime> parse(std::string_view text);
  // The current time from the installed clock, in local time.
  static DateTime now();

  std::int64_t microsecondsSinceEpoch() const { return us_; }
  std::int64_t millisecondsSinceEpoch() const;
  std::int64_t secondsSinceEpoch() const;  // whole seconds, rounded down
  bool isUtc() const { return utc_; }
  DateTime toUtc() const { return fromMicrosecondsSinceEpoch(us_, true); }
  DateTime toLocal() const { return fromMicrosecondsSinceEpoch(us_, false); }

  // Calendar fields in this value's zone (local or UTC).
  int year() const;
  int month() const;        // 1..12
  int day() const;          // 1..31
  int hour() const;
  int minute() const;
  int second() const;
  int millisecond() const;
  int microsecond() const;  // 0..999 (below the millisecond)
  int weekday() const;      // 1 = Monday .. 7 = Sunday
  int dayOfYear() const;    // 1..366
  std::int64_t utcOffsetSeconds() const;

  // "2024-03-01T10:20:30.000" (local) or "2024-03-01T10:20:30.000Z" (UTC); ".000123" style when
  // microseconds are set.
  std::string toIso8601String() const;
  // "2024-03-01"
  std::string dateString() const;

  DateTime add(Duration d) const { return fromMicrosecondsSinceEpoch(us_ + d.count(), utc_); }
  DateTime subtract(Duration d) const { return add(-d); }
  Duration difference(const DateTime& other) const { return Duration(us_ - other.us_); }
  bool isBefore(const DateTime& o) const { return us_ < o.us_; }
  bool isAfter(const DateTime& o) const { return us_ > o.us_; }
  bool isAtSameMomentAs(const DateTime& o) const { return us_ == o.us_; }

  DateTime operator+(Duration d) const { return add(d); }
  DateTime operator-(Duration d) const { return subtract(d); }
  Duration operator-(const DateTime& o) const { return difference(o); }
  // Equal when the same instant in the same kind of zone.
  bool operator==(const DateTime& o) const { return us_ == o.us_ && utc_ == o.utc_; }
  // Ordered by instant.
  std::strong_ordering operator<=>(const DateTime& o) const { return us_ <=> o.us_; }

 private:
  struct Fields {
    int year, month, day, hour, minute, second, weekday, yday;
    std::int64_t offset;
  };
  Fields fields() const;

  std::int64_t us_ = 0;
  bool utc_ = true;
};

class Clock {
 public:
  virtual ~Clock() = default;
  virtual DateTime now() const = 0;
};

class SystemClock final : public Clock {
 public:
  DateTime now() const override;
};

// The installed clock (the system clock unless one was installed).
const Clock& clock();
// Installs a clock for the process; nullptr restores the system clock. The caller keeps it alive.
void installClock(const Clock* clock);

}  // namespace grv
