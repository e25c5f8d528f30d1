#include "app/app_startup.h"

#include <chrono>
#include <memory>
#include <vector>

#include "app/core/diagnostic_asset_bundle.h"
#include "platform/async/background_executor.h"
#include "platform/async/scheduler.h"
#include "platform/json/json.h"
#include "platform/log/logger.h"

namespace grv {

Task<void> traceStartupStep(std::string label, std::function<Task<void>()> step) {
  logger().info("▶︎ startup: " + label);
  try {
    co_await step();
  } catch (...) {
    const std::exception_ptr error = std::current_exception();
    logger().error("✗ startup: " + label + " failed", describeException(error), currentStackTrace());
    std::rethrow_exception(error);
  }
  logger().info("✓ startup: " + label);
}

namespace {

// Awaits one of the steps that run together and keeps the first failure that comes.
Task<void> keepFirstFailure(Task<void> step, std::shared_ptr<std::exception_ptr> first) {
  try {
    co_await std::move(step);
  } catch (...) {
    if (!*first) *first = std::current_exception();
  }
}

// The seven steps that run together: started in order, each up to its first wait, then awaited
// together; when all have ended, the first failure that came is thrown.
Task<void> runTogether(std::vector<std::pair<std::string, StartupSteps::Step>> steps) {
  auto first = std::make_shared<std::exception_ptr>();
  std::vector<Task<void>> running;
  running.reserve(steps.size());
  for (auto& [label, step] : steps) running.push_back(keepFirstFailure(traceStartupStep(label, step), first));
  for (auto& task : running) co_await std::move(task);
  if (*first) std::rethrow_exception(*first);
}

}  // namespace

Task<void> runStartup(StartupSteps steps) {
  try {
    co_await traceStartupStep("PrefsHealthCheck", steps.prefsHealthCheck);
    std::vector<std::pair<std::string, StartupSteps::Step>> together;
    together.emplace_back("i18n", steps.translations);
    together.emplace_back("UserPreferences", steps.userPreferences);
    together.emplace_back("Supabase", steps.backendClient);
    together.emplace_back("Config", steps.configuration);
    together.emplace_back("di.init", steps.serviceLocator);
    together.emplace_back("DeviceInfoCache", steps.deviceInfoCache);
    together.emplace_back("AssetManifest", steps.assetManifest);
    co_await runTogether(std::move(together));
    steps.registerErrorHandler();
    steps.startBackgroundServices();
    steps.startLifecycleHandler();
    steps.startDeeplinks();
    steps.startOutbox();
    steps.showRootView();
  } catch (...) {
    if (steps.report) steps.report(std::current_exception());
  }
}

Task<void> warmAssetManifest(Scheduler& scheduler, std::function<Task<bool>()> tryLoad, std::function<void()> evict) {
  constexpr int kTries = 5;
  for (int attempt = 1; attempt <= kTries; ++attempt) {
    bool loaded = false;
    try {
      loaded = co_await tryLoad();
    } catch (...) {
      loaded = false;
    }
    if (loaded) co_return;
    logger().info("AssetManifest not ready (try " + std::to_string(attempt) + "/5), evict + retry");
    if (evict) evict();
    co_await delay(scheduler, std::chrono::milliseconds(100));
  }
  logger().error("AssetManifest still empty after 5 tries — assets may not render");
}

namespace {

Task<bool> loadAssetManifestOnce() {
  std::string text = co_await rootAssetBundle().loadString(kAssetManifestKey);
  auto parse = [text = std::move(text)] {
    auto parsed = parseJson(text);
    return parsed && parsed->is_object() && !parsed->empty();
  };
  BackgroundExecutor pool;
  const bool usable = co_await pool.run(std::move(parse));
  co_return usable;
}

}  // namespace

Task<void> warmAssetManifest(Scheduler& scheduler) {
  co_await warmAssetManifest(scheduler, loadAssetManifestOnce, [] { rootAssetBundle().evict(kAssetManifestKey); });
}

}  // namespace grv
