#pragma once
// Helpers for backend tests: run a task to its end on the Qt loop.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <optional>
#include <stdexcept>

#include "platform/async/task.h"

namespace grv::testing {

// Runs the task, spinning the event loop (at most `ms` of wall time) until it ends.
template <class T>
T run(Task<T> task, int ms = 5000) {
  std::optional<T> value;
  std::exception_ptr error;
  bool done = false;
  auto wrapper = [](Task<T> t, std::optional<T>& v, std::exception_ptr& e, bool& d) -> Task<void> {
    try {
      v.emplace(co_await std::move(t));
    } catch (...) {
      e = std::current_exception();
    }
    d = true;
  }(std::move(task), value, error, done);
  QElapsedTimer clock;
  clock.start();
  while (!done && clock.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  if (!done) throw std::runtime_error("task did not finish in time");
  if (error) std::rethrow_exception(error);
  return std::move(*value);
}

inline void run(Task<void> task, int ms = 5000) {
  auto wrap = [](Task<void> t) -> Task<int> {
    co_await std::move(t);
    co_return 0;
  };
  run<int>(wrap(std::move(task)), ms);
}

}  // namespace grv::testing
