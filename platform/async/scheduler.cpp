#include "platform/async/scheduler.h"

#include <QCoreApplication>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <limits>
#include <stdexcept>

namespace grv {

void TimerHandle::cancel() {
  if (!state_ || !state_->active) return;
  state_->active = false;
  if (auto onCancel = std::move(state_->onCancel)) onCancel();
}

namespace {

// The running state of an `every` timer. Owned by the pending one-shot timer of the next tick;
// the handle given to the caller only points to it weakly, so a cancelled (or abandoned with its
// scheduler) periodic timer frees itself.
struct Periodic {
  Scheduler* scheduler;
  Duration period;
  std::function<void()> fn;
  std::shared_ptr<TimerHandle::State> outer;
  TimerHandle current;
  DateTime next;
};

void armNext(const std::shared_ptr<Periodic>& p) {
  const DateTime now = p->scheduler->now();
  p->next = p->next + p->period;
  if (p->next <= now) p->next = now + p->period;  // the loop was blocked past a tick
  p->current = p->scheduler->after(p->next - now, [p] {
    if (!p->outer->active) return;
    armNext(p);
    p->fn();
  });
}

}  // namespace

TimerHandle Scheduler::every(Duration period, std::function<void()> fn) {
  if (period <= Duration::zero()) throw std::invalid_argument("every() needs a positive period");
  auto p = std::make_shared<Periodic>();
  p->scheduler = this;
  p->period = period;
  p->fn = std::move(fn);
  p->outer = std::make_shared<TimerHandle::State>();
  std::weak_ptr<Periodic> weak = p;
  p->outer->onCancel = [weak] {
    if (auto q = weak.lock()) q->current.cancel();
  };
  p->next = now();
  auto outer = p->outer;
  armNext(p);
  return TimerHandle(outer);
}

// ---- QtScheduler ----

QtScheduler::QtScheduler(std::chrono::milliseconds maxStep)
    : maxStep_(std::clamp(maxStep, std::chrono::milliseconds(1), kLongestQtTimer)) {}

DateTime QtScheduler::now() const { return SystemClock().now(); }

TimerHandle QtScheduler::after(Duration d, std::function<void()> fn) {
  struct Chain {
    QTimer* timer;
    std::int64_t leftMs;  // still to wait after the running step
    std::int64_t maxStepMs;
    void startStep() {
      const std::int64_t step = std::min(leftMs, maxStepMs);
      leftMs -= step;
      timer->start(static_cast<int>(step));
    }
  };
  auto state = std::make_shared<TimerHandle::State>();
  auto* timer = new QTimer();
  timer->setSingleShot(true);
  timer->setTimerType(Qt::PreciseTimer);
  // Whole milliseconds, rounded up: a timer never fires early.
  const std::int64_t us = std::max<std::int64_t>(d.count(), 0);
  auto chain = std::make_shared<Chain>(Chain{timer, us / 1000 + (us % 1000 != 0 ? 1 : 0), maxStep_.count()});
  QObject::connect(timer, &QTimer::timeout, timer, [chain, state, fn = std::move(fn)] {
    if (!state->active) return;
    if (chain->leftMs > 0) {
      chain->startStep();
      return;
    }
    chain->timer->deleteLater();
    state->active = false;
    state->onCancel = nullptr;
    try {
      fn();
    } catch (...) {
      reportUnhandledTaskError(std::current_exception(), "timer callback");
    }
  });
  state->onCancel = [timer] {
    timer->stop();
    timer->deleteLater();
  };
  chain->startStep();
  return TimerHandle(state);
}

// ---- FakeScheduler ----

FakeScheduler::FakeScheduler(DateTime start) : now_(start) {}

FakeScheduler::~FakeScheduler() {
  if (installed_ && &scheduler() == this) installScheduler(nullptr);
  auto payloads = std::move(payloads_);
  payloads_.clear();
  heap_.clear();
  for (auto& slot : payloads) {
    if (!slot.state) continue;
    slot.state->active = false;
    slot.state->onCancel = nullptr;
  }
  // The callbacks die here, with the scheduler; coroutines still waiting on them never resume.
}

void FakeScheduler::install() {
  installed_ = true;
  installScheduler(this);
}

namespace {
// a + b, held at the ends of the range instead of wrapping around.
std::int64_t saturatingAdd(std::int64_t a, std::int64_t b) {
  std::int64_t sum;
  if (!__builtin_add_overflow(a, b, &sum)) return sum;
  return b > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
}
}  // namespace

TimerHandle FakeScheduler::after(Duration d, std::function<void()> fn) {
  auto state = std::make_shared<TimerHandle::State>();
  if (d < Duration::zero()) d = Duration::zero();
  state->onCancel = [this] {
    --live_;
    // Cancelled timers stay in the heap until due; drop them when they pile up.
    if (heap_.size() > 1024 && live_ < heap_.size() / 2) compact();
  };
  std::uint32_t slot;
  if (!freeSlots_.empty()) {
    slot = freeSlots_.back();
    freeSlots_.pop_back();
    payloads_[slot] = Slot{std::move(fn), state};
  } else {
    if (payloads_.size() >= (1u << kSlotBits)) throw std::length_error("FakeScheduler: too many pending timers");
    slot = static_cast<std::uint32_t>(payloads_.size());
    payloads_.push_back(Slot{std::move(fn), state});
  }
  heap_.push_back(Key{saturatingAdd(now_.microsecondsSinceEpoch(), d.count()), (seq_++ << kSlotBits) | slot});
  std::push_heap(heap_.begin(), heap_.end(), std::greater<>{});
  ++live_;
  return TimerHandle(std::move(state));
}

void FakeScheduler::popTop() {
  std::pop_heap(heap_.begin(), heap_.end(), std::greater<>{});
  heap_.pop_back();
}

void FakeScheduler::releaseSlot(std::uint32_t slot) {
  payloads_[slot] = Slot{};
  freeSlots_.push_back(slot);
}

void FakeScheduler::compact() {
  std::erase_if(heap_, [this](const Key& k) {
    const std::uint32_t slot = slotOf(k);
    if (payloads_[slot].state->active) return false;
    releaseSlot(slot);
    return true;
  });
  std::make_heap(heap_.begin(), heap_.end(), std::greater<>{});
}

void FakeScheduler::advance(Duration d) {
  const std::int64_t target = saturatingAdd(now_.microsecondsSinceEpoch(), std::max<std::int64_t>(d.count(), 0));
  auto drainQt = [] {
    if (QCoreApplication::instance()) QCoreApplication::sendPostedEvents();
  };
  drainQt();
  while (!heap_.empty() && heap_.front().due <= target) {
    const Key key = heap_.front();
    popTop();
    const std::uint32_t slot = slotOf(key);
    std::function<void()> fn = std::move(payloads_[slot].fn);
    std::shared_ptr<TimerHandle::State> state = std::move(payloads_[slot].state);
    releaseSlot(slot);
    if (!state->active) continue;  // cancelled
    state->active = false;
    state->onCancel = nullptr;
    --live_;
    if (key.due > now_.microsecondsSinceEpoch()) now_ = DateTime::fromMicrosecondsSinceEpoch(key.due, now_.isUtc());
    fn();
    drainQt();
  }
  // A callback may have advanced further itself (a nested advance): time never moves back.
  if (target > now_.microsecondsSinceEpoch()) now_ = DateTime::fromMicrosecondsSinceEpoch(target, now_.isUtc());
  drainQt();
}

Duration FakeScheduler::runAll(Duration limit) {
  const std::int64_t start = now_.microsecondsSinceEpoch();
  const std::int64_t end = saturatingAdd(start, std::max<std::int64_t>(limit.count(), 0));
  while (live_ > 0) {
    while (!heap_.empty() && !payloads_[slotOf(heap_.front())].state->active) {
      releaseSlot(slotOf(heap_.front()));
      popTop();
    }
    if (heap_.empty() || heap_.front().due > end) break;
    advance(Duration(heap_.front().due - now_.microsecondsSinceEpoch()));
  }
  return Duration(now_.microsecondsSinceEpoch() - start);
}

// ---- default ----

namespace {
std::atomic<Scheduler*> gScheduler{nullptr};
}

Scheduler& scheduler() {
  static QtScheduler qt;
  Scheduler* s = gScheduler.load();
  return s ? *s : qt;
}

void installScheduler(Scheduler* s) {
  gScheduler.store(s);
  installClock(s);
}

}  // namespace grv
