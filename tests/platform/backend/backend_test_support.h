#pragma once
// Helpers for backend tests: run a task to its end on the Qt loop.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <chrono>
#include <optional>
#include <stdexcept>

#include "platform/async/scheduler.h"
#include "platform/async/task.h"

namespace grv::testing {

// Runs the task to its end, turning the Qt loop for at most `ms` of wall time and, given a fake
// scheduler, firing what is due on it (without moving it) around each turn; rethrows its failure.
// (QCoro::waitFor never returns from a task that fails before its first suspension.)
template <class T>
T runTask(Task<T> task, FakeScheduler* time, int ms = 5000) {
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
  while (!done && clock.elapsed() < ms) {
    if (time) time->flush();
    QCoreApplication::processEvents(QEventLoop::AllEvents, time ? 5 : 20);
    if (time) time->flush();
  }
  if (!done) throw std::runtime_error("task did not finish in time");
  if (error) std::rethrow_exception(error);
  return std::move(*value);
}

inline void runTask(Task<void> task, FakeScheduler* time, int ms = 5000) {
  auto wrap = [](Task<void> t) -> Task<int> {
    co_await std::move(t);
    co_return 0;
  };
  (void)runTask<int>(wrap(std::move(task)), time, ms);
}

// Runs the task to its end on the Qt loop alone.
template <class T>
T run(Task<T> task, int ms = 5000) {
  return runTask(std::move(task), nullptr, ms);
}

inline void run(Task<void> task, int ms = 5000) { runTask(std::move(task), nullptr, ms); }

// Runs the task to its end, moving `time` forward in 1 ms steps while it waits (at most `maxSteps`
// steps), turning the Qt loop before each step when `turnLoop`; rethrows its failure.
template <class T>
T runAdvancing(Task<T> task, FakeScheduler& time, int maxSteps, bool turnLoop = false) {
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
  for (int step = 0; !done && step < maxSteps; ++step) {
    if (turnLoop) {
      QCoreApplication::processEvents();
      if (done) break;
    }
    time.advance(std::chrono::milliseconds(1));
  }
  if (!done) throw std::runtime_error("task did not finish");
  if (error) std::rethrow_exception(error);
  return std::move(*value);
}

inline void runAdvancing(Task<void> task, FakeScheduler& time, int maxSteps, bool turnLoop = false) {
  auto wrap = [](Task<void> t) -> Task<int> {
    co_await std::move(t);
    co_return 0;
  };
  (void)runAdvancing<int>(wrap(std::move(task)), time, maxSteps, turnLoop);
}

}  // namespace grv::testing
