// The start-up body's order and failures with fake steps on virtual time, the traced step's lines,
// the asset index warm-up, and the preferences health check.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/app_startup.h"
#include "app/core/diagnostic_asset_bundle.h"
#include "app/utils/prefs_recovery.h"
#include "diagnostics_support.h"
#include "platform/async/scheduler.h"
#include "platform/backend/backend_test_support.h"
#include "platform/log/logger.h"
#include "platform/prefs/preferences.h"

namespace grv {
namespace {

using namespace std::chrono_literals;
using testing_support::RecordingSink;

// Records the process logger's lines while it lives.
struct StartupLogCapture {
  std::shared_ptr<RecordingSink> sink = std::make_shared<RecordingSink>(true);
  StartupLogCapture() { logger().addSink(sink); }
  ~StartupLogCapture() { logger().removeSink(sink); }
  std::vector<std::string> lines(LogLevel atLeast = LogLevel::trace) const {
    std::vector<std::string> out;
    for (const auto& r : sink->records)
      if (r.level >= atLeast) out.push_back(r.message);
    return out;
  }
  bool has(const std::string& message, LogLevel level) const {
    for (const auto& r : sink->records)
      if (r.message == message && r.level == level) return true;
    return false;
  }
};

// Runs the task while virtual time moves on in 5 ms steps (at most a minute of it).
void runStartupWhileTimePasses(FakeScheduler& time, Task<void> task) {
  bool done = false;
  auto watch = [](Task<void> inner, bool* finished) -> Task<void> {
    co_await std::move(inner);
    *finished = true;
  };
  auto watched = watch(std::move(task), &done);
  for (int i = 0; !done && i < 12000; ++i) time.advance(5ms);
  ASSERT_TRUE(done);
  testing::runTask(std::move(watched), &time);
}

// A fake step: records its start, waits `wait` on the fake scheduler, then ends or fails.
struct StartupFakeStep {
  std::string name;
  Duration wait = 0ms;
  bool fails = false;
};

Task<void> runStartupFakeStep(FakeScheduler* time, std::vector<std::string>* order, StartupFakeStep step) {
  order->push_back(step.name + ">");
  if (step.wait > 0ms) co_await delay(*time, step.wait);
  if (step.fails) throw std::runtime_error(step.name + " broke");
  order->push_back(step.name + ".");
}

struct StartupOrderCase {
  const char* title;
  std::vector<std::string> failing;  // fake steps that fail after their wait
  std::vector<std::string> order;    // ">": started, ".": ended
  std::string reported;              // the failure handed to the error handler
};

TEST(StartupSequence, RunsTheStepsInOrderAndAFailureStopsBeforeTheFirstFrame) {
  const std::vector<std::string> together = {"i18n",   "UserPreferences", "Supabase", "Config",
                                             "di.init", "DeviceInfoCache", "AssetManifest"};
  // Each of the steps that run together waits a different time, so they end out of order.
  const std::vector<Duration> waits = {30ms, 10ms, 0ms, 20ms, 40ms, 5ms, 25ms};
  const std::vector<std::string> concurrentPart = {
      "i18n>",          "UserPreferences>", "Supabase>", "Supabase.",     "Config>",    "di.init>",
      "DeviceInfoCache>", "AssetManifest>",  "DeviceInfoCache.", "UserPreferences.", "Config.", "AssetManifest.",
      "i18n.",          "di.init."};
  std::vector<std::string> success = {"PrefsHealthCheck>", "PrefsHealthCheck."};
  success.insert(success.end(), concurrentPart.begin(), concurrentPart.end());
  for (const char* after : {"errorHandler", "backgroundServices", "lifecycle", "deeplinks", "outbox", "rootView"})
    success.push_back(after);

  std::vector<std::string> diFails = success;
  diFails.resize(2 + concurrentPart.size());
  diFails.erase(std::find(diFails.begin(), diFails.end(), "di.init."));
  // Two failures: the one that came first (UserPreferences after 10 ms) is reported.
  std::vector<std::string> twoFail = diFails;
  twoFail.erase(std::find(twoFail.begin(), twoFail.end(), "UserPreferences."));

  const StartupOrderCase cases[] = {
      {"all steps succeed", {}, success, ""},
      {"di.init fails: the others end, nothing after them runs", {"di.init"}, diFails, "di.init broke"},
      {"two fail: the first failure that came", {"di.init", "UserPreferences"}, twoFail, "UserPreferences broke"},
      {"the health check fails: nothing else starts", {"PrefsHealthCheck"}, {"PrefsHealthCheck>"}, "PrefsHealthCheck broke"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    FakeScheduler time;
    StartupLogCapture log;
    std::vector<std::string> order;
    std::vector<std::string> reported;
    auto fails = [&](const std::string& name) {
      return std::find(c.failing.begin(), c.failing.end(), name) != c.failing.end();
    };
    auto fake = [&](std::string name, Duration wait) -> StartupSteps::Step {
      StartupFakeStep step{name, wait, fails(name)};
      return [&time, &order, step] { return runStartupFakeStep(&time, &order, step); };
    };
    auto action = [&](const char* name) -> StartupSteps::Action { return [&order, name] { order.push_back(name); }; };
    StartupSteps steps;
    steps.prefsHealthCheck = fake("PrefsHealthCheck", 0ms);
    StartupSteps::Step* concurrentSlots[] = {&steps.translations,   &steps.userPreferences, &steps.backendClient,
                                   &steps.configuration,  &steps.serviceLocator,  &steps.deviceInfoCache,
                                   &steps.assetManifest};
    for (std::size_t i = 0; i < together.size(); ++i) *concurrentSlots[i] = fake(together[i], waits[i]);
    steps.registerErrorHandler = action("errorHandler");
    steps.startBackgroundServices = action("backgroundServices");
    steps.startLifecycleHandler = action("lifecycle");
    steps.startDeeplinks = action("deeplinks");
    steps.startOutbox = action("outbox");
    steps.showRootView = action("rootView");
    steps.report = [&](std::exception_ptr error) { reported.push_back(describeException(error)); };

    runStartupWhileTimePasses(time, runStartup(steps));
    EXPECT_EQ(order, c.order);
    if (c.reported.empty()) {
      EXPECT_TRUE(reported.empty());
      EXPECT_TRUE(log.lines(LogLevel::error).empty());
    } else {
      ASSERT_EQ(reported.size(), 1u);
      EXPECT_NE(reported[0].find(c.reported), std::string::npos) << reported[0];
      for (const auto& name : c.failing) {
        if (std::find(c.order.begin(), c.order.end(), name + ">") == c.order.end()) continue;
        EXPECT_TRUE(log.has("✗ startup: " + name + " failed", LogLevel::error)) << name;
      }
    }
    // Every step that ran was traced around its start and its end.
    for (const auto& entry : c.order) {
      const std::string name = entry.substr(0, entry.size() - 1);
      if (entry.back() == '>') {
        EXPECT_TRUE(log.has("▶︎ startup: " + name, LogLevel::info)) << name;
      } else if (entry.back() == '.') {
        EXPECT_TRUE(log.has("✓ startup: " + name, LogLevel::info)) << name;
      }
    }
  }
}

TEST(StartupSequence, ATracedStepFailsWithTheStepsOwnErrorAndLogsItWithTheStack) {
  FakeScheduler time;
  StartupLogCapture log;
  auto failing = []() -> Task<void> { throw std::out_of_range("no such locale"); };
  try {
    testing::runTask(traceStartupStep("i18n", failing), &time);
    FAIL() << "the step's failure was swallowed";
  } catch (const std::out_of_range& e) {
    EXPECT_STREQ(e.what(), "no such locale");
  }
  ASSERT_EQ(log.lines(), (std::vector<std::string>{"▶︎ startup: i18n", "✗ startup: i18n failed"}));
  const LogRecord& failure = log.sink->records.back();
  EXPECT_EQ(failure.level, LogLevel::error);
  EXPECT_NE(failure.error.value_or("").find("no such locale"), std::string::npos);
  EXPECT_FALSE(failure.stackTrace.value_or("").empty());
}

struct ManifestWarmUpCase {
  int failures;        // tries that fail before one succeeds
  int tries;           // tries made
  Duration took;       // virtual time until the warm-up returned (in 10 ms steps)
  bool errorLine;      // "still empty" logged
};

TEST(AssetManifestWarmUp, RetriesEvery100msUpToFiveTimesThenGoesOnWithoutFailing) {
  const ManifestWarmUpCase cases[] = {
      {0, 1, 0ms, false},
      {2, 3, 200ms, false},
      {10, 5, 500ms, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.failures);
    FakeScheduler time;
    StartupLogCapture log;
    int tries = 0;
    int evictions = 0;
    auto tryLoad = [&]() -> Task<bool> {
      ++tries;
      // A failed try may also be a failure to read: it counts the same.
      if (tries <= c.failures && tries % 2 == 0) throw std::runtime_error("Unable to load asset");
      co_return tries > c.failures;
    };
    bool done = false;
    auto run = [&]() -> Task<void> {
      co_await warmAssetManifest(time, tryLoad, [&] { ++evictions; });
      done = true;
    };
    auto task = run();
    Duration took = 0ms;
    while (!done && took < 2s) {
      time.advance(10ms);
      took += 10ms;
      if (done) break;
    }
    EXPECT_TRUE(done);
    EXPECT_EQ(tries, c.tries);
    EXPECT_EQ(evictions, c.tries - (c.errorLine ? 0 : 1));
    EXPECT_EQ(took, c.took);
    EXPECT_EQ(log.has("AssetManifest still empty after 5 tries — assets may not render", LogLevel::error), c.errorLine);
    EXPECT_EQ(log.has("AssetManifest not ready (try 1/5), evict + retry", LogLevel::info), c.failures > 0);
    EXPECT_EQ(log.has("AssetManifest not ready (try 5/5), evict + retry", LogLevel::info), c.errorLine);
    testing::runTask(std::move(task), &time);
  }
}

TEST(AssetManifestWarmUp, ReadsTheBuildsAssetIndexThroughTheRootBundle) {
  FakeScheduler time;
  StartupLogCapture log;
  ASSERT_TRUE(assetManifestFile()) << assetManifestFile().error();
  ASSERT_TRUE(QFile::exists(QString::fromStdString(assetManifestFile()->string()))) << assetManifestFile()->string();
  testing::runTask(warmAssetManifest(time), &time);
  EXPECT_TRUE(log.lines().empty()) << log.sink->allText();
  // The index names the assets by their keys, and the bundle reads them by those keys.
  const std::string index = testing::runTask(rootAssetBundle().loadString(kAssetManifestKey), &time);
  EXPECT_NE(index.find("\"assets/translations/en.json\""), std::string::npos);
  const QByteArray english = testing::runTask(rootAssetBundle().load("assets/translations/en.json"), &time);
  EXPECT_TRUE(english.startsWith("{"));
}

// The health check over a store opened on a prepared file.
struct PrefsHealthCase {
  const char* title;
  const char* content;  // nullptr: no file
  std::vector<std::string> lines;
};

TEST(PrefsHealthCheck, AnUnusableFileIsMovedAsideWithItsLinesAndTheStartGoesOnEmpty) {
  const PrefsHealthCase cases[] = {
      {"healthy", R"({"locale": "de"})", {}},
      {"missing", nullptr, {}},
      {"not JSON", "{\"locale\": ", {"[PREFS] corrupt prefs store detected, resetting", "[PREFS] removed corrupt prefs file: "}},
      {"not an object", "[1, 2]", {"[PREFS] corrupt prefs store detected, resetting", "[PREFS] removed corrupt prefs file: "}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    QTemporaryDir dir;
    const QString path = dir.filePath("preferences.json");
    const QString backup = path + ".corrupt-bak";
    {
      // An older backup is replaced by the new one.
      QFile old(backup);
      ASSERT_TRUE(old.open(QIODevice::WriteOnly));
      old.write("older backup");
    }
    if (c.content) {
      QFile file(path);
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      file.write(c.content);
    }
    StartupLogCapture log;
    FakeScheduler time;
    auto store = std::make_shared<Preferences>(path.toStdString());
    testing::runTask(ensureHealthyPrefs(store), &time);
    std::vector<std::string> lines = log.lines();
    ASSERT_EQ(lines.size(), c.lines.size()) << log.sink->allText();
    for (std::size_t i = 0; i < lines.size(); ++i) EXPECT_TRUE(lines[i].starts_with(c.lines[i])) << lines[i];
    EXPECT_TRUE(log.lines(LogLevel::error).empty());
    QFile kept(backup);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    if (c.lines.empty()) {
      EXPECT_EQ(kept.readAll(), "older backup");
      continue;
    }
    EXPECT_EQ(lines[1], "[PREFS] removed corrupt prefs file: " + path.toStdString());
    EXPECT_EQ(kept.readAll(), QByteArray(c.content));
    EXPECT_FALSE(QFile::exists(path));
    // The store starts empty and works.
    EXPECT_TRUE(store->keys().empty());
    ASSERT_TRUE(store->setString("locale", "fr"));
    ASSERT_TRUE(store->flush());
    EXPECT_EQ(Preferences(path.toStdString()).getString("locale"), "fr");
  }
}

}  // namespace
}  // namespace grv
