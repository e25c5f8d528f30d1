#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "app/4_infrastructure/backend/backend_tables.h"
#include "app/core/services/applifecyclehandler.h"
#include "app/core/services/usage_timer_service.h"
#include "log_capture_support.h"
#include "platform/backend/embedded_backend.h"
#include "shell_services_support.h"

using namespace grv;
using namespace std::chrono_literals;
using shelltest::drive;

namespace {

struct UsageFixture {
  FakeScheduler time;
  shelltest::TempPrefs prefs;
  std::shared_ptr<Preferences> store = prefs.open();
  UsageTimerService timer{store, time};
  std::vector<std::int64_t> reported;
  UsageFixture() {
    timer.setMinutesCallback([this](std::int64_t m) { reported.push_back(m); });
  }
};

}  // namespace

TEST(UsageTimer, FlushesWholeMinutesAndKeepsTheRestCounted) {
  UsageFixture f;
  f.timer.start();
  f.time.advance(59s);
  drive(f.time, f.timer.flush());
  EXPECT_FALSE(f.store->contains("usage_time"));
  EXPECT_TRUE(f.reported.empty());

  f.time.advance(2s);
  drive(f.time, f.timer.flush());
  EXPECT_EQ(f.store->getInt("usage_time"), 1);
  EXPECT_EQ(f.timer.activeSeconds(), 1);
  EXPECT_EQ(f.reported, std::vector<std::int64_t>{1});

  // The total adds up across flushes and survives a restart.
  f.timer.notifyInteraction();
  f.time.advance(80s);
  drive(f.time, f.timer.flush());
  EXPECT_EQ(f.prefs.open()->getInt("usage_time"), 2);
}

TEST(UsageTimer, StopsCountingAfter90IdleSecondsUntilTheNextPointerEvent) {
  UsageFixture f;
  f.timer.start();
  f.time.advance(100s);
  EXPECT_EQ(f.timer.activeSeconds(), 89);  // ticks 1..89 fall within 90 s of the start

  f.timer.notifyInteraction();
  f.time.advance(10s);
  EXPECT_EQ(f.timer.activeSeconds(), 99);

  // Pausing stops the counter; a new start counts again even without pointer events.
  f.timer.pause();
  f.time.advance(30s);
  EXPECT_EQ(f.timer.activeSeconds(), 99);
  EXPECT_FALSE(f.timer.isCounting());
  f.timer.start();
  f.time.advance(30s);
  EXPECT_EQ(f.timer.activeSeconds(), 129);
}

TEST(UsageTimer, ReportsEvery240SecondsAlsoWhilePaused) {
  UsageFixture f;
  f.timer.start();
  f.time.advance(150s);  // 89 active seconds, then idle
  f.timer.pause();
  f.time.advance(90s);  // the 240 s loop fires while paused
  EXPECT_EQ(f.reported, std::vector<std::int64_t>{1});
  EXPECT_EQ(f.store->getInt("usage_time"), 1);
  EXPECT_EQ(f.timer.activeSeconds(), 29);

  f.timer.start();
  f.time.advance(240s);  // 89 more seconds: 118 in all, one more minute
  EXPECT_EQ(f.reported, (std::vector<std::int64_t>{1, 1}));
  EXPECT_EQ(f.store->getInt("usage_time"), 2);
}

TEST(UsageTimer, MinutesFlushedIntoAStoreThatCannotWriteItsFileAreCountedOnce) {
  FakeScheduler time;
  QTemporaryDir dir;
  // The store's folder is a plain file, so nothing can be written there.
  const QString blocker = dir.filePath("blocker");
  QFile file(blocker);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  auto store = std::make_shared<Preferences>((blocker + "/preferences.json").toStdString());
  UsageTimerService timer(store, time);
  int reported = 0;
  timer.setMinutesCallback([&](std::int64_t) { ++reported; });
  timer.start();
  time.advance(70s);
  // The store takes the minute in memory and writes its file behind; the write fails there, and
  // the store (not the timer) reports it, so the minute is neither lost nor counted twice.
  drive(time, timer.flush());
  EXPECT_EQ(timer.activeSeconds(), 10);
  EXPECT_EQ(store->getInt(UsageTimerService::kPreferenceKey), 1);
  EXPECT_EQ(reported, 1);
  drive(time, timer.flush());
  EXPECT_EQ(store->getInt(UsageTimerService::kPreferenceKey), 1);
  EXPECT_FALSE(store->flush());
}

namespace {

struct LifecycleFixture {
  FakeScheduler time;
  shelltest::TempPrefs prefs;
  std::unique_ptr<EmbeddedBackend> backend = EmbeddedBackend::inMemory(time);
  std::shared_ptr<std::vector<Json>> calls = std::make_shared<std::vector<Json>>();
  shelltest::RecordingAnalytics analytics;
  std::unique_ptr<AppLifecycleHandler> handler;

  LifecycleFixture() {
    backend->registerRpc("increment_usage_time", [calls = calls](EmbeddedBackend&, const CallContext&, const Json& p) {
      calls->push_back(p);
      return Json();
    });
    handler = std::make_unique<AppLifecycleHandler>(prefs.open(), *backend, time);
  }
  void signIn() {
    (void)shelltest::drive(time, backend->auth().signUp("ann@example.org", "secret-pass-1"));
    (void)shelltest::drive(time, backend->auth().signInWithPassword("ann@example.org", "secret-pass-1"));
  }
};

}  // namespace

TEST(AppLifecycle, GoingToTheBackgroundSendsMinutesOnlyForASignedInUser) {
  LifecycleFixture f;
  f.handler->didChangeAppLifecycleState(AppLifecycleState::resumed);
  f.time.advance(65s);
  f.handler->didChangeAppLifecycleState(AppLifecycleState::hidden);
  shelltest::settle(f.time);
  EXPECT_FALSE(f.handler->usageTimer().isCounting());
  EXPECT_EQ(f.prefs.open()->getInt("usage_time"), 1);
  EXPECT_TRUE(f.calls->empty()) << "signed out: minutes stay local";
  EXPECT_EQ(*f.analytics.flushes, 1);

  f.signIn();
  const std::string userId = f.backend->auth().currentUser()->id;
  f.handler->didChangeAppLifecycleState(AppLifecycleState::resumed);
  f.time.advance(125s);  // 89 active seconds after the start
  f.handler->didChangeAppLifecycleState(AppLifecycleState::inactive);
  EXPECT_FALSE(f.handler->usageTimer().isCounting());
  f.handler->didChangeAppLifecycleState(AppLifecycleState::paused);
  shelltest::settle(f.time);
  ASSERT_EQ(f.calls->size(), 1u);
  EXPECT_EQ((*f.calls)[0], (Json{{"user_id", userId}, {"minutes", 1}}));
  EXPECT_EQ(f.prefs.open()->getInt("usage_time"), 2);
  EXPECT_EQ(*f.analytics.flushes, 2);
}

TEST(AppLifecycle, ABackendFailureOfTheUsageReportIsContained) {
  LifecycleFixture f;
  f.signIn();
  f.backend->registerRpc("increment_usage_time", [](EmbeddedBackend&, const CallContext&, const Json&) -> Json {
    throw BackendException::service(500, "XX000", "internal error");
  });
  drive(f.time, f.handler->backendService().updateUserActivity(3));  // does not throw
  SUCCEED();
}

TEST(AppLifecycle, UsageMinutesReachTheAppsEmbeddedBackendWithoutAnError) {
  FakeScheduler time;
  shelltest::TempPrefs prefs;
  std::unique_ptr<EmbeddedBackend> backend = EmbeddedBackend::inMemory(time);
  declareEmbeddedBackendTables(*backend);
  (void)drive(time, backend->auth().signUp("ann@example.org", "secret-pass-1"));
  const std::string userId = backend->auth().currentUser()->id;
  AppLifecycleHandler handler(prefs.open(), *backend, time);
  CapturedLog log;
  drive(time, handler.backendService().updateUserActivity(3));
  drive(time, handler.backendService().updateUserActivity(2));
  for (const auto& record : log.records()) EXPECT_LT(record.level, LogLevel::error) << record.message;
  CallContext service;
  service.service = true;
  QuerySpec row;
  row.table = "users";
  row.columns = "usage_time";
  row.filters = {Filter::where("id", FilterOp::eq, userId)};
  EXPECT_EQ(backend->query(service, row).data, Json::array({{{"usage_time", 5}}}));
}
