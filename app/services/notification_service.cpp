#include "app/services/notification_service.h"

#include "platform/i18n/translations.h"
#include "platform/log/logger.h"

namespace grv {

namespace {

constexpr int kNextValidDateSteps = 1831;  // steps after the first one

bool isLeapYearForReminders(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int daysInMonthForReminders(int year, int month) {
  static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && isLeapYearForReminders(year) ? 29 : days[month - 1];
}

notify::RepeatMatch repeatMatchFor(RepeatInterval interval) {
  switch (interval) {
    case RepeatInterval::daily: return notify::RepeatMatch::time;
    case RepeatInterval::weekly: return notify::RepeatMatch::dayOfWeekAndTime;
    case RepeatInterval::monthly: return notify::RepeatMatch::dayOfMonthAndTime;
    case RepeatInterval::yearly: return notify::RepeatMatch::dateAndTime;
    case RepeatInterval::biweekly:
    case RepeatInterval::none: return notify::RepeatMatch::none;
  }
  return notify::RepeatMatch::none;
}

}  // namespace

NotificationService::NotificationService(std::shared_ptr<notify::NotificationCenter> center, Scheduler& scheduler,
                                         SignedInUser signedInUser)
    : center_(std::move(center)), scheduler_(scheduler), signedInUser_(std::move(signedInUser)) {}

int NotificationService::stableNotificationId(std::string_view text) {
  // FNV-1a over the UTF-8 bytes: the same value in every run and version.
  std::uint32_t hash = 2166136261u;
  for (unsigned char c : text) {
    hash ^= c;
    hash *= 16777619u;
  }
  const std::int64_t value = static_cast<std::int32_t>(hash);
  return static_cast<int>((value < 0 ? -value : value) % 2147483647);
}

int NotificationService::reminderNotificationId(std::string_view taskId, int occurrence) {
  return stableNotificationId(std::string(taskId) + "_reminder_" + std::to_string(occurrence));
}

int NotificationService::dueNotificationId(std::string_view taskId) {
  return stableNotificationId(std::string(taskId) + "_due");
}

DateTime NotificationService::calculateNext(const DateTime& date, RepeatInterval interval) {
  const DateTime at = date.toUtc();
  switch (interval) {
    case RepeatInterval::daily: return at + std::chrono::seconds(86'400);
    case RepeatInterval::weekly: return at + std::chrono::seconds(604'800);
    case RepeatInterval::biweekly: return at + std::chrono::seconds(1'209'600);
    case RepeatInterval::monthly: {
      const int year = at.month() == 12 ? at.year() + 1 : at.year();
      const int month = at.month() == 12 ? 1 : at.month() + 1;
      const int day = std::min(at.day(), daysInMonthForReminders(year, month));
      return DateTime::utc(year, month, day, at.hour(), at.minute());
    }
    case RepeatInterval::yearly: {
      const int year = at.year() + 1;
      int day = at.day();
      if (at.month() == 2 && day == 29 && !isLeapYearForReminders(year)) day = 28;
      return DateTime::utc(year, at.month(), day, at.hour(), at.minute());
    }
    case RepeatInterval::none: return at;
  }
  return at;
}

DateTime NotificationService::nextValidDate(const DateTime& date, RepeatInterval interval, const DateTime& now) {
  if (interval == RepeatInterval::none) return date;
  DateTime next = calculateNext(date, interval);
  for (int step = 0; step < kNextValidDateSteps && !next.isAfter(now); ++step) next = calculateNext(next, interval);
  return next;
}

Task<void> NotificationService::initialize() {
  auto self = shared_from_this();
  if (initialized_) {
    auto initialized = initialized_;
    (void)co_await initialized->future();
    co_return;
  }
  initialized_ = std::make_shared<Completer<bool>>();
  try {
    co_await center_->initialize();
  } catch (...) {
    initializationFailed_ = true;
    logger().debug("NotificationService: the notifications could not be initialised: " +
                   describeException(std::current_exception()));
  }
  initialized_->complete(!initializationFailed_);
}

Task<bool> NotificationService::ensureInitialized() {
  co_await initialize();
  co_return !initializationFailed_;
}

Task<void> NotificationService::scheduleTaskReminder(NoteTask task, std::string title) {
  auto self = shared_from_this();
  if (!co_await ensureInitialized()) co_return;
  if ((!task.reminderDate && !task.dueDate) || task.isDone) {
    co_await cancelTaskReminders(task.id);
    co_return;
  }
  if (signedInUser_ && signedInUser_().empty()) {
    // Nobody to remind: a write that finishes after a sign-out leaves no reminder for the next user.
    logger().debug("NotificationService: nobody is signed in; the reminders of task " + task.id + " are not scheduled");
    co_return;
  }
  if (task.reminderDate) {
    DateTime reminder = task.reminderDate->toUtc();
    const DateTime now = scheduler_.now();
    if (reminder.isBefore(now) && task.repeatInterval != RepeatInterval::none)
      reminder = nextValidDate(reminder, task.repeatInterval, now);
    if (!reminder.isBefore(now)) co_await scheduleReminders(task, title, reminder);
  }
  if (task.dueDate) {
    const DateTime due = task.dueDate->toUtc();
    const DateTime now = scheduler_.now();
    if (due.isAfter(now)) {
      notify::ScheduledNotification notification;
      notification.id = dueNotificationId(task.id);
      notification.title = tr("notif_task_due_title", {{"title", title}});
      notification.body = tr("notif_task_due_body", {{"title", title}});
      notification.at = due;
      co_await center_->schedule(std::move(notification));
    }
  }
}

Task<void> NotificationService::scheduleReminders(NoteTask task, std::string title, DateTime start) {
  const DateTime now = scheduler_.now();
  std::string body = tr("notif_task_reminder");
  if (task.dueDate) {
    const std::string when = translations().formatDateTime(task.dueDate->toLocal()).toStdString();
    if (!when.empty()) body = tr("notif_due_at", {{"date", when}});
  }
  const notify::RepeatMatch match = repeatMatchFor(task.repeatInterval);
  const bool repeats = task.repeatInterval != RepeatInterval::none;
  // Each occurrence of the task is shown once. A notification that repeats by its match stands
  // for every later occurrence, so it is the last one scheduled: further numbers would repeat
  // too, and a day would bring one more reminder for each. The occurrences before it are
  // shown once each (a monthly task from the 31st, a yearly one from 29 February, a biweekly
  // one, which no match repeats).
  int coveredFrom = -1;  // the number whose notification repeats for the rest
  DateTime next = start;
  for (int i = 0; i < kRemindersPerTask; ++i) {
    if (next.isBefore(now)) {
      if (!repeats) break;
      next = nextValidDate(next, task.repeatInterval, now);
      continue;
    }
    const std::optional<DateTime> byMatch = notify::nextMatchAfter(next, match);
    const bool coversTheRest = repeats && byMatch && *byMatch == calculateNext(next, task.repeatInterval);
    notify::ScheduledNotification notification;
    notification.id = reminderNotificationId(task.id, i);
    notification.title = title;
    notification.body = body;
    notification.at = next;
    notification.match = coversTheRest ? match : notify::RepeatMatch::none;
    bool scheduled = false;
    try {
      co_await center_->schedule(std::move(notification));
      scheduled = true;
    } catch (...) {
      logger().debug("NotificationService: reminder " + std::to_string(i) + " of task " + task.id +
                     " could not be scheduled: " + describeException(std::current_exception()));
    }
    if (!repeats) break;
    if (coversTheRest && scheduled) {
      coveredFrom = i;
      break;
    }
    next = nextValidDate(next, task.repeatInterval, now);
  }
  // Numbers past the repeating one may still hold what an earlier schedule left there, each
  // repeating on its own: they go.
  for (int i = coveredFrom + 1; coveredFrom >= 0 && i < kRemindersPerTask; ++i) {
    try {
      co_await center_->cancel(reminderNotificationId(task.id, i));
    } catch (...) {
      // a cancellation that fails leaves nothing to undo
    }
  }
}

Task<void> NotificationService::flush() {
  auto self = shared_from_this();
  co_await center_->flush();
}

Task<void> NotificationService::cancelAllReminders() {
  auto self = shared_from_this();
  if (!co_await ensureInitialized()) co_return;
  try {
    co_await center_->cancelAll();
  } catch (...) {
    logger().error("NotificationService: the reminders could not be cancelled", describeException(std::current_exception()));
  }
}

Task<void> NotificationService::cancelTaskReminders(std::string taskId) {
  auto self = shared_from_this();
  if (!co_await ensureInitialized()) co_return;
  for (int i = 0; i < kRemindersPerTask; ++i) {
    try {
      co_await center_->cancel(reminderNotificationId(taskId, i));
    } catch (...) {
      // a cancellation that fails leaves nothing to undo
    }
  }
  try {
    co_await center_->cancel(dueNotificationId(taskId));
  } catch (...) {
    // as above
  }
}

}  // namespace grv
