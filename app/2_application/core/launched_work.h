#pragma once
// For holder methods that return a Task which ends when their launched work has ended: the work
// settles a Completer through a LaunchedWorkDone guard (also when it fails or returns early), and
// the method returns awaitLaunchedWork(done), a task that holds no pointer to the holder.
#include "platform/async/completer.h"
#include "platform/async/task.h"

namespace grv {

// Settles `done` when it goes out of scope.
class LaunchedWorkDone {
 public:
  explicit LaunchedWorkDone(Completer<bool> done) : done_(std::move(done)) {}
  LaunchedWorkDone(const LaunchedWorkDone&) = delete;
  LaunchedWorkDone& operator=(const LaunchedWorkDone&) = delete;
  ~LaunchedWorkDone() { done_.complete(true); }

 private:
  Completer<bool> done_;
};

inline Task<void> awaitLaunchedWork(Completer<bool> done) { (void)co_await done.future(); }

}  // namespace grv
