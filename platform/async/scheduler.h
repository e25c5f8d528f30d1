#pragma once
// Scheduler: the one source of time and timers for logic. QtScheduler runs timers on the Qt
// event loop; FakeScheduler keeps virtual time that tests move with advance().
#include <coroutine>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>

#include "platform/async/task.h"
#include "platform/time/date_time.h"

namespace grv {

// A cancellable timer. Copies share the timer; cancel() is safe after it fired and from inside
// its own callback. Destroying a handle does not cancel the timer.
class TimerHandle {
 public:
  struct State {
    bool active = true;
    std::function<void()> onCancel;
  };
  TimerHandle() = default;
  explicit TimerHandle(std::shared_ptr<State> s) : state_(std::move(s)) {}
  void cancel();
  bool isActive() const { return state_ && state_->active; }

 private:
  std::shared_ptr<State> state_;
};

class Scheduler : public Clock {
 public:
  ~Scheduler() override = default;
  DateTime now() const override = 0;
  // Runs fn once after d (d <= 0: on the next turn of the loop, after work already due).
  virtual TimerHandle after(Duration d, std::function<void()> fn) = 0;
  // Runs fn every `period` until cancelled (period must be positive).
  TimerHandle every(Duration period, std::function<void()> fn);
  // Runs fn on the next turn of the loop.
  TimerHandle post(std::function<void()> fn) { return after(Duration::zero(), std::move(fn)); }
};

class QtScheduler final : public Scheduler {
 public:
  DateTime now() const override;
  TimerHandle after(Duration d, std::function<void()> fn) override;
};

class FakeScheduler final : public Scheduler {
 public:
  // Starts at the given time (default: 2024-01-01 00:00 UTC).
  explicit FakeScheduler(DateTime start = DateTime::utc(2024, 1, 1));
  ~FakeScheduler() override;

  DateTime now() const override { return now_; }
  TimerHandle after(Duration d, std::function<void()> fn) override;

  // Moves virtual time forward by d, firing every timer due on the way in time order (timers
  // due at the same time fire in the order they were scheduled; timers scheduled while
  // advancing fire too when due within the span). Also runs Qt events posted meanwhile, so
  // that coroutines resumed by timers continue.
  void advance(Duration d);
  // Fires everything due now (zero-delay timers included) without moving time.
  void flush() { advance(Duration::zero()); }
  // Advances until no timer is left or `limit` has passed; returns the time advanced.
  Duration runAll(Duration limit = std::chrono::hours(24 * 365));
  std::size_t pendingCount() const;
  // Installs this scheduler as the process default scheduler and clock until destroyed.
  void install();

 private:
  struct Key {
    std::int64_t due;
    std::uint64_t seq;
    bool operator<(const Key& o) const { return due != o.due ? due < o.due : seq < o.seq; }
  };
  struct Entry {
    std::function<void()> fn;
    std::shared_ptr<TimerHandle::State> state;
  };
  DateTime now_;
  std::uint64_t seq_ = 0;
  std::map<Key, Entry> timers_;
  bool installed_ = false;
};

// The process default scheduler (a QtScheduler unless another was installed).
Scheduler& scheduler();
// Installs s as the default scheduler and clock; nullptr restores the Qt scheduler.
void installScheduler(Scheduler* s);

// Awaitable pause on a scheduler.
class DelayAwaiter {
 public:
  DelayAwaiter(Scheduler& s, Duration d) : scheduler_(s), duration_(d) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> h) {
    scheduler_.after(duration_, [h] { h.resume(); });
  }
  void await_resume() const noexcept {}

 private:
  Scheduler& scheduler_;
  Duration duration_;
};

inline DelayAwaiter delay(Scheduler& s, Duration d) { return DelayAwaiter(s, d); }
inline DelayAwaiter delay(Duration d) { return DelayAwaiter(scheduler(), d); }

}  // namespace grv
