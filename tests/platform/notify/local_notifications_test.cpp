// Local notifications: repeat matches, the schedule file (atomic, restart-proof, a corrupt file
// kept aside), timers on the scheduler, and notifications missed while the program was closed.
#include "platform/notify/local_notifications.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "log_capture_support.h"
#include "platform/backend/backend_test_support.h"
#include "platform/prefs/atomic_file.h"

namespace grv::notify {
namespace {

using namespace std::chrono_literals;

TEST(NotificationRepeatMatch, TheNextTimeFitsTheMatchAndSkipsMonthsAndYearsWithoutTheDay) {
  struct Case {
    DateTime at;
    RepeatMatch match;
    DateTime next;
  };
  const Case cases[] = {
      {DateTime::utc(2025, 3, 1, 8, 0, 5), RepeatMatch::time, DateTime::utc(2025, 3, 2, 8, 0, 5)},
      {DateTime::utc(2025, 3, 1, 8), RepeatMatch::dayOfWeekAndTime, DateTime::utc(2025, 3, 8, 8)},
      {DateTime::utc(2025, 1, 31, 8), RepeatMatch::dayOfMonthAndTime, DateTime::utc(2025, 3, 31, 8)},
      {DateTime::utc(2025, 12, 15, 8), RepeatMatch::dayOfMonthAndTime, DateTime::utc(2026, 1, 15, 8)},
      {DateTime::utc(2028, 2, 29, 8), RepeatMatch::dateAndTime, DateTime::utc(2032, 2, 29, 8)},
      {DateTime::utc(2025, 6, 1, 8), RepeatMatch::dateAndTime, DateTime::utc(2026, 6, 1, 8)},
  };
  for (const auto& c : cases) EXPECT_EQ(nextMatchAfter(c.at, c.match), c.next) << c.at.toIso8601String() << " " << toName(c.match);
  EXPECT_EQ(nextMatchAfter(DateTime::utc(2025, 1, 1), RepeatMatch::none), std::nullopt);

  const DateTime now = DateTime::utc(2025, 6, 10, 12);
  EXPECT_EQ(nextOccurrence(DateTime::utc(2020, 1, 1, 8), RepeatMatch::time, now), DateTime::utc(2025, 6, 11, 8));
  EXPECT_EQ(nextOccurrence(DateTime::utc(2025, 6, 10, 13), RepeatMatch::none, now), DateTime::utc(2025, 6, 10, 13));
  EXPECT_EQ(nextOccurrence(DateTime::utc(2025, 6, 10, 12), RepeatMatch::none, now), std::nullopt) << "due now is past";
}

TEST(NotificationScheduleFile, ReadsWhatItWroteAndNamesWhatIsWrong) {
  ScheduledNotification a{7, "Water", "the beans", DateTime::utc(2025, 6, 1, 8), RepeatMatch::time};
  ScheduledNotification b{2147483646, "Prune", "", DateTime::utc(2026, 2, 1), RepeatMatch::none};
  const auto read = scheduleFromText(scheduleToText({a, b}));
  ASSERT_TRUE(read);
  EXPECT_EQ(read->entries, (std::vector<ScheduledNotification>{a, b}));
  EXPECT_TRUE(read->skipped.empty());

  // A file of another form cannot be used at all.
  const std::pair<const char*, const char*> bad[] = {
      {"{\"version\": 1, \"notifications\": [", "the file is not JSON"},
      {"[]", "the file holds no JSON object"},
      {"{\"version\": 2, \"notifications\": []}", "unknown \"version\""},
      {"{\"version\": 1, \"notifications\": {}}", "\"notifications\" is not a list"},
  };
  for (const auto& [text, why] : bad) EXPECT_EQ(scheduleFromText(text).error(), why) << text;

  // An entry that cannot be read is skipped, naming it and why; the others are kept.
  const std::string good = R"({"id": 7, "title": "t", "body": "b", "at": "2025-01-01T00:00:00Z", "match": "time"})";
  const std::pair<std::string, const char*> badEntries[] = {
      {R"("seven")", "notification 2 is not an object"},
      {R"({"id": "7", "title": "t", "body": "b", "at": "2025-01-01T00:00:00Z", "match": "none"})",
       "notification 2 has no usable \"id\""},
      {R"({"id": 7, "title": "t", "at": "2025-01-01T00:00:00Z", "match": "none"})",
       "notification 2 has no \"title\" or \"body\" text"},
      {R"({"id": 7, "title": "t", "body": "b", "at": "soon", "match": "none"})",
       "notification 2 has no readable \"at\" time"},
      {R"({"id": 7, "title": "t", "body": "b", "at": "2025-01-01T00:00:00Z", "match": "hourly"})",
       "notification 2 has an unknown \"match\""},
  };
  for (const auto& [entry, why] : badEntries) {
    const auto partly = scheduleFromText(R"({"version": 1, "notifications": [)" + good + "," + entry + "," + good + "]}");
    ASSERT_TRUE(partly) << entry;
    EXPECT_EQ(partly->entries.size(), 2u) << entry;
    EXPECT_EQ(partly->skipped, std::vector<std::string>{why}) << entry;
  }
}

class RecordingNotifier final : public DesktopNotifier {
 public:
  std::vector<std::pair<int, std::string>> shown;  // id, title
  void show(int id, const std::string& title, const std::string& /*body*/) override { shown.emplace_back(id, title); }
};

struct NotifyFixture {
  FakeScheduler time{DateTime::utc(2025, 6, 1, 9)};
  QTemporaryDir folder;
  std::filesystem::path file = std::filesystem::path(folder.path().toStdString()) / "notification_schedule.json";
  std::shared_ptr<RecordingNotifier> notifier = std::make_shared<RecordingNotifier>();

  NotifyFixture() { time.install(); }

  // A new run of the program over the same schedule file.
  std::shared_ptr<LocalNotifications> start() {
    auto center = LocalNotifications::create(file, notifier, time);
    testing::runTask(center->initialize(), &time);
    return center;
  }
  void run(Task<void> task) { testing::runTask(std::move(task), &time); }
  std::string fileText() const {
    std::ifstream in(file);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
};

ScheduledNotification notificationAt(int id, DateTime at, RepeatMatch match = RepeatMatch::none) {
  return ScheduledNotification{id, "Task " + std::to_string(id), "body", at, match};
}

TEST(LocalNotifications, ShowsEachNotificationWhenItIsDueOnTheSchedulerAndRepeatsByItsMatch) {
  NotifyFixture f;
  CapturedLog log;
  auto center = f.start();
  f.run(center->schedule(notificationAt(1, DateTime::utc(2025, 6, 1, 10))));
  f.run(center->schedule(notificationAt(2, DateTime::utc(2025, 6, 1, 9, 30), RepeatMatch::time)));
  f.run(center->schedule(notificationAt(3, DateTime::utc(2025, 6, 1, 11))));
  f.run(center->cancel(3));
  f.run(center->cancel(99));  // nothing pending under it: nothing happens

  f.time.advance(29min);
  EXPECT_TRUE(f.notifier->shown.empty());
  f.time.advance(1min);
  EXPECT_EQ(f.notifier->shown, (std::vector<std::pair<int, std::string>>{{2, "Task 2"}}));
  f.time.advance(30min);
  EXPECT_EQ(f.notifier->shown.size(), 2u);
  EXPECT_EQ(f.notifier->shown.back().first, 1);
  f.time.advance(3h);
  EXPECT_EQ(f.notifier->shown.size(), 2u) << "the cancelled one never comes";
  EXPECT_EQ(center->pending(), (std::vector<ScheduledNotification>{
                                   notificationAt(2, DateTime::utc(2025, 6, 2, 9, 30), RepeatMatch::time)}));
  EXPECT_EQ(log.matching("Notifications: reminder due: notification 1 due at 2025-06-01T10:00:00.000Z").size(), 1u);

  f.time.advance(24h);
  EXPECT_EQ(f.notifier->shown.size(), 3u) << "the daily one comes again";
  f.run(center->flush());
}

TEST(LocalNotifications, TheScheduleSurvivesARestartAndWhatWasMissedIsShownOnceAtTheNextStart) {
  NotifyFixture f;
  {
    auto center = f.start();
    f.run(center->schedule(notificationAt(1, DateTime::utc(2025, 6, 1, 10))));
    f.run(center->schedule(notificationAt(2, DateTime::utc(2025, 6, 1, 10), RepeatMatch::time)));
    f.run(center->schedule(notificationAt(3, DateTime::utc(2025, 6, 9, 10))));
    f.run(center->flush());
  }  // the program ends before any is due
  EXPECT_TRUE(f.notifier->shown.empty());

  f.time.advance(72h);  // closed for three days
  CapturedLog log;
  auto center = f.start();
  EXPECT_EQ(f.notifier->shown, (std::vector<std::pair<int, std::string>>{{1, "Task 1"}, {2, "Task 2"}}))
      << "each missed one once, the daily one too";
  EXPECT_EQ(log.matching("missed while the app was closed").size(), 2u);
  EXPECT_EQ(center->pending(), (std::vector<ScheduledNotification>{
                                   notificationAt(2, DateTime::utc(2025, 6, 4, 10), RepeatMatch::time),
                                   notificationAt(3, DateTime::utc(2025, 6, 9, 10))}));
  f.run(center->flush());
  center.reset();

  f.notifier->shown.clear();
  auto again = f.start();
  EXPECT_TRUE(f.notifier->shown.empty()) << "shown once: a second start shows nothing again";
  f.time.advance(2h);
  EXPECT_EQ(f.notifier->shown, (std::vector<std::pair<int, std::string>>{{2, "Task 2"}}));
  f.run(again->flush());
}

TEST(LocalNotifications, AWriterKilledMidWriteLeavesTheLastScheduleAndItsTemporaryFileIsRemoved) {
  NotifyFixture f;
  {
    auto center = f.start();
    f.run(center->schedule(notificationAt(1, DateTime::utc(2025, 6, 1, 10))));
    f.run(center->flush());
  }
  const std::string kept = f.fileText();
  // A write cut short: its temporary file beside the schedule, half written.
  const auto temp = f.file.string() + ".tmp-AbC123";
  std::ofstream(temp) << "{\"version\": 1, \"notif";
  CapturedLog log;
  auto center = f.start();
  EXPECT_FALSE(std::filesystem::exists(temp));
  EXPECT_EQ(log.matching("temporary file(s) of an interrupted write").size(), 1u);
  EXPECT_EQ(center->pending(), (std::vector<ScheduledNotification>{notificationAt(1, DateTime::utc(2025, 6, 1, 10))}));
  EXPECT_EQ(f.fileText(), kept);
}

TEST(LocalNotifications, ACorruptScheduleIsKeptAsideWithAClearLineAndTheScheduleStartsEmpty) {
  NotifyFixture f;
  std::ofstream(f.file) << "{\"version\": 1, \"notifications\": [{\"id\": 5";
  CapturedLog log;
  auto center = f.start();
  EXPECT_TRUE(center->pending().empty());
  const auto lines = log.matching("cannot be used");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].level, LogLevel::error);
  EXPECT_EQ(lines[0].message, "Notifications: the schedule file " + f.file.string() +
                                  " cannot be used (the file is not JSON); it is kept as " + f.file.string() +
                                  ".corrupt-bak and the schedule starts empty");
  std::ifstream backup(f.file.string() + ".corrupt-bak");
  std::stringstream text;
  text << backup.rdbuf();
  EXPECT_EQ(text.str(), "{\"version\": 1, \"notifications\": [{\"id\": 5");

  f.run(center->schedule(notificationAt(1, DateTime::utc(2025, 6, 1, 10))));
  f.run(center->flush());
  EXPECT_EQ(scheduleFromText(f.fileText()).value().entries.size(), 1u) << "a new file is written";
}

TEST(LocalNotifications, AnUnreadableEntryIsSkippedWithALineAndTheRestOfTheScheduleIsKept) {
  NotifyFixture f;
  const std::string text = "{\"version\": 1, \"notifications\": ["
                           "{\"id\": 1, \"title\": \"Task 1\", \"body\": \"body\", \"at\": \"2025-06-01T10:00:00Z\", \"match\": \"none\"},"
                           "{\"id\": 2, \"title\": \"Task 2\", \"body\": \"body\", \"at\": \"tomorrow\", \"match\": \"none\"},"
                           "{\"id\": 3, \"title\": \"Task 3\", \"body\": \"body\", \"at\": \"2025-06-01T11:00:00Z\", \"match\": \"time\"}]}";
  std::ofstream(f.file) << text;
  CapturedLog log;
  auto center = f.start();
  EXPECT_EQ(center->pending(), (std::vector<ScheduledNotification>{notificationAt(1, DateTime::utc(2025, 6, 1, 10)),
                                                                   notificationAt(3, DateTime::utc(2025, 6, 1, 11),
                                                                                  RepeatMatch::time)}));
  const auto lines = log.matching("it is skipped");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].level, LogLevel::error);
  EXPECT_EQ(lines[0].message, "Notifications: in the schedule file " + f.file.string() +
                                  ", notification 2 has no readable \"at\" time; it is skipped and the other "
                                  "notifications are kept (the file as read is kept as " +
                                  f.file.string() + ".corrupt-bak)");
  EXPECT_TRUE(log.matching("cannot be used").empty()) << "the schedule is not set aside";
  std::ifstream backup(f.file.string() + ".corrupt-bak");
  std::stringstream kept;
  kept << backup.rdbuf();
  EXPECT_EQ(kept.str(), text) << "the skipped entry is not lost";

  // The file now holds what could be read, so the next start reads it without a line.
  f.run(center->flush());
  EXPECT_EQ(scheduleFromText(f.fileText()).value().entries, center->pending());
  f.time.advance(2h);
  EXPECT_EQ(f.notifier->shown.size(), 2u);
  f.run(center->flush());
}

TEST(LocalNotifications, AClosedCenterFiresNothing) {
  NotifyFixture f;
  auto center = f.start();
  f.run(center->schedule(notificationAt(1, DateTime::utc(2025, 6, 1, 10))));
  f.run(center->flush());
  center.reset();
  f.time.advance(2h);
  EXPECT_TRUE(f.notifier->shown.empty());
  EXPECT_EQ(f.time.pendingCount(), 0u);
}

}  // namespace
}  // namespace grv::notify
