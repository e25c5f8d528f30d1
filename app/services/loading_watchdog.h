#pragma once
// LoadingWatchdog: watches every state holder for loads that never finish.
//
// A holder is loading while its state's type name contains "Loading". When it stays loading for
// longer than its threshold (8 s) while the application is in the foreground, the watchdog sends
// "ui_stuck_loading"; when that load ends (another state, or the holder closes) it sends
// "ui_stuck_resolved". While a reported load is open, the preference
// "loading_watchdog_stuck_marker" remembers it, so that the next start can report
// "ui_abandoned_while_loading" when the user quit (or the process died) meanwhile.
//
// The start-up makes it the process-wide state holder observer (usually inside a composite
// observer); reportAbandonedFromLastSession() runs once after the first frame.
//
// Loop thread only; timers run on the scheduler. Store failures only write diagnostic lines.
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "platform/async/scheduler.h"
#include "platform/async/task.h"
#include "platform/json/json_fwd.h"
#include "platform/log/logger.h"
#include "platform/state/state_holder.h"

namespace grv {

class Preferences;

class LoadingWatchdog final : public BlocObserver {
 public:
  static constexpr const char* kMarkerKey = "loading_watchdog_stuck_marker";
  static constexpr Duration kDefaultThreshold = std::chrono::seconds(8);

  // Sends one event: name, screen, metadata, seconds.
  using Tracker = std::function<void(const std::string& event, std::optional<std::string> screen, Json metadata,
                                     std::optional<std::int64_t> seconds)>;
  // True in the foreground, false in the background, nothing when not known.
  using ForegroundProbe = std::function<std::optional<bool>()>;
  using ScreenNameFn = std::function<std::optional<std::string>()>;

  struct Options {
    Preferences* prefs = nullptr;     // where the marker lives; default: appPreferences()
    Tracker tracker;                  // default: the process analytics helper
    ForegroundProbe foreground;       // default: the Qt application's state
    ScreenNameFn screenName;          // default: currentScreenName()
    Scheduler* scheduler = nullptr;   // default: the process scheduler
    Logger* log = nullptr;            // default: the process logger
    std::map<std::string, Duration> thresholds;  // by holder type name (none: 8 s for all)
    std::set<std::string> ignored;               // holder type names never watched
  };

  LoadingWatchdog();
  explicit LoadingWatchdog(Options options);
  ~LoadingWatchdog() override;

  void onEvent(const StateHolderBase& holder, const ValueRef& event) override;
  void onChange(const StateHolderBase& holder, const ValueRef& current, const ValueRef& next) override;
  void onClose(const StateHolderBase& holder) override;

  // The start-time check: reports and removes the marker a stuck load of the last run left.
  static Task<void> reportAbandonedFromLastSession(Options options);
  static Task<void> reportAbandonedFromLastSession();

  // The holders with a load being watched (tests and diagnostics).
  std::size_t pendingCount() const { return pending_.size(); }

 private:
  struct PendingLoad {
    std::string holderName;
    std::string stateName;
    std::optional<std::string> triggerEvent;
    std::optional<std::string> screen;
    DateTime startedAt;
    TimerHandle timer;
    Duration threshold{};
    bool reported = false;
    Json toMetadata() const;
  };

  static Options withDefaults(Options options);
  void arm(const StateHolderBase& holder, const std::string& stateName);
  void startTimer(std::uint64_t holderId, Duration threshold);
  void onThresholdReached(std::uint64_t holderId);
  void disarm(std::uint64_t holderId, const std::string& resolution);
  void writeMarker(const PendingLoad& load);
  void clearMarker();
  std::int64_t secondsSince(const DateTime& start) const;

  Options options_;
  std::map<std::uint64_t, PendingLoad> pending_;
  std::map<std::uint64_t, std::string> lastEvent_;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

// The type name of a value without namespaces or template arguments' namespaces
// ("grv::GardenLoading" -> "GardenLoading").
std::string shortTypeName(const std::string& typeName);

}  // namespace grv
