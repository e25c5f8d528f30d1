#pragma once
// Completer<T>: a result that is settled once, from anywhere on the loop, and awaited as a Task.
// The first complete()/completeError() wins; later ones are ignored (they return false).
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/async/task.h"

namespace grv {

template <class T>
class Completer {
 public:
  Completer() : state_(std::make_shared<State>()) {}

  bool complete(T value) {
    if (state_->done) return false;
    state_->value.emplace(std::move(value));
    settle();
    return true;
  }
  bool completeError(std::exception_ptr error) {
    if (state_->done) return false;
    state_->error = std::move(error);
    settle();
    return true;
  }
  bool isCompleted() const { return state_->done; }

  // Waits for the result; rethrows the error. Any number of waiters.
  Task<T> future() const {
    auto state = state_;
    Awaiter waiting(state);  // named: g++ 12 mishandles braced temporaries inside co_await
    co_await waiting;
    if (state->error) std::rethrow_exception(state->error);
    // A copy: co_return of a non-local lvalue would move out of it and empty it for later waiters.
    co_return T(*state->value);
  }

 private:
  struct State {
    bool done = false;
    std::optional<T> value;
    std::exception_ptr error;
    std::vector<std::coroutine_handle<>> waiters;
  };
  struct Awaiter {
    explicit Awaiter(std::shared_ptr<State> s) : state(std::move(s)) {}
    std::shared_ptr<State> state;
    bool await_ready() const noexcept { return state->done; }
    void await_suspend(std::coroutine_handle<> h) { state->waiters.push_back(h); }
    void await_resume() const noexcept {}
  };
  void settle() {
    state_->done = true;
    auto waiters = std::move(state_->waiters);
    auto keep = state_;
    for (auto h : waiters) h.resume();
  }
  std::shared_ptr<State> state_;
};

// Awaits an operation that answers through a callback (the domain's Completion style): `start`
// receives the callback, which the operation calls once on the loop, possibly before start
// returns. Pass `start` as a named std::function (g++ 12: no capturing lambda inside co_await).
//   std::function<void(std::function<void(Result<Garden, DBFailure>)>)> call = [repo, garden](auto done) {
//     repo->createGarden(garden, std::move(done));
//   };
//   auto result = co_await awaitCallback(std::move(call));
template <class T>
Task<T> awaitCallback(std::function<void(std::function<void(T)>)> start) {
  Completer<T> result;
  start([result](T value) mutable { result.complete(std::move(value)); });
  co_return co_await result.future();
}

}  // namespace grv
