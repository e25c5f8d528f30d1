#pragma once
// StallWatchdog: how long the loop kept its timers waiting. A timer on the scheduler every
// `period` (5 ms by default) notes how late it fired; the longest lateness since the start or
// the last reset is the longest stall of the loop. For tests and benchmarks on the real loop
// (a fake scheduler fires every timer on time, so it never sees a stall).
#include <chrono>

#include "platform/async/scheduler.h"

namespace grv {

class StallWatchdog {
 public:
  static constexpr std::chrono::milliseconds kDefaultPeriod{5};

  explicit StallWatchdog(Scheduler& scheduler, Duration period = kDefaultPeriod);
  ~StallWatchdog();  // stops its timer
  StallWatchdog(const StallWatchdog&) = delete;
  StallWatchdog& operator=(const StallWatchdog&) = delete;

  // The longest lateness of a tick since the start or the last reset.
  Duration longestStall() const { return longest_; }
  // Forgets what was seen so far; the next tick is one period from now.
  void reset();

 private:
  void arm();

  Scheduler& scheduler_;
  Duration period_;
  DateTime due_;
  Duration longest_{0};
  TimerHandle timer_;
};

}  // namespace grv
