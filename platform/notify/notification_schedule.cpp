#include "platform/notify/notification_schedule.h"

#include <array>

#include "platform/json/json.h"

namespace grv::notify {

namespace {

constexpr std::array<std::string_view, 5> kRepeatMatchNames = {"none", "time", "dayOfWeekAndTime",
                                                               "dayOfMonthAndTime", "dateAndTime"};

bool isLeapYearUtc(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int daysInMonthUtc(int year, int month) {
  static constexpr std::array<int, 12> days = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && isLeapYearUtc(year) ? 29 : days[static_cast<std::size_t>(month - 1)];
}

DateTime sameTimeOn(const DateTime& at, int year, int month, int day) {
  return DateTime::utc(year, month, day, at.hour(), at.minute(), at.second(), at.millisecond(), at.microsecond());
}

}  // namespace

std::string_view toName(RepeatMatch match) { return kRepeatMatchNames[static_cast<std::size_t>(match)]; }

std::optional<DateTime> nextMatchAfter(const DateTime& when, RepeatMatch match) {
  const DateTime at = when.toUtc();
  switch (match) {
    case RepeatMatch::none: return std::nullopt;
    case RepeatMatch::time: return at + std::chrono::hours(24);
    case RepeatMatch::dayOfWeekAndTime: return at + std::chrono::hours(24 * 7);
    case RepeatMatch::dayOfMonthAndTime: {
      int year = at.year();
      int month = at.month();
      do {  // a month without the day is skipped; every 12 months have each day up to 31
        if (++month > 12) {
          month = 1;
          ++year;
        }
      } while (at.day() > daysInMonthUtc(year, month));
      return sameTimeOn(at, year, month, at.day());
    }
    case RepeatMatch::dateAndTime: {
      int year = at.year() + 1;
      while (at.month() == 2 && at.day() == 29 && !isLeapYearUtc(year)) ++year;
      return sameTimeOn(at, year, at.month(), at.day());
    }
  }
  return std::nullopt;
}

std::optional<DateTime> nextOccurrence(const DateTime& at, RepeatMatch match, const DateTime& now) {
  if (at.isAfter(now)) return at.toUtc();
  if (match == RepeatMatch::none) return std::nullopt;
  DateTime next = at.toUtc();
  // Daily steps from a time long ago: jump close to now first.
  if (match == RepeatMatch::time || match == RepeatMatch::dayOfWeekAndTime) {
    const std::int64_t step = match == RepeatMatch::time ? 86'400'000'000LL : 7 * 86'400'000'000LL;
    const std::int64_t behind = (now - next).count();
    next = next + Duration((behind / step) * step);
  }
  while (!next.isAfter(now)) next = *nextMatchAfter(next, match);
  return next;
}

std::string scheduleToText(const std::vector<ScheduledNotification>& entries) {
  Json list = Json::array();
  for (const auto& e : entries) {
    Json item = Json::object();
    item["id"] = e.id;
    item["title"] = e.title;
    item["body"] = e.body;
    item["at"] = e.at.toUtc().toIso8601String();
    item["match"] = std::string(toName(e.match));
    list.push_back(std::move(item));
  }
  Json root = Json::object();
  root["version"] = 1;
  root["notifications"] = std::move(list);
  return toJsonText(root);
}

namespace {

Result<ScheduledNotification, std::string> scheduledNotificationFrom(const Json& item, const std::string& where) {
  if (!item.is_object()) return fail(where + " is not an object");
  const Json* id = field(item, "id");
  const Json* title = field(item, "title");
  const Json* body = field(item, "body");
  const Json* at = field(item, "at");
  const Json* match = field(item, "match");
  if (!id || !id->is_number_integer() || id->get<std::int64_t>() < 0 || id->get<std::int64_t>() > 0x7FFFFFFF)
    return fail(where + " has no usable \"id\"");
  if (!title || !title->is_string() || !body || !body->is_string())
    return fail(where + " has no \"title\" or \"body\" text");
  std::optional<DateTime> when = at && at->is_string() ? DateTime::parse(at->get<std::string>()) : std::nullopt;
  if (!when) return fail(where + " has no readable \"at\" time");
  ScheduledNotification e;
  e.id = static_cast<int>(id->get<std::int64_t>());
  e.title = title->get<std::string>();
  e.body = body->get<std::string>();
  e.at = when->toUtc();
  for (std::size_t k = 0; k < kRepeatMatchNames.size(); ++k) {
    if (match && match->is_string() && match->get<std::string>() == kRepeatMatchNames[k]) {
      e.match = static_cast<RepeatMatch>(k);
      return e;
    }
  }
  return fail(where + " has an unknown \"match\"");
}

}  // namespace

Result<ScheduleFileContent, std::string> scheduleFromText(const std::string& text) {
  const auto root = parseJson(text);
  if (!root) return fail(std::string("the file is not JSON"));
  if (!root->is_object()) return fail(std::string("the file holds no JSON object"));
  const Json* version = field(*root, "version");
  if (!version || !version->is_number_integer() || version->get<std::int64_t>() != 1)
    return fail(std::string("unknown \"version\""));
  const Json* list = field(*root, "notifications");
  if (!list || !list->is_array()) return fail(std::string("\"notifications\" is not a list"));
  ScheduleFileContent out;
  for (std::size_t i = 0; i < list->size(); ++i) {
    auto entry = scheduledNotificationFrom((*list)[i], "notification " + std::to_string(i + 1));
    if (entry) {
      out.entries.push_back(std::move(*entry));
    } else {
      out.skipped.push_back(std::move(entry.error()));
    }
  }
  return out;
}

}  // namespace grv::notify
