// Task reminders: which notifications a task gets, when, under which fixed identifiers, and
// what is cancelled.
#include "app/services/notification_service.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "app/2_application/notes/notes_state_support.h"
#include "platform/backend/backend_test_support.h"
#include "platform/i18n/translations.h"

namespace grv {
namespace {

using namespace std::chrono_literals;
using notify::RepeatMatch;
using notestate::RecordingCenter;

struct ReminderFixture {
  FakeScheduler time;
  std::shared_ptr<RecordingCenter> center = std::make_shared<RecordingCenter>();
  std::shared_ptr<NotificationService> service = std::make_shared<NotificationService>(center, time);

  explicit ReminderFixture(DateTime now = DateTime::utc(2025, 6, 1, 9)) : time(now) { time.install(); }
  void run(Task<void> task) { testing::runTask(std::move(task), &time); }
  std::vector<DateTime> times() const {
    std::vector<DateTime> out;
    for (const auto& n : center->scheduled) out.push_back(n.at);
    return out;
  }
};

NoteTask reminderTask(std::optional<DateTime> reminder, RepeatInterval interval = RepeatInterval::none,
                      std::optional<DateTime> due = std::nullopt) {
  NoteTask task;
  task.id = "42";
  task.noteId = "7";
  task.reminderDate = reminder;
  task.dueDate = due;
  task.repeatInterval = interval;
  return task;
}

TEST(NotificationService, IdentifiersAreFixedNumbersOfTheTaskId) {
  // Fixed: a change of the hash would orphan what earlier runs scheduled.
  EXPECT_EQ(NotificationService::reminderNotificationId("42", 0), 343356517);
  EXPECT_EQ(NotificationService::reminderNotificationId("42", 9), 460799850);
  EXPECT_EQ(NotificationService::dueNotificationId("42"), 658364142);
  EXPECT_EQ(NotificationService::dueNotificationId("5f0c1a2e-0000-4000-8000-00000000000a"), 1293595414);
  EXPECT_EQ(NotificationService::stableNotificationId(""), 2128831035);
}

TEST(NotificationService, OneIntervalStepFollowsTheCalendarInUtc) {
  struct Case {
    DateTime from;
    RepeatInterval interval;
    DateTime next;
  };
  const Case cases[] = {
      {DateTime::utc(2025, 3, 1, 8, 0, 30), RepeatInterval::daily, DateTime::utc(2025, 3, 2, 8, 0, 30)},
      {DateTime::utc(2025, 3, 1, 8), RepeatInterval::weekly, DateTime::utc(2025, 3, 8, 8)},
      {DateTime::utc(2025, 3, 1, 8), RepeatInterval::biweekly, DateTime::utc(2025, 3, 15, 8)},
      {DateTime::utc(2025, 1, 31, 10, 15, 30), RepeatInterval::monthly, DateTime::utc(2025, 2, 28, 10, 15)},
      {DateTime::utc(2024, 1, 31, 10, 15), RepeatInterval::monthly, DateTime::utc(2024, 2, 29, 10, 15)},
      {DateTime::utc(2025, 2, 28, 10, 15), RepeatInterval::monthly, DateTime::utc(2025, 3, 28, 10, 15)},
      {DateTime::utc(2025, 12, 31, 23, 59), RepeatInterval::monthly, DateTime::utc(2026, 1, 31, 23, 59)},
      {DateTime::utc(2028, 2, 29, 8, 0, 45), RepeatInterval::yearly, DateTime::utc(2029, 2, 28, 8)},
      {DateTime::utc(2031, 2, 28, 8), RepeatInterval::yearly, DateTime::utc(2032, 2, 28, 8)},
      {DateTime::utc(2025, 6, 1, 8), RepeatInterval::none, DateTime::utc(2025, 6, 1, 8)},
  };
  for (const auto& c : cases)
    EXPECT_EQ(NotificationService::calculateNext(c.from, c.interval), c.next)
        << c.from.toIso8601String() << " " << toName(c.interval);
}

TEST(NotificationService, MonthlyFromThe31stAndYearlyFromThe29thOfFebruaryStayLowered) {
  {
    ReminderFixture f(DateTime::utc(2025, 1, 1));
    f.run(f.service->scheduleTaskReminder(reminderTask(DateTime::utc(2025, 1, 31, 9), RepeatInterval::monthly), "Mulch"));
    // 31 January once; from 28 February on the 28th of every month, repeated by the center.
    const std::vector<DateTime> expected = {DateTime::utc(2025, 1, 31, 9), DateTime::utc(2025, 2, 28, 9)};
    EXPECT_EQ(f.times(), expected);
    EXPECT_EQ(f.center->scheduled[0].match, RepeatMatch::none);
    EXPECT_EQ(f.center->scheduled[1].match, RepeatMatch::dayOfMonthAndTime);
  }
  {
    ReminderFixture f(DateTime::utc(2028, 1, 1));
    f.run(f.service->scheduleTaskReminder(reminderTask(DateTime::utc(2028, 2, 29, 9), RepeatInterval::yearly), "Prune"));
    // 29 February 2028 once; then 28 February of every year, 2032 included.
    const std::vector<DateTime> expected = {DateTime::utc(2028, 2, 29, 9), DateTime::utc(2029, 2, 28, 9)};
    EXPECT_EQ(f.times(), expected);
    EXPECT_EQ(f.center->scheduled[0].match, RepeatMatch::none);
    EXPECT_EQ(f.center->scheduled[1].match, RepeatMatch::dateAndTime);
    EXPECT_EQ(notify::nextMatchAfter(DateTime::utc(2031, 2, 28, 9), RepeatMatch::dateAndTime), DateTime::utc(2032, 2, 28, 9));
  }
}

TEST(NotificationService, ADoneTaskOrOneWithoutDatesCancelsItsElevenNotifications) {
  for (NoteTask task : {reminderTask(std::nullopt), reminderTask(DateTime::utc(2025, 7, 1))}) {
    ReminderFixture f;
    task.isDone = task.reminderDate.has_value();
    f.run(f.service->scheduleTaskReminder(task, "Water"));
    EXPECT_TRUE(f.center->scheduled.empty());
    std::vector<int> expected;
    for (int i = 0; i < 10; ++i) expected.push_back(NotificationService::reminderNotificationId("42", i));
    expected.push_back(NotificationService::dueNotificationId("42"));
    EXPECT_EQ(f.center->cancelled, expected);
  }
}

TEST(NotificationService, ANonRepeatingReminderAheadGetsOneNotification) {
  ReminderFixture f;
  f.run(f.service->scheduleTaskReminder(reminderTask(f.time.now() + 10min), "Water the beans"));
  ASSERT_EQ(f.center->scheduled.size(), 1u);
  const auto& n = f.center->scheduled[0];
  EXPECT_EQ(n.id, NotificationService::reminderNotificationId("42", 0));
  EXPECT_EQ(n.title, "Water the beans");
  EXPECT_EQ(n.body, tr("notif_task_reminder"));
  EXPECT_EQ(n.at, DateTime::utc(2025, 6, 1, 9, 10));
  EXPECT_EQ(n.match, RepeatMatch::none);

  ReminderFixture past;
  past.run(past.service->scheduleTaskReminder(reminderTask(past.time.now() - 1min), "Late"));
  EXPECT_TRUE(past.center->scheduled.empty()) << "a past reminder that does not repeat schedules nothing";
}

TEST(NotificationService, RepeatingRemindersStartAtTheFirstTimeAfterNow) {
  ReminderFixture f;  // 1 June 2025, 09:00 UTC
  f.run(f.service->scheduleTaskReminder(reminderTask(DateTime::utc(2025, 5, 29, 8), RepeatInterval::daily), "Water"));
  // One notification that repeats every day at 08:00; the other numbers, which an earlier
  // schedule may have filled, are cleared.
  ASSERT_EQ(f.times(), std::vector<DateTime>{DateTime::utc(2025, 6, 2, 8)});
  EXPECT_EQ(f.center->scheduled[0].id, NotificationService::reminderNotificationId("42", 0));
  EXPECT_EQ(f.center->scheduled[0].match, RepeatMatch::time);
  std::vector<int> rest;
  for (int i = 1; i < 10; ++i) rest.push_back(NotificationService::reminderNotificationId("42", i));
  EXPECT_EQ(f.center->cancelled, rest);

  ReminderFixture two;
  two.run(two.service->scheduleTaskReminder(reminderTask(DateTime::utc(2025, 6, 2, 8), RepeatInterval::biweekly), "Feed"));
  ASSERT_EQ(two.times().size(), 10u);
  for (int i = 1; i < 10; ++i) EXPECT_EQ(two.times()[i] - two.times()[i - 1], std::chrono::hours(24 * 14));
  for (const auto& n : two.center->scheduled) EXPECT_EQ(n.match, RepeatMatch::none);
}

TEST(NotificationService, TheDueNotificationComesOnlyForADueDateAhead) {
  ReminderFixture f;
  ASSERT_TRUE(translations().loadFromAssets("en"));
  f.run(f.service->scheduleTaskReminder(reminderTask(std::nullopt, RepeatInterval::none, f.time.now()), "Now"));
  f.run(f.service->scheduleTaskReminder(reminderTask(std::nullopt, RepeatInterval::none, f.time.now() - 1h), "Past"));
  EXPECT_TRUE(f.center->scheduled.empty());
  f.run(f.service->scheduleTaskReminder(reminderTask(std::nullopt, RepeatInterval::none, f.time.now() + 1h), "Harvest"));
  ASSERT_EQ(f.center->scheduled.size(), 1u);
  EXPECT_EQ(f.center->scheduled[0].id, NotificationService::dueNotificationId("42"));
  EXPECT_EQ(f.center->scheduled[0].title, "Due now: Harvest");
  EXPECT_EQ(f.center->scheduled[0].body, "\"Harvest\" is due now.");
  EXPECT_EQ(f.center->scheduled[0].at, DateTime::utc(2025, 6, 1, 10));

  // A reminder given up on (more than 1832 daily steps behind) still leaves the due date.
  ReminderFixture old;
  old.run(old.service->scheduleTaskReminder(
      reminderTask(old.time.now() - std::chrono::hours(24 * 1833), RepeatInterval::daily, old.time.now() + 2h), "Old"));
  ASSERT_EQ(old.center->scheduled.size(), 1u);
  EXPECT_EQ(old.center->scheduled[0].id, NotificationService::dueNotificationId("42"));
}

TEST(NotificationService, AFailingDueNotificationReachesTheCallerAndAFailingReminderIsSkipped) {
  ReminderFixture f;
  f.center->refusedIds = {NotificationService::reminderNotificationId("42", 0), NotificationService::dueNotificationId("42")};
  EXPECT_THROW(f.run(f.service->scheduleTaskReminder(
                   reminderTask(f.time.now() + 1h, RepeatInterval::daily, f.time.now() + 48h), "Water")),
               std::runtime_error);
  // Reminder 0 skipped: number 1 takes over from the next day on.
  ASSERT_EQ(f.center->scheduled.size(), 1u);
  EXPECT_EQ(f.center->scheduled[0].id, NotificationService::reminderNotificationId("42", 1));
  EXPECT_EQ(f.center->scheduled[0].at, f.time.now() + 25h);
  EXPECT_EQ(f.center->scheduled[0].match, RepeatMatch::time);
}

TEST(NotificationService, AFailedInitialisationIsNotRetriedAndEveryCallThenDoesNothing) {
  ReminderFixture f;
  f.center->failInitialize = true;
  f.run(f.service->initialize());
  f.run(f.service->scheduleTaskReminder(reminderTask(f.time.now() + 1h), "Water"));
  f.run(f.service->cancelTaskReminders("42"));
  EXPECT_EQ(f.center->initializations, 1);
  EXPECT_TRUE(f.center->scheduled.empty());
  EXPECT_TRUE(f.center->cancelled.empty());
}

class ShownReminders final : public notify::DesktopNotifier {
 public:
  std::vector<std::string> titles;
  void show(int, const std::string& title, const std::string&) override { titles.push_back(title); }
};

TEST(NotificationService, ADailyTaskRemindsOnceADayAndStopsOnceCancelled) {
  FakeScheduler time(DateTime::utc(2025, 6, 1, 9));
  time.install();
  QTemporaryDir folder;
  const std::string file = folder.filePath("schedule.json").toStdString();
  auto desktop = std::make_shared<ShownReminders>();
  auto center = notify::LocalNotifications::create(file, desktop, time);
  // An earlier build left a daily reminder under every number, each repeating on its own.
  for (int i = 0; i < 10; ++i) {
    notify::ScheduledNotification left{NotificationService::reminderNotificationId("42", i), "Water", "",
                                       DateTime::utc(2025, 6, 1 + i, 10), RepeatMatch::time};
    testing::runTask(center->schedule(std::move(left)), &time);
  }
  auto service = std::make_shared<NotificationService>(center, time);
  testing::runTask(service->scheduleTaskReminder(reminderTask(DateTime::utc(2025, 6, 1, 10), RepeatInterval::daily,
                                                              DateTime::utc(2025, 6, 3, 12)),
                                                 "Water"),
                   &time);
  EXPECT_EQ(center->pending().size(), 2u) << "one repeating reminder and the due notification";

  // Twelve days: one reminder each day at 10:00, the due notification once on the third.
  for (int day = 1; day <= 12; ++day) {
    desktop->titles.clear();
    time.advance(std::chrono::hours(24));
    EXPECT_EQ(std::count(desktop->titles.begin(), desktop->titles.end(), "Water"), 1) << "day " << day;
    EXPECT_EQ(desktop->titles.size(), day == 3 ? 2u : 1u) << "day " << day;
  }

  testing::runTask(service->cancelTaskReminders("42"), &time);
  EXPECT_TRUE(center->pending().empty());
  desktop->titles.clear();
  time.advance(std::chrono::hours(24 * 30));
  EXPECT_TRUE(desktop->titles.empty());
  testing::runTask(service->flush(), &time);
  auto reopened = notify::LocalNotifications::create(file, desktop, time);
  testing::runTask(reopened->initialize(), &time);
  EXPECT_TRUE(reopened->pending().empty()) << "the stored schedule holds the cancellation";
}

}  // namespace
}  // namespace grv
