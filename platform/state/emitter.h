#pragma once
// Emitter<S>: hands states from work that waits (a Bloc handler, or work started with a state
// holder's launch()) to its holder. It is done once the work returned, the holder closed, or
// (restartable Bloc handlers) a newer event took over; emits are then dropped, so work that
// resumes after close() never throws for emitting late.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/async/stream.h"
#include "platform/async/task.h"

namespace grv {

template <class S>
class StateHolder;

namespace detail {

template <class S>
struct EmitterState {
  StateHolder<S>* holder = nullptr;  // cleared when the work ends or the holder closes
  bool done = false;
  std::vector<std::pair<std::uint64_t, std::function<void()>>> onDone;  // by the id addOnDone gave
  std::uint64_t nextOnDone = 0;
  std::uint64_t addOnDone(std::function<void()> f) {
    onDone.emplace_back(++nextOnDone, std::move(f));
    return nextOnDone;
  }
  void removeOnDone(std::uint64_t id) {
    std::erase_if(onDone, [id](const auto& entry) { return entry.first == id; });
  }
  void finish() {
    if (done) return;
    done = true;
    holder = nullptr;
    auto callbacks = std::move(onDone);
    for (auto& entry : callbacks) entry.second();
  }
};

// Suspends until woken (by a stream ending or an emitter becoming done).
struct Wakeup {
  std::coroutine_handle<> handle;
  bool woken = false;
  void wake() {
    if (woken) return;
    woken = true;
    if (auto h = std::exchange(handle, nullptr)) h.resume();
  }
  struct Awaiter {
    std::shared_ptr<Wakeup> w;
    bool await_ready() const noexcept { return w->woken; }
    void await_suspend(std::coroutine_handle<> h) noexcept { w->handle = h; }
    void await_resume() const noexcept {}
  };
};

}  // namespace detail

template <class S>
class Emitter {
 public:
  explicit Emitter(std::shared_ptr<detail::EmitterState<S>> state) : state_(std::move(state)) {}

  void operator()(S next) const { emit(std::move(next)); }
  void emit(S next) const {
    if (auto* holder = state_->holder; holder && !state_->done) holder->emitState(std::move(next));
  }
  bool isDone() const { return state_->done; }

  // Follows a stream: calls onData for each value until the stream ends or this emitter is
  // done, then returns. An error of the stream goes to onError when given; else it ends the
  // wait and is thrown (as is a failure thrown by onData).
  template <class T>
  Task<void> onEach(Stream<T> stream, std::function<void(const T&)> onData,
                    std::function<void(std::exception_ptr)> onError = {}) const {
    auto wake = std::make_shared<detail::Wakeup>();
    auto failure = std::make_shared<std::exception_ptr>();
    auto st = state_;
    auto fail = [wake, failure](std::exception_ptr e) {
      if (!*failure) *failure = std::move(e);
      wake->wake();
    };
    Subscription sub = stream.listen(
        [st, onData, fail](const T& v) {
          if (st->done) return;
          try {
            onData(v);
          } catch (...) {
            fail(std::current_exception());
          }
        },
        [onError, fail](std::exception_ptr e) {
          if (onError) {
            onError(e);
          } else {
            fail(e);
          }
        },
        [wake] { wake->wake(); });
    const std::uint64_t woken = st->addOnDone([wake] { wake->wake(); });
    if (st->done) wake->wake();
    detail::Wakeup::Awaiter awaiter{wake};
    co_await std::move(awaiter);
    st->removeOnDone(woken);  // a later wait of the same work adds its own
    sub.cancel();
    if (*failure) std::rethrow_exception(*failure);
  }

  // Like onEach, emitting toState(value) for each value.
  template <class T>
  Task<void> forEach(Stream<T> stream, std::function<S(const T&)> toState,
                     std::function<void(std::exception_ptr)> onError = {}) const {
    auto self = *this;
    return onEach<T>(std::move(stream), [self, toState](const T& v) { self.emit(toState(v)); }, std::move(onError));
  }

 private:
  std::shared_ptr<detail::EmitterState<S>> state_;
};

}  // namespace grv
