#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "app/1_presentation/routes/router.h"
#include "app/1_presentation/routes/router_gr.h"
#include "app/core/current_screen.h"
#include "app/services/global_error_handler.h"
#include "app/utils/analytics_helper.h"
#include "app/utils/logger.h"
#include "diagnostics_support.h"
#include "platform/backend/embedded_backend.h"
#include "platform/prefs/preferences.h"

namespace grv {
namespace {

using testing_support::RecordingSink;

// What the shell does on every navigation: remember the screen, write a diagnostic line and
// track the opening, all from the route object and the router's log form of the location.
class ScreenTracking final : public NavigatorObserver {
 public:
  ScreenTracking(Router& router, Logger& log, AnalyticsHelper& analytics)
      : router_(router), log_(log), analytics_(analytics) {}
  void didPush(const PageRouteInfo& route, const PageRouteInfo*) override { opened(route); }
  void didReplace(const PageRouteInfo& route, const PageRouteInfo*) override { opened(route); }

 private:
  void opened(const PageRouteInfo& route) {
    setCurrentScreenName(route.name);
    log_.debug("Opened " + route.toString() + " at " + router_.currentPathForLog());
    analytics_.track("open_" + route.name, Json{{"route", route.toString()}, {"location", router_.currentPathForLog()}},
                     currentScreenName());
  }
  Router& router_;
  Logger& log_;
  AnalyticsHelper& analytics_;
};

TEST(Reports, RecoveryAndShareTokensNeverReachALogLineOrAnAnalyticsEvent) {
  const std::string recoveryToken = "rcv-9f8e7d6c5b4a";
  const std::string shareToken = "shr-1a2b3c4d5e6f";
  const std::string pathToken = "shr-path-77aa88bb";

  FakeScheduler time;
  QTemporaryDir dir;
  Preferences prefs(dir.filePath("preferences.json").toStdString());
  auto backend = EmbeddedBackend::inMemory(time);
  std::vector<Json> batches;
  backend->registerRpc("insert_user_events", [&](EmbeddedBackend&, const CallContext&, const Json& params) {
    batches.push_back(params.at("events"));
    return Json(nullptr);
  });
  Logger log{LogBuild::debug, LogLevel::trace};  // debug build: every line reaches the sinks
  auto lines = std::make_shared<RecordingSink>(true);
  log.addSink(lines);
  AnalyticsHelper::Options options;
  options.queueFile = dir.filePath("analytics_queue.json").toStdString();
  options.prefs = &prefs;
  options.backend = [&]() -> BackendClient* { return backend.get(); };
  options.scheduler = &time;
  options.log = &log;
  auto analytics = AnalyticsHelper::create(options);
  log.addSink(std::make_shared<ReleaseLogSink>(analytics));
  GlobalErrorHandler handler([] { return currentScreenName(); }, &log, &time);

  AppRouter router([] { return true; });
  router.setAnimationsEnabled(false);
  ScreenTracking tracking(router, log, *analytics);
  router.addObserver(&tracking);

  ASSERT_TRUE(router.replaceAllByPath("/").value());
  ResetPasswordRoute reset(recoveryToken);
  ASSERT_TRUE(router.push(reset).value());
  GardenShareClaimRoute claim(shareToken, "claim-key");
  ASSERT_TRUE(router.push(claim).value());
  ASSERT_TRUE(router.navigateByPath("/g/" + pathToken).value());
  EXPECT_EQ(router.currentPath(), "/g/" + pathToken);  // the real location still works

  // Failures on those screens, described with the routes.
  handler.report(std::make_exception_ptr(std::runtime_error("claim failed for " + claim.toString())), std::nullopt);
  handler.report("std::out_of_range: reset " + reset.toString(), "#0 grv::ResetPasswordPage::submit");
  log.error("Could not open " + router.current()->toString(), "at " + router.currentPathForLog());
  spawn(analytics->flush());
  time.flush();
  router.removeObserver(&tracking);
  setCurrentScreenName(std::nullopt);

  ASSERT_EQ(batches.size(), 1u);
  const std::string sent = batches[0].dump();
  const std::string logged = lines->allText();
  QCoro::waitFor(analytics->persist());
  QFile queueFile(QString::fromStdString(analytics->queueFile()));
  ASSERT_TRUE(queueFile.open(QIODevice::ReadOnly));
  const std::string stored = queueFile.readAll().toStdString();
  // The reports did happen, and name what they are about.
  EXPECT_NE(sent.find("open_GardenShareClaimRoute"), std::string::npos);
  EXPECT_NE(sent.find("log_fatal"), std::string::npos);
  EXPECT_NE(logged.find("GardenShareClaimRouteArgs{key: claim-key, token: <redacted>"), std::string::npos);
  for (const auto& token : {recoveryToken, shareToken, pathToken}) {
    SCOPED_TRACE(token);
    EXPECT_EQ(sent.find(token), std::string::npos);
    EXPECT_EQ(logged.find(token), std::string::npos);
    EXPECT_EQ(stored.find(token), std::string::npos);
  }
}

}  // namespace
}  // namespace grv
