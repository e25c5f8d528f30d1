#include "app/services/shell_diagnostics.h"

#include "app/core/current_screen.h"

namespace grv {

ShellDiagnostics startShellDiagnostics(Preferences& prefs, std::function<BackendClient*()> backend,
                                       std::function<std::optional<CustomUser>()> currentUser) {
  ShellDiagnostics d;
  d.errorHandler = std::make_shared<GlobalErrorHandler>([] { return currentScreenName(); });
  d.errorHandler->install();

  AnalyticsHelper::Options analytics;
  analytics.prefs = &prefs;
  analytics.backend = std::move(backend);
  analytics.currentUser = std::move(currentUser);
  d.analytics = AnalyticsHelper::create(std::move(analytics));
  AnalyticsHelper::setInstance(d.analytics);
  if (logger().build() == LogBuild::release) d.releaseSink = installReleaseLogger(d.analytics);

  LoadingWatchdog::Options watchdog;
  watchdog.prefs = &prefs;
  d.watchdog = std::make_shared<LoadingWatchdog>(std::move(watchdog));
  d.observer = std::make_shared<CompositeBlocObserver>();
  d.observer->add(d.watchdog);
  setBlocObserver(d.observer);
  return d;
}

}  // namespace grv
