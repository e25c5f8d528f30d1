#pragma once
// AnalyticsHelper: the queue of usage events (screen views, button presses, stuck loads, logged
// errors) that goes to the backend in batches through the procedure "insert_user_events".
//
// Each event is one JSON object, keys in this order: "user_id" (null unless the signed-in user
// consents to personal logging), "event", "screen", "metadata" (always with "device" and
// "app_version"), "seconds", "client_ts" (UTC, ISO-8601). The queue holds at most 500 events,
// oldest first; it is kept in the preferences under "analytics_event_queue" (the JSON text of
// the array), rewritten after every track and every flush, so that it survives a restart.
//
// A batch goes out when 20 events are queued, every 60 s after init(), and when the application
// leaves the foreground (the lifecycle handler calls flush()). A batch that fails goes back to
// the front of the queue, ahead of the events tracked meanwhile; only events that cannot be
// encoded as JSON are dropped then.
//
// The helper's own failures are logged at error level ("Analytics save failed", ...), which the
// release logger turns into events again; a failure while such a report is being handled is
// written locally only, so a broken store cannot feed itself reports without end.
//
// Loop thread only. One instance for the process (instance()); tests make their own.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/3_domain/entities/custom_user.h"
#include "platform/async/scheduler.h"
#include "platform/async/task.h"
#include "platform/json/json.h"
#include "platform/log/logger.h"

namespace grv {

class BackendClient;
class Preferences;

class AnalyticsHelper : public std::enable_shared_from_this<AnalyticsHelper> {
 public:
  static constexpr const char* kQueueKey = "analytics_event_queue";
  static constexpr const char* kInsertProcedure = "insert_user_events";
  static constexpr std::size_t kMaxQueue = 500;
  static constexpr std::size_t kFlushAt = 20;
  static constexpr Duration kFlushPeriod = std::chrono::seconds(60);

  struct Options {
    Preferences* prefs = nullptr;                   // required
    std::function<BackendClient*()> backend;        // nullptr while the client is not ready
    // The signed-in user's record, when the user state holder is there.
    std::function<std::optional<CustomUser>()> currentUser;
    Scheduler* scheduler = nullptr;                 // default: the process scheduler
    Logger* log = nullptr;                          // default: the process logger
  };

  // Restores the stored queue at once, so that events tracked before init() are added to the
  // ones the last run left unsent.
  static std::shared_ptr<AnalyticsHelper> create(Options options);
  ~AnalyticsHelper();

  // The process instance (nullptr until set).
  static std::shared_ptr<AnalyticsHelper> instance();
  static void setInstance(std::shared_ptr<AnalyticsHelper> helper);

  // Queues one event; never fails.
  void track(const std::string& event, Json metadata = nullptr, std::optional<std::string> screen = std::nullopt,
             std::optional<std::int64_t> seconds = std::nullopt);
  // Starts (or restarts) the periodic flush.
  Task<void> init();
  // Sends the queue; does nothing when it is empty or a flush is running.
  Task<void> flush();

  const std::vector<Json>& queue() const { return queue_; }
  bool isFlushing() const { return flushing_; }

  // One level of conversion to values that encode: null entries dropped, lists and maps to
  // their elements' texts, other values to their text.
  Json sanitizeMetadata(const Json& metadata) const;

 private:
  explicit AnalyticsHelper(Options options);
  void restoreQueue();
  void saveQueue();
  void backfillDeviceStamps(std::vector<Json>& batch) const;
  void reportFailure(const std::string& message, const std::string& error);
  std::optional<std::string> userIdForEvent() const;

  Options options_;
  Scheduler* scheduler_;
  Logger* log_;
  std::vector<Json> queue_;
  TimerHandle timer_;
  bool flushing_ = false;
  int reporting_ = 0;
};

}  // namespace grv
