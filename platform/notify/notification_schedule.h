#pragma once
// The schedule of local notifications: what is shown when, and how it repeats. A repeating
// notification comes again at every later time that fits its match (all in UTC): the time of
// day, the weekday and time, the day of the month and time (months without that day are
// skipped), or the date and time (a 29 February comes in leap years only).
#include <optional>
#include <string>
#include <vector>

#include "platform/json/json_fwd.h"
#include "platform/result/result.h"
#include "platform/time/date_time.h"

namespace grv::notify {

enum class RepeatMatch { none, time, dayOfWeekAndTime, dayOfMonthAndTime, dateAndTime };

struct ScheduledNotification {
  int id = 0;
  std::string title;
  std::string body;
  DateTime at;  // the next time it is shown (UTC)
  RepeatMatch match = RepeatMatch::none;
  bool operator==(const ScheduledNotification&) const = default;
};

// The first time after `at` that fits the match; nullopt for none.
std::optional<DateTime> nextMatchAfter(const DateTime& at, RepeatMatch match);
// The first time that fits the match of `at` and lies strictly after `now` (at itself when it
// does); nullopt when it does not repeat and lies at or before now.
std::optional<DateTime> nextOccurrence(const DateTime& at, RepeatMatch match, const DateTime& now);

std::string_view toName(RepeatMatch match);

// The schedule file: {"version": 1, "notifications": [{"id", "title", "body", "at" (ISO UTC),
// "match"}, ...]}. Reading fails when the file is not of that form, naming what is wrong; an
// entry that cannot be read is skipped, with a line naming it and why, and the rest is read.
struct ScheduleFileContent {
  std::vector<ScheduledNotification> entries;
  std::vector<std::string> skipped;  // e.g. "notification 2 has no readable \"at\" time"
};
std::string scheduleToText(const std::vector<ScheduledNotification>& entries);
Result<ScheduleFileContent, std::string> scheduleFromText(const std::string& text);

}  // namespace grv::notify
