#include "platform/async/stall_watchdog.h"

#include <algorithm>
#include <stdexcept>

namespace grv {

StallWatchdog::StallWatchdog(Scheduler& scheduler, Duration period) : scheduler_(scheduler), period_(period) {
  if (period <= Duration::zero()) throw std::invalid_argument("StallWatchdog: the period must be positive");
  arm();
}

StallWatchdog::~StallWatchdog() { timer_.cancel(); }

void StallWatchdog::reset() {
  timer_.cancel();
  longest_ = Duration::zero();
  arm();
}

void StallWatchdog::arm() {
  due_ = scheduler_.now() + period_;
  timer_ = scheduler_.after(period_, [this] {
    longest_ = std::max(longest_, scheduler_.now() - due_);
    arm();
  });
}

}  // namespace grv
