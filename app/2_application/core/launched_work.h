#pragma once
// Waiting for a holder's launched work from outside: a cubit's asynchronous operation launches
// its work (which keeps the holder alive) and hands the caller this task, which ends when the
// work has completed `done`. The waiting coroutine never touches the holder.
#include "platform/async/completer.h"
#include "platform/async/task.h"

namespace grv {

inline Task<void> awaitLaunchedWork(Completer<bool> done) { (void)co_await done.future(); }

}  // namespace grv
