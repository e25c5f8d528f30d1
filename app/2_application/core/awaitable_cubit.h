#pragma once
// AwaitableCubit<S>: a Cubit whose operations that wait hand the caller a task that ends with
// them. run(work) starts the work as the holder's launched work (so the holder stays alive until
// it returns, and its emits are dropped after close()) and returns a task that completes when the
// work has returned; a failure of the work goes to the holder's addError(), never to the caller.
// On a closed holder the work does not run and the task ends at once.
#include <functional>
#include <utility>

#include "app/2_application/core/launched_work.h"
#include "platform/async/completer.h"
#include "platform/async/task.h"
#include "platform/state/cubit.h"

namespace grv {

template <class S>
class AwaitableCubit : public Cubit<S> {
 public:
  using Cubit<S>::Cubit;

 protected:
  using Work = std::function<Task<void>(Emitter<S>&)>;

  Task<void> run(Work work) {
    Completer<bool> finished;
    if (!work || this->isClosed()) {
      finished.complete(true);
      return awaitLaunchedWork(finished);
    }
    this->launch([work = std::move(work), finished](Emitter<S>& emit) mutable -> Task<void> {
      try {
        co_await work(emit);
      } catch (...) {
        finished.complete(true);
        throw;
      }
      finished.complete(true);
    });
    return awaitLaunchedWork(finished);
  }
};

}  // namespace grv
