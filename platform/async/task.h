#pragma once
// Task<T>: a coroutine on the Qt event loop. Await it (co_await) or start it without waiting
// with spawn(); a failure escaping a spawned task reaches the process-wide handler.
#include <exception>
#include <functional>
#include <source_location>
#include <string>

#include <qcoro/qcorotask.h>

namespace grv {

template <class T = void>
using Task = QCoro::Task<T>;

// Receives failures that escape tasks started without waiting. `origin` names where the task
// was started ("file:line").
using UnhandledTaskErrorHandler = std::function<void(std::exception_ptr error, const std::string& origin)>;

// Installs the handler (one for the process); returns the previous one. Without a handler the
// failure is written to standard error.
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
std::string originOf(const std::source_location& where);
}  // namespace detail

// Starts a task without waiting for it.
template <class T>
void spawn(Task<T> task, std::source_location where = std::source_location::current()) {
  detail::runDetached(std::move(task), detail::originOf(where));
}

// Starts a callable that returns a Task without waiting. The callable is kept alive until the
// task ends, so lambdas with captures are safe here (a capturing coroutine lambda called
// directly is not: its captures die with the temporary).
template <class F>
void spawnFn(F fn, std::source_location where = std::source_location::current()) {
  [](F f, std::string origin) -> Task<void> {
    try {
      co_await f();
    } catch (...) {
      reportUnhandledTaskError(std::current_exception(), origin);
    }
  }(std::move(fn), detail::originOf(where));
}

}  // namespace grv
