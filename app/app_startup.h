#pragma once
// The start-up body of the App: one ordered run of steps on the loop, each step a function so
// that tests can run the order with fakes. The real steps are wired in app_services.cpp.
//
//  1-3  (synchronous, before the body) the app binding, the logger, the diagnostics with the
//       early error handler
//  4    the traced "PrefsHealthCheck", awaited
//  5    seven traced steps started in this order, then awaited together: the translations
//       ("i18n"), "UserPreferences", "Supabase", the configuration ("Config"), "di.init",
//       "DeviceInfoCache", "AssetManifest". Each runs up to its first wait before the next one
//       starts; when all have ended, the first failure that came fails the body
//  6-10 without a wait: the error handler into the locator, the background services, the
//       lifecycle handler, the warm links, the outbox replayer
//  11   the root view into the held-back container
// A failure stops the body where it happens (nothing after it runs, the container stays empty)
// and goes to `report`, the early error handler's.
#include <exception>
#include <functional>
#include <string>

#include "platform/async/task.h"

namespace grv {

class Scheduler;

struct StartupSteps {
  using Step = std::function<Task<void>()>;
  using Action = std::function<void()>;

  Step prefsHealthCheck;
  Step translations;
  Step userPreferences;
  Step backendClient;
  Step configuration;
  Step serviceLocator;
  Step deviceInfoCache;
  Step assetManifest;
  Action registerErrorHandler;
  Action startBackgroundServices;
  Action startLifecycleHandler;
  Action startDeeplinks;
  Action startOutbox;
  Action showRootView;
  std::function<void(std::exception_ptr)> report;
};

// Runs the body with `steps`; never fails (a failure goes to steps.report).
Task<void> runStartup(StartupSteps steps);

// Logs "▶︎ startup: <label>", runs the step, then "✓ startup: <label>"; a failure is logged as
// "✗ startup: <label> failed" with the error and the stack at error level and thrown again.
Task<void> traceStartupStep(std::string label, std::function<Task<void>()> step);

// Loads the asset index up to 5 times: after a failed try n it logs "AssetManifest not ready (try
// n/5), evict + retry", calls `evict` and waits 100 ms on `scheduler` (also after the fifth);
// after the fifth it logs an error line and returns. `tryLoad` answers whether the index was
// loaded (a failure counts as a failed try). Never fails.
Task<void> warmAssetManifest(Scheduler& scheduler, std::function<Task<bool>()> tryLoad, std::function<void()> evict);
// The same over the root asset bundle: the index counts when it is a JSON object with entries
// (parsed on the background executor).
Task<void> warmAssetManifest(Scheduler& scheduler);

}  // namespace grv
