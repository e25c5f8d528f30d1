#pragma once
// timeoutGuard: bounds the time of an asynchronous operation without cancelling it.
//
// Whichever comes first decides, exactly once: the operation's value, its failure, or the timer.
// At the time-out an error record "TimeoutGuard: "<label>" exceeded <s>s" is logged (its error
// is a TimeoutException, which the release logger's network filter keeps out of the reports),
// then either onTimeout's answer (its value or its failure, however long it takes) is returned
// or the guard fails with a TimeoutException "Operation "<label>" took longer than <s>s". Once
// the time is up, the operation's late value is dropped and a late failure only writes a
// diagnostic line.
#include <exception>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "platform/async/completer.h"
#include "platform/async/scheduler.h"
#include "platform/async/task.h"

namespace grv {

class TimeoutException : public std::runtime_error {
 public:
  TimeoutException(const std::string& message, Duration duration)
      : std::runtime_error("TimeoutException: " + message), message_(message), duration_(duration) {}
  const std::string& message() const { return message_; }
  Duration duration() const { return duration_; }

 private:
  std::string message_;
  Duration duration_;
};

namespace timeout_guard_detail {
// Whole seconds, rounded toward zero.
long long wholeSeconds(Duration d);
void logTimedOut(const std::string& label, Duration d);
void logLateFailure(const std::string& label, std::exception_ptr error);

// Who decided: set once, by the operation's end or by the timer, whichever comes first. Once the
// timer has decided, the guard's answer is onTimeout's, however long onTimeout takes.
struct Decision {
  bool decided = false;
};

template <class T>
Task<void> watch(Task<T> op, std::shared_ptr<Completer<T>> result, std::shared_ptr<TimerHandle> timer,
                 std::shared_ptr<Decision> decision, std::string label) {
  try {
    T value = co_await std::move(op);
    if (decision->decided) co_return;  // a value after the time-out is ignored
    decision->decided = true;
    timer->cancel();
    result->complete(std::move(value));
  } catch (...) {
    if (decision->decided) {
      logLateFailure(label, std::current_exception());
      co_return;
    }
    decision->decided = true;
    timer->cancel();
    result->completeError(std::current_exception());
  }
}

template <class T>
Task<void> fireTimeout(std::shared_ptr<Completer<T>> result, std::function<Task<T>()> onTimeout, std::string label,
                       Duration d) {
  logTimedOut(label, d);
  if (!onTimeout) {
    result->completeError(std::make_exception_ptr(TimeoutException(
        "Operation \"" + label + "\" took longer than " + std::to_string(wholeSeconds(d)) + "s", d)));
    co_return;
  }
  try {
    T value = co_await onTimeout();
    result->complete(std::move(value));
  } catch (...) {
    result->completeError(std::current_exception());
  }
}
}  // namespace timeout_guard_detail

// onTimeout may be empty (then the guard fails at the time-out).
template <class T>
Task<T> timeoutGuard(Task<T> operation, Duration timeout, std::string label,
                     std::function<Task<T>()> onTimeout = {}, Scheduler* sched = nullptr) {
  Scheduler& s = sched ? *sched : scheduler();
  auto result = std::make_shared<Completer<T>>();
  auto timer = std::make_shared<TimerHandle>();
  auto decision = std::make_shared<timeout_guard_detail::Decision>();
  *timer = s.after(timeout, [result, onTimeout, label, timeout, decision] {
    if (decision->decided) return;
    decision->decided = true;
    spawn(timeout_guard_detail::fireTimeout<T>(result, onTimeout, label, timeout));
  });
  spawn(timeout_guard_detail::watch<T>(std::move(operation), result, timer, decision, label));
  co_return co_await result->future();
}

// A guard whose time-out answers a plain value.
template <class T>
Task<T> timeoutGuardOr(Task<T> operation, Duration timeout, std::string label, T onTimeoutValue,
                       Scheduler* sched = nullptr) {
  // Named before awaiting: g++ 12 destroys a capturing lambda written inside co_await twice.
  // The lambda hands out a copy, so the kept value survives every call.
  std::function<Task<T>()> onTimeout = [v = std::move(onTimeoutValue)]() -> Task<T> { co_return T(v); };
  Task<T> guarded = timeoutGuard<T>(std::move(operation), timeout, std::move(label), std::move(onTimeout), sched);
  co_return co_await std::move(guarded);
}

}  // namespace grv
