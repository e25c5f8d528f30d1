#pragma once
// AnalyticsHelper: the queue of usage events (screen views, button presses, stuck loads, logged
// errors) that goes to the backend in batches through the procedure "insert_user_events".
//
// Each event is one JSON object, keys in this order: "user_id" (null unless the signed-in user
// consents to personal logging), "event", "screen", "metadata" (always with "device" and
// "app_version"), "seconds", "client_ts" (UTC, ISO-8601). The queue holds at most 500 events,
// oldest first.
//
// The queue survives a restart in a file of its own, "<data folder>/analytics_queue.json" (the
// JSON array of the events), never on the loop: a change waits at most 1 s on the scheduler, and
// then the whole queue is written once for every change made meanwhile, on the background
// executor, atomically (temporary file, fsync, rename). Queued events are never changed, only
// replaced, so a write takes the events it saves without copying them. Writes are at least 1 s apart; persist()
// writes at once (the app's before-exit step). The file is read on the background executor
// when the helper is made; events tracked before it is read stay behind the restored ones. A
// queue that earlier builds kept in the preferences under "analytics_event_queue" is taken over
// once: the key is removed after the file holds its events. A file that cannot be read or is not
// a JSON array is kept as "<file>.corrupt-bak" (mode 0600) and reported.
//
// A batch goes out when 20 events are queued, every 60 s after init(), and when the application
// leaves the foreground (the lifecycle handler calls flush()). A batch that fails goes back to
// the front of the queue, ahead of the events tracked meanwhile; only events that cannot be
// encoded as JSON are dropped then. After a failed flush the automatic ones (at 20 queued and
// every 60 s) wait: 30 s after the first failure, doubling with each further one up to 10 min;
// a flush that works ends the wait. A flush asked for (leaving the foreground) goes out at once. A flush failure that is not transient (the backend refuses
// the call) is logged at error level once, until a flush works again, and only locally: it does
// not become an event, so a backend that refuses every batch cannot fill the queue with reports
// of its own refusals.
//
// The helper's other failures are logged at error level ("Analytics save failed", ...), which
// the release logger turns into events again; a failure while such a report is being handled is
// written locally only, and a save failure is reported once until a save works again, so a
// broken store cannot feed itself reports without end.
//
// Loop thread only. One instance for the process (instance()); tests make their own.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/3_domain/entities/custom_user.h"
#include "platform/async/async_mutex.h"
#include "platform/async/background_executor.h"
#include "platform/async/scheduler.h"
#include "platform/async/task.h"
#include "platform/json/json.h"
#include "platform/log/logger.h"

namespace grv {

class BackendClient;
class Preferences;

class AnalyticsHelper : public std::enable_shared_from_this<AnalyticsHelper> {
 public:
  static constexpr const char* kQueueKey = "analytics_event_queue";  // where earlier builds kept it
  static constexpr const char* kQueueFileName = "analytics_queue.json";
  static constexpr const char* kInsertProcedure = "insert_user_events";
  static constexpr std::size_t kMaxQueue = 500;
  static constexpr std::size_t kFlushAt = 20;
  static constexpr Duration kFlushPeriod = std::chrono::seconds(60);
  static constexpr Duration kSaveDelay = std::chrono::seconds(1);
  static constexpr Duration kFirstRetryDelay = std::chrono::seconds(30);
  static constexpr Duration kLongestRetryDelay = std::chrono::minutes(10);

  struct Options {
    std::string queueFile;                          // empty: "<data folder>/analytics_queue.json"
    Preferences* prefs = nullptr;                   // where an earlier build may have kept the queue
    std::function<BackendClient*()> backend;        // nullptr while the client is not ready
    // The signed-in user's record, when the user state holder is there.
    std::function<std::optional<CustomUser>()> currentUser;
    Scheduler* scheduler = nullptr;                 // default: the process scheduler
    Logger* log = nullptr;                          // default: the process logger
    BackgroundExecutor* executor = nullptr;         // reads and writes the file; default: the global pool
  };

  // Starts reading the stored queue at once; events tracked before it is read are added behind
  // the ones the last run left unsent.
  static std::shared_ptr<AnalyticsHelper> create(Options options);
  ~AnalyticsHelper();

  // The process instance (nullptr until set).
  static std::shared_ptr<AnalyticsHelper> instance();
  static void setInstance(std::shared_ptr<AnalyticsHelper> helper);

  // Queues one event; never fails.
  void track(const std::string& event, Json metadata = nullptr, std::optional<std::string> screen = std::nullopt,
             std::optional<std::int64_t> seconds = std::nullopt);
  // Starts (or restarts) the periodic flush; resumes once the stored queue has been read.
  Task<void> init();
  // Sends the queue; does nothing when it is empty or a flush is running.
  Task<void> flush();
  // Writes the queue now when it changed since the last write (after the stored one has been
  // read), and resumes once it is on disk.
  Task<void> persist();

  // A copy of the queued events, oldest first.
  std::vector<Json> queue() const;
  bool isFlushing() const { return flushing_; }
  const std::string& queueFile() const { return queueFile_; }
  // A change waits for its write (on the scheduler's timer or on the executor).
  bool hasUnsavedChanges() const { return changes_ != savedChanges_; }

  // One level of conversion to values that encode: null entries dropped, lists and maps to
  // their elements' texts, other values to their text.
  Json sanitizeMetadata(const Json& metadata) const;

 private:
  // A queued event, never changed once queued: saves share it with the queue.
  using Event = std::shared_ptr<const Json>;

  explicit AnalyticsHelper(Options options);
  // A flush of the queue's size or the period's, unless a failed flush's wait is still running.
  void flushUnlessWaiting();
  Task<void> restoreQueue();
  Task<void> writeQueue();
  // Notes a change of the queue and has it written within kSaveDelay.
  void saveQueue();
  void scheduleSave();
  void backfillDeviceStamps(std::vector<Event>& batch) const;
  void reportFailure(const std::string& message, const std::string& error);
  // An error-level line that stays in the process: it is not queued as an event.
  void reportLocally(const std::string& message, const std::string& error);
  std::optional<std::string> userIdForEvent() const;

  Options options_;
  Scheduler* scheduler_;
  Logger* log_;
  BackgroundExecutor ownExecutor_;
  BackgroundExecutor* executor_;
  std::string queueFile_;
  std::vector<Event> queue_;
  std::vector<Event> inFlight_;  // the batch a running flush sends
  TimerHandle timer_;
  TimerHandle saveTimer_;
  bool saveScheduled_ = false;
  AsyncMutex fileLock_;  // the restore and each write, one at a time
  bool restored_ = false;
  bool takeOverKey_ = false;  // the preferences still hold the queue of an earlier build
  std::uint64_t changes_ = 0;
  std::uint64_t savedChanges_ = 0;
  bool saveFailureReported_ = false;
  bool flushErrorReported_ = false;
  int failedFlushes_ = 0;  // in a row
  DateTime retryAt_;       // automatic flushes wait until then
  bool flushing_ = false;
  bool localOnly_ = false;
  int reporting_ = 0;
};

}  // namespace grv
