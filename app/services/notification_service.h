#pragma once
// NotificationService: the local notifications of note tasks. A task with a reminder date is
// reminded once per occurrence from that date on, following its repeat interval: a daily,
// weekly, monthly or yearly task by one notification that the center repeats (preceded by the
// occurrences that its repetition does not fit, such as a monthly task's 31 January before the
// 28th of each later month), a biweekly one by ten single reminders 14 days apart, a task that
// does not repeat by one. A task with a due date gets one notification at the due time; a task
// that is done or has no dates has them cancelled. Identifiers come from the task id through a fixed text hash, so a later run cancels
// what an earlier one scheduled. All date arithmetic is in UTC.
//
// Reminders belong to the signed-in user: with a user source given, a task is scheduled only
// while someone is signed in, and sign-out (and account deletion) cancels every reminder, so the
// next user sees none of them. Tasks live with the user's notes; a reminder comes back when its
// note or task is saved again.
//
// Initialised once per process (the start-up does it after the first frame; the first scheduling
// call does it otherwise); a failed initialisation is not retried, and every later call then does
// nothing.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "app/3_domain/entities/note_task.h"
#include "platform/async/completer.h"
#include "platform/async/scheduler.h"
#include "platform/async/task.h"
#include "platform/notify/local_notifications.h"

namespace grv {

class NotificationService : public std::enable_shared_from_this<NotificationService> {
 public:
  static constexpr int kRemindersPerTask = 10;

  // The signed-in user's id, empty while nobody is signed in.
  using SignedInUser = std::function<std::string()>;

  // Without `signedInUser` every task is scheduled (nobody's reminders).
  explicit NotificationService(std::shared_ptr<notify::NotificationCenter> center,
                               Scheduler& scheduler = grv::scheduler(), SignedInUser signedInUser = {});

  // The first call initialises the notification center; every call waits for that one result.
  Task<void> initialize();
  // Schedules the reminders and the due notification of a task, or cancels them when it is done
  // or has no dates. `title` is the reminders' title and the due texts' argument. A failure to
  // schedule the due notification reaches the caller; a failing reminder is skipped.
  Task<void> scheduleTaskReminder(NoteTask task, std::string title);
  // Cancels the 10 reminders and the due notification of a task. Never fails.
  Task<void> cancelTaskReminders(std::string taskId);
  // Sign-out: cancels every reminder (all belong to the user who signs out). Never fails.
  Task<void> cancelAllReminders();
  // Waits until the schedule holds every change made so far (the before-exit step runs it).
  Task<void> flush();

  // The identifiers: |hash(text)| mod 2147483647 of "<task id>_reminder_<i>" and "<task id>_due".
  static int reminderNotificationId(std::string_view taskId, int occurrence);
  static int dueNotificationId(std::string_view taskId);
  static int stableNotificationId(std::string_view text);

  // One interval step (UTC): daily, weekly and biweekly add elapsed time; monthly moves to the
  // next month (the day lowered to the month's last one, seconds 0), yearly to the same date a
  // year later (29 February to 28 February, seconds 0); none keeps the date.
  static DateTime calculateNext(const DateTime& date, RepeatInterval interval);
  // The first step after `now` (at most 1832 steps; the last one is given even if it is not).
  static DateTime nextValidDate(const DateTime& date, RepeatInterval interval, const DateTime& now);

 private:
  Task<bool> ensureInitialized();
  Task<void> scheduleReminders(NoteTask task, std::string title, DateTime start);

  std::shared_ptr<notify::NotificationCenter> center_;
  Scheduler& scheduler_;
  SignedInUser signedInUser_;
  std::shared_ptr<Completer<bool>> initialized_;
  bool initializationFailed_ = false;
};

}  // namespace grv
