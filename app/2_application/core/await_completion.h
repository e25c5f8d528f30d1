#pragma once
// Awaiting the domain's Completion<std::exception_ptr> calls (an error, null on success) from
// coroutines: the task's value wraps the error, as a task cannot carry an exception_ptr value.
#include <exception>
#include <functional>

#include "app/3_domain/core/completion.h"
#include "platform/async/completer.h"
#include "platform/async/task.h"

namespace grv {

struct CompletionError {
  std::exception_ptr error;
  explicit operator bool() const { return static_cast<bool>(error); }
};

inline Task<CompletionError> awaitErrorCompletion(std::function<void(Completion<std::exception_ptr>)> start) {
  std::function<void(std::function<void(CompletionError)>)> wrapped =
      [start = std::move(start)](std::function<void(CompletionError)> done) {
        start([done = std::move(done)](std::exception_ptr error) { done(CompletionError{error}); });
      };
  co_return co_await awaitCallback(std::move(wrapped));
}

}  // namespace grv
