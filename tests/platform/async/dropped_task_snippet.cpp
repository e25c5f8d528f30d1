// Compiled by the CTest test task_dropped_is_a_warning (not part of a test executable): the
// compiler must warn about the task dropped below, since Task is [[nodiscard]].
#include "platform/async/task.h"

grv::Task<int> load() { co_return 1; }

grv::Task<void> caller() {
  load();  // neither awaited nor spawned
  co_return;
}
