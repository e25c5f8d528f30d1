#include "platform/async/async_mutex.h"

namespace grv {

void AsyncMutex::Core::unlock() {
  if (waiters.empty()) {
    locked = false;
    return;
  }
  // The lock stays taken: it passes to the oldest waiter.
  auto next = waiters.front();
  waiters.pop_front();
  if (handingOver) {
    ready.push_back(next);
    return;
  }
  handingOver = true;
  next.resume();
  while (!ready.empty()) {
    auto h = ready.front();
    ready.pop_front();
    h.resume();
  }
  handingOver = false;
}

std::optional<AsyncMutex::Guard> AsyncMutex::tryLock() {
  if (core_->locked) return std::nullopt;
  core_->locked = true;
  return Guard(core_);
}

}  // namespace grv
