#include "platform/async/scheduler.h"

#include <QCoreApplication>
#include <QTimer>
#include <atomic>

namespace grv {

void TimerHandle::cancel() {
  if (!state_ || !state_->active) return;
  state_->active = false;
  if (auto onCancel = std::move(state_->onCancel)) onCancel();
}

TimerHandle Scheduler::every(Duration period, std::function<void()> fn) {
  auto outer = std::make_shared<TimerHandle::State>();
  auto shared = std::make_shared<std::function<void()>>(std::move(fn));
  auto current = std::make_shared<TimerHandle>();
  auto tick = std::make_shared<std::function<void()>>();
  std::weak_ptr<std::function<void()>> weakTick = tick;
  *tick = [this, period, shared, outer, current, weakTick] {
    if (!outer->active) return;
    auto self = weakTick.lock();
    if (!self) return;
    *current = after(period, *self);
    (*shared)();
  };
  // The tick closure is owned by the outer state (via onCancel) and released when cancelled.
  outer->onCancel = [current, tick]() mutable {
    current->cancel();
    tick.reset();
  };
  *current = after(period, *tick);
  return TimerHandle(outer);
}

// ---- QtScheduler ----

DateTime QtScheduler::now() const { return SystemClock().now(); }

TimerHandle QtScheduler::after(Duration d, std::function<void()> fn) {
  auto state = std::make_shared<TimerHandle::State>();
  auto* timer = new QTimer();
  timer->setSingleShot(true);
  timer->setTimerType(Qt::PreciseTimer);
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(d + std::chrono::microseconds(999));
  if (d <= Duration::zero()) ms = std::chrono::milliseconds(0);
  QObject::connect(timer, &QTimer::timeout, timer, [timer, state, fn = std::move(fn)] {
    timer->deleteLater();
    if (!state->active) return;
    state->active = false;
    state->onCancel = nullptr;
    fn();
  });
  state->onCancel = [timer] {
    timer->stop();
    timer->deleteLater();
  };
  timer->start(ms);
  return TimerHandle(state);
}

// ---- FakeScheduler ----

FakeScheduler::FakeScheduler(DateTime start) : now_(start) {}

FakeScheduler::~FakeScheduler() {
  if (installed_) installScheduler(nullptr);
  for (auto& [key, entry] : timers_) {
    entry.state->active = false;
    entry.state->onCancel = nullptr;
  }
}

void FakeScheduler::install() {
  installed_ = true;
  installScheduler(this);
}

TimerHandle FakeScheduler::after(Duration d, std::function<void()> fn) {
  auto state = std::make_shared<TimerHandle::State>();
  if (d < Duration::zero()) d = Duration::zero();
  Key key{now_.microsecondsSinceEpoch() + d.count(), seq_++};
  timers_.emplace(key, Entry{std::move(fn), state});
  std::weak_ptr<TimerHandle::State> weak = state;
  state->onCancel = [this, key] { timers_.erase(key); };
  return TimerHandle(state);
}

void FakeScheduler::advance(Duration d) {
  const std::int64_t target = now_.microsecondsSinceEpoch() + std::max<std::int64_t>(d.count(), 0);
  auto drainQt = [] {
    if (QCoreApplication::instance()) QCoreApplication::sendPostedEvents();
  };
  drainQt();
  while (!timers_.empty() && timers_.begin()->first.due <= target) {
    auto it = timers_.begin();
    Key key = it->first;
    Entry entry = std::move(it->second);
    timers_.erase(it);
    if (key.due > now_.microsecondsSinceEpoch())
      now_ = DateTime::fromMicrosecondsSinceEpoch(key.due, now_.isUtc());
    entry.state->active = false;
    entry.state->onCancel = nullptr;
    entry.fn();
    drainQt();
  }
  now_ = DateTime::fromMicrosecondsSinceEpoch(target, now_.isUtc());
  drainQt();
}

Duration FakeScheduler::runAll(Duration limit) {
  const std::int64_t start = now_.microsecondsSinceEpoch();
  const std::int64_t end = start + limit.count();
  while (!timers_.empty() && timers_.begin()->first.due <= end) {
    advance(Duration(timers_.begin()->first.due - now_.microsecondsSinceEpoch()));
  }
  return Duration(now_.microsecondsSinceEpoch() - start);
}

std::size_t FakeScheduler::pendingCount() const { return timers_.size(); }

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
