#pragma once
// Local notifications of the desktop: notifications scheduled for a later time, kept in a
// schedule file so that they outlast the program, and shown when due.
//
// NotificationCenter is what the application schedules through (tests give their own).
// LocalNotifications is the real one: the schedule lives in memory and in one JSON file in the
// data folder, written whole and atomically (temporary file, fsync, rename) on the background
// executor, one write at a time, never on the loop; a leftover temporary file of an interrupted
// write is removed when the file is opened, and a file that cannot be read is kept aside as
// "<file>.corrupt-bak" with an error line naming it, the schedule starting empty; an entry that
// cannot be read is skipped with an error line naming it and the rest is kept (the file as read
// is copied to "<file>.corrupt-bak" first, so the skipped entry is not lost). One timer of
// the Scheduler waits for the earliest notification; when it is due it is shown through the
// DesktopNotifier with a log line, and a repeating one moves to its next time. Notifications that
// fell due while the program was closed are shown once when it opens the schedule (a repeating
// one once, however often it was missed).
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/async/background_executor.h"
#include "platform/async/completer.h"
#include "platform/async/scheduler.h"
#include "platform/async/task.h"
#include "platform/notify/desktop_notifier.h"
#include "platform/notify/notification_schedule.h"

namespace grv::notify {

class NotificationCenter {
 public:
  virtual ~NotificationCenter() = default;
  // Makes the center ready (once; later calls wait for the same work). Never fails.
  virtual Task<void> initialize() = 0;
  // Schedules a notification, replacing a pending one with the same id.
  virtual Task<void> schedule(ScheduledNotification notification) = 0;
  // Cancels the pending notification with this id (none pending: nothing happens).
  virtual Task<void> cancel(int id) = 0;
  // Cancels every pending notification.
  virtual Task<void> cancelAll() = 0;
  // Waits until every change made so far is stored.
  virtual Task<void> flush() = 0;
};

class LocalNotifications final : public NotificationCenter, public std::enable_shared_from_this<LocalNotifications> {
 public:
  // The schedule file's name in the data folder.
  static constexpr const char* kScheduleFileName = "notification_schedule.json";

  static std::shared_ptr<LocalNotifications> create(std::filesystem::path scheduleFile,
                                                    std::shared_ptr<DesktopNotifier> notifier,
                                                    Scheduler& scheduler = grv::scheduler());
  ~LocalNotifications() override;

  Task<void> initialize() override;
  Task<void> schedule(ScheduledNotification notification) override;
  Task<void> cancel(int id) override;
  Task<void> cancelAll() override;

  // The pending notifications, by id.
  std::vector<ScheduledNotification> pending() const;
  // Waits until the file holds every change made so far.
  Task<void> flush() override;

  LocalNotifications(std::filesystem::path scheduleFile, std::shared_ptr<DesktopNotifier> notifier,
                     Scheduler& scheduler);  // use create()

 private:
  struct Loaded;
  Task<void> open();
  void showMissed();
  void fireDue();
  void show(const ScheduledNotification& notification, const char* why);
  void changed();
  void rearm();
  static Task<void> writeBehind(std::shared_ptr<LocalNotifications> self);

  std::filesystem::path file_;
  std::shared_ptr<DesktopNotifier> notifier_;
  Scheduler& scheduler_;
  BackgroundExecutor executor_;
  std::map<int, ScheduledNotification> entries_;
  std::shared_ptr<Completer<bool>> opened_;
  bool persist_ = true;  // false when the file could neither be read nor moved aside
  bool writing_ = false;
  bool dirty_ = false;
  bool writeFailed_ = false;
  std::vector<std::shared_ptr<Completer<bool>>> flushWaiters_;
  TimerHandle timer_;
};

}  // namespace grv::notify
