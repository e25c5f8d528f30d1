#pragma once
// UsageTimerService: counts the seconds in which the user actively uses the application and
// reports them in whole minutes.
//
// A 1-second counter runs between start() and pause(); a tick adds a second only while the
// last pointer event (or the start) is less than 90 seconds old. Every 240 seconds (and when
// asked) the whole minutes are flushed: added to the preference "usage_time" and handed to the
// minutes callback; the seconds left over stay counted. A flush that starts while another one
// is running is skipped, so no minute is counted twice. A further loop writes the unflushed
// minutes to the diagnostic log every 120 seconds. The two loops run from the first start on,
// also while the counter is paused. All timers run on the given scheduler.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/async/scheduler.h"
#include "platform/async/task.h"
#include "platform/prefs/preferences.h"

namespace grv {

class UsageTimerService {
 public:
  static constexpr const char* kPreferenceKey = "usage_time";
  static constexpr std::chrono::seconds kIdleAfter{90};
  static constexpr std::chrono::seconds kLogEvery{120};
  static constexpr std::chrono::seconds kFlushEvery{240};

  using MinutesCallback = std::function<void(std::int64_t minutes)>;

  UsageTimerService(std::shared_ptr<Preferences> preferences, Scheduler& scheduler = grv::scheduler());
  ~UsageTimerService();
  UsageTimerService(const UsageTimerService&) = delete;
  UsageTimerService& operator=(const UsageTimerService&) = delete;

  void start();
  void pause();
  // Flushes the whole minutes counted so far. Fails when the preference cannot be written; the
  // seconds then stay counted for a later flush.
  Task<void> flush();
  // A pointer event: the user is active now.
  void notifyInteraction();

  void setMinutesCallback(MinutesCallback callback) { minutesCallback_ = std::move(callback); }

  std::int64_t activeSeconds() const { return state_->activeSeconds; }
  bool isCounting() const { return counting_; }

 private:
  struct State {
    std::int64_t activeSeconds = 0;
    bool flushing = false;
  };
  bool isActive() const;
  void startCounter();
  void startLoops();
  static Task<void> flushState(std::shared_ptr<State> state, std::shared_ptr<Preferences> preferences,
                               MinutesCallback callback);

  std::shared_ptr<Preferences> preferences_;
  Scheduler& scheduler_;
  std::shared_ptr<State> state_ = std::make_shared<State>();
  TimerHandle tick_;
  TimerHandle logLoop_;
  TimerHandle flushLoop_;
  bool counting_ = false;
  bool loopsStarted_ = false;
  MinutesCallback minutesCallback_;
  DateTime lastInteraction_;
};

}  // namespace grv
