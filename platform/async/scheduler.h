#pragma once
// Scheduler: the one source of time and timers for logic. QtScheduler runs timers on the Qt
// event loop; FakeScheduler keeps virtual time that tests move with advance(). The installed
// scheduler is also the clock (DateTime::now(), clock()). Schedulers are used from the loop
// thread only.
#include <coroutine>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

#include "platform/async/task.h"
#include "platform/time/date_time.h"

namespace grv {

// A cancellable timer. Copies share the timer; cancel() is safe after it fired, twice, and from
// inside its own callback. Destroying a handle does not cancel the timer.
class TimerHandle {
 public:
  struct State {
    bool active = true;
    std::function<void()> onCancel;
  };
  TimerHandle() = default;
  explicit TimerHandle(std::shared_ptr<State> s) : state_(std::move(s)) {}
  void cancel();
  // True until the timer fired (a one-shot timer) or was cancelled.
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
  // Runs fn every `period` until cancelled; the first run is one period from now. Ticks keep to
  // the original rhythm (no drift); when the loop was blocked past a tick, that tick runs once
  // late and the rhythm goes on from the current time. Throws std::invalid_argument when the
  // period is not positive.
  TimerHandle every(Duration period, std::function<void()> fn);
  // Runs fn on the next turn of the loop.
  TimerHandle post(std::function<void()> fn) { return after(Duration::zero(), std::move(fn)); }
};

// Timers on the Qt event loop of the calling thread. A failure escaping a timer callback goes to
// the unhandled-failure handler (see task.h). Qt counts a timer's interval in int milliseconds
// (about 24.8 days); a longer duration runs as a chain of timers of at most `maxStep` each, so
// it is never cut short. Durations are rounded up to whole milliseconds.
class QtScheduler final : public Scheduler {
 public:
  static constexpr std::chrono::milliseconds kLongestQtTimer{std::numeric_limits<int>::max()};
  // `maxStep`: the longest single Qt timer (tests give a short one to see the chaining).
  explicit QtScheduler(std::chrono::milliseconds maxStep = kLongestQtTimer);
  DateTime now() const override;
  TimerHandle after(Duration d, std::function<void()> fn) override;

 private:
  std::chrono::milliseconds maxStep_;
};

// Virtual time for tests. Nothing fires until advance(), flush() or runAll() is called. A failure
// escaping a timer callback propagates out of advance() to the test.
class FakeScheduler final : public Scheduler {
 public:
  // Starts at the given time (default: 2024-01-01 00:00 UTC).
  explicit FakeScheduler(DateTime start = DateTime::utc(2024, 1, 1));
  ~FakeScheduler() override;
  FakeScheduler(const FakeScheduler&) = delete;
  FakeScheduler& operator=(const FakeScheduler&) = delete;

  DateTime now() const override { return now_; }
  TimerHandle after(Duration d, std::function<void()> fn) override;

  // Moves virtual time forward by d, firing every timer due on the way in time order (timers
  // due at the same time fire in the order they were scheduled; timers scheduled while
  // advancing fire too when due within the span). now() is the timer's due time while its
  // callback runs. Also runs Qt events posted meanwhile, so that work handed to the loop
  // continues. Called from inside a timer callback it advances from that timer's time, and
  // time never moves back when the outer advance ends. Times saturate at the largest DateTime:
  // after(Duration::max()) is a timer that never comes.
  void advance(Duration d);
  // Fires everything due now (zero-delay timers included) without moving time.
  void flush() { advance(Duration::zero()); }
  // Advances until no timer is left or `limit` has passed; returns the time advanced.
  Duration runAll(Duration limit = std::chrono::hours(24 * 365));
  // Timers scheduled and neither fired nor cancelled.
  std::size_t pendingCount() const { return live_; }
  // Installs this scheduler as the process default scheduler and clock until destroyed.
  void install();

 private:
  // The heap holds small keys (due time, then scheduling order with the payload slot in the
  // low bits) so that firing many timers stays cache-friendly; payloads live in payloads_.
  struct Key {
    std::int64_t due;
    std::uint64_t order;  // seq << kSlotBits | slot
    bool operator>(const Key& o) const { return due != o.due ? due > o.due : order > o.order; }
  };
  struct Slot {
    std::function<void()> fn;
    std::shared_ptr<TimerHandle::State> state;
  };
  static constexpr int kSlotBits = 24;
  static std::uint32_t slotOf(const Key& k) { return static_cast<std::uint32_t>(k.order & ((1u << kSlotBits) - 1)); }
  void popTop();
  void releaseSlot(std::uint32_t slot);
  void compact();

  DateTime now_;
  std::uint64_t seq_ = 0;
  std::vector<Key> heap_;  // min-heap; cancelled timers are dropped lazily
  std::vector<Slot> payloads_;
  std::vector<std::uint32_t> freeSlots_;
  std::size_t live_ = 0;
  bool installed_ = false;
};

// The process default scheduler (a QtScheduler unless another was installed).
Scheduler& scheduler();
// Installs s as the default scheduler and clock; nullptr restores the Qt scheduler and the
// system clock. The caller keeps s alive.
void installScheduler(Scheduler* s);

// Awaitable pause on a scheduler: `co_await delay(scheduler_, 30s);`. The coroutine resumes from
// the scheduler's timer.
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
// On the default scheduler (the one installed when delay() is called).
inline DelayAwaiter delay(Duration d) { return DelayAwaiter(scheduler(), d); }

}  // namespace grv
