#pragma once
// AsyncMutex: mutual exclusion between coroutines on the loop.
//
//   auto guard = co_await mutex_.lock();   // suspends while another coroutine holds it
//   ... critical section, may co_await ...
//   // released when `guard` goes out of scope (or guard.unlock())
//
// Waiters get the lock in the order they asked for it (FIFO); on release the lock passes
// straight to the oldest waiter, so no newcomer can overtake it. The waiter resumes during the
// release (before unlock() returns) unless a release is already handing over the lock further
// up the stack; then it resumes right after that one, which keeps the stack flat when many
// short critical sections follow each other.
//
// Not reentrant: the holder that asks for the lock again waits like anyone else, behind the
// waiters already queued, and so waits for ever unless the guard it holds is released by
// someone else. Do not lock again from inside the critical section.
//
// The mutex may be destroyed while a guard is alive (the guard keeps the shared state); coroutines
// still waiting then never resume.
#include <coroutine>
#include <cstddef>
#include <deque>
#include <memory>
#include <optional>

namespace grv {

class AsyncMutex {
  struct Core {
    bool locked = false;
    bool handingOver = false;
    std::deque<std::coroutine_handle<>> waiters;
    std::deque<std::coroutine_handle<>> ready;  // given the lock, to resume after the current hand-over
    void unlock();
  };

 public:
  // Holds the lock until destroyed, moved from into another guard, or unlock() is called.
  class Guard {
   public:
    Guard() = default;
    Guard(Guard&& o) noexcept : core_(std::move(o.core_)) {}
    Guard& operator=(Guard&& o) noexcept {
      if (this != &o) {
        unlock();
        core_ = std::move(o.core_);
      }
      return *this;
    }
    Guard(const Guard&) = delete;
    Guard& operator=(const Guard&) = delete;
    ~Guard() { unlock(); }
    void unlock() {
      if (auto c = std::move(core_)) c->unlock();
    }
    bool ownsLock() const { return static_cast<bool>(core_); }

   private:
    friend class AsyncMutex;
    explicit Guard(std::shared_ptr<Core> c) : core_(std::move(c)) {}
    std::shared_ptr<Core> core_;
  };

  class LockAwaiter {
   public:
    bool await_ready() noexcept {
      if (core_->locked) return false;
      core_->locked = true;
      return true;
    }
    void await_suspend(std::coroutine_handle<> h) { core_->waiters.push_back(h); }
    [[nodiscard]] Guard await_resume() noexcept { return Guard(core_); }

   private:
    friend class AsyncMutex;
    explicit LockAwaiter(std::shared_ptr<Core> c) : core_(std::move(c)) {}
    std::shared_ptr<Core> core_;
  };

  AsyncMutex() : core_(std::make_shared<Core>()) {}
  AsyncMutex(const AsyncMutex&) = delete;
  AsyncMutex& operator=(const AsyncMutex&) = delete;

  // `co_await mutex.lock()` gives a Guard once the lock is this coroutine's.
  [[nodiscard]] LockAwaiter lock() { return LockAwaiter(core_); }
  // The lock at once when it is free (and nobody waits), else nullopt.
  std::optional<Guard> tryLock();
  bool isLocked() const { return core_->locked; }
  std::size_t waiterCount() const { return core_->waiters.size(); }

 private:
  std::shared_ptr<Core> core_;
};

}  // namespace grv
