#pragma once
// Task<T>: a coroutine on the Qt event loop (QCoro). Tasks start at once (eagerly) and run up to
// their first suspension before the caller continues.
//
// Two ways to use one:
//  - await it: `auto v = co_await load();` (the caller suspends until the value is there);
//  - start it without waiting: `spawn(load());` or `spawnFn([this, id] { return load(id); });`.
//    A failure escaping a spawned task reaches the process-wide handler (see below); it never
//    vanishes. A Task that is neither awaited nor spawned still runs to its end, but a failure
//    in it is lost: Task is [[nodiscard]], so dropping one is a compiler warning.
//
// Lifetimes: coroutine parameters are copied into the coroutine frame, so take them by value.
// A lambda that is itself a coroutine keeps its captures in the lambda object, not in the frame:
// `[this, id]() -> Task<> { co_await ...; use(id); }()` reads `id` from a temporary that is gone
// after the first suspension. Hand such lambdas to spawnFn(), which keeps the lambda alive until
// the task ends, or pass the values as parameters.
//
// Compiler faults (g++ 12), in full in ARCHITECTURE.md (section 5) and checked by
// tools/check-coroutines: in a statement that contains co_await, an aggregate built with braces
// (holding non-trivial members) or a lambda with copied captures is destroyed twice, wherever it
// stands in the statement; and `co_return x;` moves out of x unless x is a local variable or a
// by-value parameter. Name the value first, then co_await with std::move(named):
//   auto work = [id, name] { return parse(id, name); };      // not inside the co_await
//   auto value = co_await pool.run(std::move(work));
// and return copies of members: co_return T(member_);
#include <exception>
#include <functional>
#include <source_location>
#include <string>
#include <type_traits>
#include <utility>

#include <qcoro/qcorotask.h>

namespace grv {

// QCoro's task, marked [[nodiscard]]: a call whose task is neither awaited nor spawned is a
// compiler warning. Everything else is QCoro::Task<T>: it is awaited the same way, and a
// QCoro::Task<T> (from a QCoro function) converts to it.
template <class T = void>
class [[nodiscard("await the task, or start it with spawn()/spawnFn()")]] Task : public QCoro::Task<T> {
 public:
  Task() noexcept = default;
  Task(QCoro::Task<T>&& task) noexcept : QCoro::Task<T>(std::move(task)) {}  // NOLINT: implicit on purpose
  Task(Task&&) noexcept = default;
  Task& operator=(Task&&) noexcept = default;
  ~Task() = default;
};

// Receives failures that escape tasks started without waiting (and other failures that have no
// caller to go back to: stream listeners, timer callbacks). `origin` names where the task was
// started ("file:line") or the kind of callback.
using UnhandledTaskErrorHandler = std::function<void(std::exception_ptr error, const std::string& origin)>;

// Installs the handler (one for the process); returns the previous one. Without a handler the
// failure is written to standard error. A handler that throws is reported on standard error.
UnhandledTaskErrorHandler setUnhandledTaskErrorHandler(UnhandledTaskErrorHandler handler);
void reportUnhandledTaskError(std::exception_ptr error, const std::string& origin);

// The text of an exception: what() for std::exception, else "unknown error".
std::string describeException(std::exception_ptr error);

namespace detail {
template <class T>
Task<void> runDetached(Task<T> task, std::string origin) {
  try {
    co_await std::move(task);
  } catch (...) {
    reportUnhandledTaskError(std::current_exception(), origin);
  }
}

template <class F>
Task<void> runDetachedFn(F fn, std::string origin) {
  try {
    co_await fn();
  } catch (...) {
    reportUnhandledTaskError(std::current_exception(), origin);
  }
}

std::string originOf(const std::source_location& where);
}  // namespace detail

// Starts a task without waiting for it.
template <class T>
void spawn(Task<T> task, std::source_location where = std::source_location::current()) {
  // Dropping the returned task detaches it: the coroutine runs on and frees itself at its end.
  static_cast<void>(detail::runDetached(std::move(task), detail::originOf(where)));
}

// Starts a callable that returns a Task without waiting. The callable is kept alive until the
// task ends, so lambdas with captures are safe here (a capturing coroutine lambda called
// directly is not: its captures die with the temporary). A failure thrown by the callable
// before it returns its Task is reported the same way.
template <class F>
  requires std::is_invocable_v<F&>
void spawnFn(F fn, std::source_location where = std::source_location::current()) {
  static_cast<void>(detail::runDetachedFn(std::move(fn), detail::originOf(where)));  // detached, as in spawn()
}

}  // namespace grv
