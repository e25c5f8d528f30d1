#pragma once
// The diagnostics of the shell, set up together as the start-up's first step: the global error
// handler (installed on the process hooks), the analytics queue (the process instance), the
// release logger on the process logger (release builds), and the loading watchdog as the
// process-wide state holder observer.
//
// The start-up keeps the result for the process lifetime; the root view's crash switch observes
// errorHandler->crash(). After the first frame the app initializer calls analytics->init() and
// LoadingWatchdog::reportAbandonedFromLastSession(); the lifecycle handler calls
// analytics->flush() when the application leaves the foreground. Other observers of all state
// holders are added to `observer`.
#include <functional>
#include <memory>
#include <optional>

#include "app/3_domain/entities/custom_user.h"
#include "app/services/global_error_handler.h"
#include "app/services/loading_watchdog.h"
#include "app/utils/analytics_helper.h"
#include "app/utils/logger.h"
#include "platform/state/state_holder.h"

namespace grv {

class BackendClient;
class Preferences;

struct ShellDiagnostics {
  std::shared_ptr<GlobalErrorHandler> errorHandler;
  std::shared_ptr<AnalyticsHelper> analytics;
  std::shared_ptr<LoadingWatchdog> watchdog;
  std::shared_ptr<CompositeBlocObserver> observer;
  std::shared_ptr<ReleaseLogSink> releaseSink;  // none in debug builds
};

// `backend` answers nullptr while the backend client is not ready; `currentUser` gives the
// signed-in user's record once the user state holder exists.
ShellDiagnostics startShellDiagnostics(Preferences& prefs, std::function<BackendClient*()> backend,
                                       std::function<std::optional<CustomUser>()> currentUser = {});

}  // namespace grv
