#pragma once
// BackgroundExecutor: runs plain work (a function returning a value) on a thread pool, off the
// loop, and hands the value back on the loop:
//
//   BackgroundExecutor pool;
//   QImage overlay = co_await pool.run([cells = cells_] { return renderWarmth(cells); });
//
// The coroutine resumes on the application's loop thread (through a queued call on the
// application object), never on the worker. A failure thrown by the work comes back as the
// same exception on the loop. The work must only use what it captured (by value): no state
// shared with the loop.
//
// LatestOnly: for requests where only the newest result counts (an overlay for the current
// viewport, a route for the current target). Each run() makes the earlier ones outdated; an
// outdated request resolves to std::nullopt ("superseded") instead of its value or its
// failure, and when it was outdated before a worker picked it up it does not run at all.
// Destroying the LatestOnly (with the object that owns it) makes every request outdated, so a
// caller that stops on std::nullopt never touches its destroyed owner.
#include <QThreadPool>
#include <atomic>
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <variant>

#include "platform/async/task.h"

namespace grv {

namespace detail {

// Throws std::logic_error when there is no application object (no loop to come back to).
void requireLoop();
// Queues fn to run on the application's loop thread.
void postToLoop(std::function<void()> fn);

template <class R>
struct BackgroundAwaiter {
  using Stored = std::conditional_t<std::is_void_v<R>, std::monostate, R>;
  struct Shared {
    std::optional<Stored> value;
    std::exception_ptr error;
    bool skipped = false;
    std::coroutine_handle<> handle;
  };

  BackgroundAwaiter(QThreadPool* p, std::function<R()> w, std::function<bool()> wt)
      : pool(p), work(std::move(w)), wanted(std::move(wt)) {}

  QThreadPool* pool;
  std::function<R()> work;
  std::function<bool()> wanted;  // checked on the worker before the work starts; empty: always
  std::shared_ptr<Shared> shared = std::make_shared<Shared>();

  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> h) {
    requireLoop();
    shared->handle = h;
    pool->start([s = shared, w = std::move(work), wanted = std::move(wanted)]() {
      if (wanted && !wanted()) {
        s->skipped = true;
      } else {
        try {
          if constexpr (std::is_void_v<R>) {
            w();
            s->value.emplace();
          } else {
            s->value.emplace(w());
          }
        } catch (...) {
          s->error = std::current_exception();
        }
      }
      postToLoop([s] { s->handle.resume(); });
    });
  }
  // The worker's writes are published to the loop by the queued call.
  std::shared_ptr<Shared> await_resume() const noexcept { return shared; }
};

}  // namespace detail

class BackgroundExecutor {
 public:
  // Runs work on `pool` (Qt's global pool when nullptr). The pool must outlive the executor.
  explicit BackgroundExecutor(QThreadPool* pool = nullptr) : pool_(pool ? pool : QThreadPool::globalInstance()) {}

  template <class F, class R = std::invoke_result_t<F&>>
  Task<R> run(F work) {
    // Not a coroutine itself: g++ 12 mishandles closures taken by value as coroutine
    // parameters, so the work is type-erased first.
    return runErased<R>(pool_, wrap<R>(std::move(work)));
  }

  QThreadPool* pool() const { return pool_; }

 private:
  friend class LatestOnly;
  // std::function needs a copyable target; the work may hold move-only values.
  template <class R, class F>
  static std::function<R()> wrap(F work) {
    if constexpr (std::is_copy_constructible_v<F>) {
      return std::function<R()>(std::move(work));
    } else {
      return [p = std::make_shared<F>(std::move(work))]() -> R { return (*p)(); };
    }
  }

  template <class R>
  static Task<R> runErased(QThreadPool* pool, std::function<R()> work) {
    // A named awaiter: g++ 12 mishandles temporaries with members in co_await expressions.
    detail::BackgroundAwaiter<R> awaiter(pool, std::move(work), {});
    auto result = co_await std::move(awaiter);
    if (result->error) std::rethrow_exception(result->error);
    if constexpr (!std::is_void_v<R>) co_return std::move(*result->value);
  }

  QThreadPool* pool_;
};

class LatestOnly {
 public:
  explicit LatestOnly(BackgroundExecutor& executor) : pool_(executor.pool()) {}
  LatestOnly() : pool_(QThreadPool::globalInstance()) {}
  ~LatestOnly() { cancel(); }
  LatestOnly(const LatestOnly&) = delete;
  LatestOnly& operator=(const LatestOnly&) = delete;

  // The value of `work`, or std::nullopt when a newer run() (or cancel()) came before it was
  // back on the loop. The failure of a request that is still the newest is thrown.
  template <class F, class R = std::invoke_result_t<F&>>
  Task<std::optional<R>> run(F work) {
    static_assert(!std::is_void_v<R>, "LatestOnly work returns the value it computes");
    const std::uint64_t mine = ++*generation_;
    return runErased<R>(pool_, generation_, mine, BackgroundExecutor::wrap<R>(std::move(work)));
  }

  // Makes every request in flight outdated (e.g. when the view that asked closes).
  void cancel() { ++*generation_; }

 private:
  using Generation = std::shared_ptr<std::atomic<std::uint64_t>>;
  template <class R>
  static Task<std::optional<R>> runErased(QThreadPool* pool, Generation generation, std::uint64_t mine,
                                          std::function<R()> work) {
    auto wanted = [generation, mine] { return generation->load() == mine; };
    detail::BackgroundAwaiter<R> awaiter(pool, std::move(work), wanted);
    auto result = co_await std::move(awaiter);
    if (result->skipped || generation->load() != mine) co_return std::nullopt;
    if (result->error) std::rethrow_exception(result->error);
    co_return std::move(*result->value);
  }

  QThreadPool* pool_;
  Generation generation_ = std::make_shared<std::atomic<std::uint64_t>>(0);
};

}  // namespace grv
