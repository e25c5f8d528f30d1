#include "app/core/services/usage_timer_service.h"

#include <stdexcept>

#include "platform/log/logger.h"

namespace grv {

UsageTimerService::UsageTimerService(std::shared_ptr<Preferences> preferences, Scheduler& scheduler)
    : preferences_(std::move(preferences)), scheduler_(scheduler), lastInteraction_(scheduler.now()) {}

UsageTimerService::~UsageTimerService() {
  tick_.cancel();
  logLoop_.cancel();
  flushLoop_.cancel();
}

void UsageTimerService::start() {
  lastInteraction_ = scheduler_.now();
  startCounter();
  startLoops();
}

void UsageTimerService::pause() {
  if (!counting_) return;
  counting_ = false;
  tick_.cancel();
}

void UsageTimerService::notifyInteraction() { lastInteraction_ = scheduler_.now(); }

bool UsageTimerService::isActive() const { return scheduler_.now() - lastInteraction_ < kIdleAfter; }

void UsageTimerService::startCounter() {
  if (counting_) return;
  counting_ = true;
  tick_.cancel();
  tick_ = scheduler_.every(std::chrono::seconds(1), [this] {
    if (isActive()) ++state_->activeSeconds;
  });
}

void UsageTimerService::startLoops() {
  if (loopsStarted_) return;
  loopsStarted_ = true;
  logLoop_ = scheduler_.every(kLogEvery, [state = state_] {
    logger().debug("Usage time not yet flushed: " + std::to_string(state->activeSeconds / 60) + " min");
  });
  flushLoop_ = scheduler_.every(kFlushEvery, [this] { spawn(flush()); });
}

Task<void> UsageTimerService::flush() { return flushState(state_, preferences_, minutesCallback_); }

Task<void> UsageTimerService::flushState(std::shared_ptr<State> state, std::shared_ptr<Preferences> preferences,
                                         MinutesCallback callback) {
  const std::int64_t minutes = state->activeSeconds / 60;
  if (minutes == 0 || state->flushing) co_return;
  state->flushing = true;
  const std::int64_t stored = preferences->getInt(kPreferenceKey).value_or(0);
  auto written = preferences->setInt(kPreferenceKey, stored + minutes);
  state->flushing = false;
  if (!written) throw std::runtime_error("Usage time not stored: " + written.error().message);
  state->activeSeconds -= minutes * 60;  // seconds counted meanwhile are kept
  if (callback) callback(minutes);
}

}  // namespace grv
