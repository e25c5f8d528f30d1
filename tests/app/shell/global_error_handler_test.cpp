#include <gtest/gtest.h>

#include <QWidget>

#include "app/services/global_error_handler.h"
#include "diagnostics_support.h"
#include "platform/async/scheduler.h"
#include "platform/async/task.h"

namespace grv {
namespace {

using namespace std::chrono_literals;
using testing_support::RecordingSink;

// A handler on virtual time whose reports (error and fatal records) and diagnostic lines are kept.
struct HandlerFixture {
  FakeScheduler time;
  Logger log{LogBuild::release, LogLevel::trace};
  std::shared_ptr<RecordingSink> reported = std::make_shared<RecordingSink>(false);
  std::shared_ptr<RecordingSink> local = std::make_shared<RecordingSink>(true);
  std::optional<std::string> screen;
  GlobalErrorHandler handler{[this] { return screen; }, &log, &time};

  HandlerFixture() {
    log.addSink(reported);
    log.addSink(local);
  }
  std::vector<LogRecord> fatals() const {
    std::vector<LogRecord> out;
    for (const auto& r : reported->records)
      if (r.level == LogLevel::fatal) out.push_back(r);
    return out;
  }
  // The crash screen trips written, in order.
  std::vector<std::string> trips() const {
    std::vector<std::string> out;
    for (const auto& r : fatals())
      if (r.message.starts_with("CrashScreen tripped")) out.push_back(r.message);
    return out;
  }
  std::vector<std::string> reportedErrors() const {
    std::vector<std::string> out;
    for (const auto& r : reported->records) out.push_back(r.error.value_or(""));
    return out;
  }
  void zone(const std::string& text, std::optional<std::string> stack = "#0 grv::Page::build") {
    handler.report(text, std::move(stack));
  }
};

TEST(GlobalErrorHandler, IdenticalReportsWithinASecondAreCountedAndNamedWithTheNextReport) {
  HandlerFixture f;
  f.zone("boom in the garden list");
  f.time.advance(500ms);
  f.zone("boom in the garden list");
  f.time.advance(400ms);
  f.zone("boom in the garden list");
  ASSERT_EQ(f.reported->records.size(), 1u);
  EXPECT_EQ(f.reported->records[0].error, "boom in the garden list");
  EXPECT_EQ(f.reported->records[0].message, GlobalErrorHandler::kZoneSource);

  f.time.advance(100ms);  // the window is measured from the first report, not moved by the dropped ones
  f.zone("boom in the garden list");
  ASSERT_EQ(f.reported->records.size(), 2u);
  EXPECT_EQ(f.reported->records[1].error, "boom in the garden list (+2 identical within 1s)");
}

TEST(GlobalErrorHandler, AMissingAssetIsReportedOncePerTenMinutes) {
  HandlerFixture f;
  const std::string text = "Unable to load asset: \"assets/images/leaf.png\"";
  for (int i = 0; i < 5; ++i) {
    f.zone(text);
    f.time.advance(60s);
  }
  ASSERT_EQ(f.reported->records.size(), 1u);
  f.time.advance(301s);
  f.zone(text);
  ASSERT_EQ(f.reported->records.size(), 2u);
  EXPECT_EQ(f.reported->records[1].error, text + " (+4 identical within 10min)");
}

TEST(GlobalErrorHandler, ABurstOfDistinctMissingAssetsCollapsesIntoSummaries) {
  HandlerFixture f;
  for (int i = 1; i <= 56; ++i) f.zone("Unable to load asset: \"a/" + std::to_string(i) + ".png\"");
  const auto errors = f.reportedErrors();
  // Four single reports, then summaries at the 5th, 30th and 55th.
  ASSERT_EQ(errors.size(), 7u);
  EXPECT_EQ(errors[3], "Unable to load asset: \"a/4.png\"");
  EXPECT_EQ(errors[4],
            "Bundle unvollstaendig: mindestens 5 verschiedene Assets fehlen (z.B. a/1.png, a/2.png, a/3.png). Nicht "
            "die einzelne Datei pruefen, sondern das Bundle bzw. den Upload — tool/verify_bundle_assets.sh");
  EXPECT_TRUE(errors[5].starts_with("Bundle unvollstaendig: mindestens 30 "));
  EXPECT_TRUE(errors[6].starts_with("Bundle unvollstaendig: mindestens 55 "));
}

TEST(GlobalErrorHandler, ThreeDistinctFatalErrorsWithinThirtySecondsTripTheCrashScreen) {
  HandlerFixture f;
  f.screen = "GardenDetailPage";
  std::vector<std::optional<CrashInfo>> seen;
  auto sub = f.handler.crash().addListener([&](const std::optional<CrashInfo>& c) { seen.push_back(c); });

  f.zone("std::out_of_range: vector::_M_range_check");
  f.time.advance(10s);
  f.zone("std::bad_optional_access: bad optional access");
  EXPECT_FALSE(f.handler.crash().value());
  ASSERT_EQ(f.fatals().size(), 2u);
  EXPECT_EQ(f.fatals()[0].error, "std::out_of_range: vector::_M_range_check [screen=GardenDetailPage]");

  f.time.advance(21s);  // the first one has aged out
  f.zone("std::bad_variant_access: wrong index");
  EXPECT_FALSE(f.handler.crash().value());
  f.time.advance(1s);
  f.zone("std::bad_function_call: empty function");
  ASSERT_TRUE(f.handler.crash().value());
  EXPECT_EQ(*f.handler.crash().value(), (CrashInfo{f.time.now(), 3, false}));
  EXPECT_EQ(seen.size(), 1u);
  EXPECT_EQ(f.trips(), std::vector<std::string>{
            "CrashScreen tripped: 3 distinct fatal errors within 30s [screen=GardenDetailPage]"});

  // While tripped nothing trips again; reset brings the application back.
  f.zone("std::bad_alloc: out of memory");
  EXPECT_EQ(seen.size(), 1u);
  f.handler.reset();
  EXPECT_FALSE(f.handler.crash().value());
}

TEST(GlobalErrorHandler, TheSameFatalErrorTripsAtItsSixtiethHitWithinThirtySeconds) {
  HandlerFixture f;
  for (int i = 1; i <= 59; ++i) {
    f.zone("std::bad_weak_ptr: bad_weak_ptr", "#0 grv::Plot::paint\n#1 grv::Page::build");
    f.time.advance(100ms);
  }
  EXPECT_FALSE(f.handler.crash().value());
  f.zone("std::bad_weak_ptr: bad_weak_ptr", "#0 grv::Plot::paint\n#1 grv::Page::build");
  ASSERT_TRUE(f.handler.crash().value());
  EXPECT_EQ(f.handler.crash().value()->fatalCount, 60);
  EXPECT_EQ(f.trips(), std::vector<std::string>{"CrashScreen tripped: same fatal 60× within 30s [screen=unknown] "
                                                "(std::bad_weak_ptr: bad_weak_ptr|#0 grv::Plot::paint)"});
  // De-duplication kept most of the hits out of the reports but not out of the count.
  EXPECT_LT(f.fatals().size(), 60u);
}

TEST(GlobalErrorHandler, GraphicsContextLossSoftensFatalsAndTripsAtTheSecondLoss) {
  HandlerFixture f;
  f.zone("WebGL context is lost");
  EXPECT_EQ(f.handler.graphicsLossCount().value(), 1);
  EXPECT_FALSE(f.handler.crash().value());

  f.time.advance(2s);  // within 5 s: neither registered nor reported as fatal
  f.zone("std::out_of_range: one");
  f.time.advance(10s);  // within 60 s: registered, written only as a diagnostic line
  f.zone("std::out_of_range: two");
  f.zone("std::bad_alloc: three");
  EXPECT_TRUE(f.fatals().empty());
  EXPECT_FALSE(f.handler.crash().value());  // two registered: not yet three
  EXPECT_NE(f.local->allText().find("(after WebGL context loss): std::out_of_range: two"), std::string::npos);

  f.time.advance(100s);
  f.zone("CONTEXT_LOST_WEBGL");
  ASSERT_TRUE(f.handler.crash().value());
  EXPECT_TRUE(f.handler.crash().value()->graphicsContextLost);
  EXPECT_EQ(f.trips(), std::vector<std::string>{"CrashScreen tripped: WebGL context lost 2× this session [screen=unknown]"});
  // The count lives for the process: after a reset the next loss trips at once.
  f.handler.reset();
  f.time.advance(100s);
  f.zone("WebGL context is lost");
  EXPECT_TRUE(f.handler.crash().value());
}

TEST(GlobalErrorHandler, NoiseIsWrittenLocallyAndNeverReported) {
  struct Case {
    const char* text;
    std::optional<std::string> stack;
  };
  const Case cases[] = {
      {"SocketException: Failed host lookup: 'api.example.org'", "#0 grv::Sync::run"},
      // A realtime close is never a fatal, even with a fatal marker in it.
      {"RealtimeCloseEvent(code: 1006) std::out_of_range", "#0 grv::Chat::listen"},
      {"AuthException: refresh_token_not_found", "#0 _ZN3grv10AuthClient14recoverSessionEv\n#1 main"},
      {"std::bad_optional_access", "#0 QWidget::childAt\n#1 QWidgetWindow::handleMouseEvent\n#2 main"},
      {"org.freedesktop.DBus.Error.ServiceUnknown: no owner", "#0 QNetworkInformation::load"},
      {"MissingPluginException(No implementation found for method runJavaScript on channel grovanthel/webview)",
       std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    HandlerFixture f;
    f.zone(c.text, c.stack);
    EXPECT_TRUE(f.reported->records.empty());
    EXPECT_FALSE(f.local->records.empty());
    for (int i = 0; i < 3; ++i) f.zone(std::string(c.text) + std::to_string(i), c.stack);
    EXPECT_FALSE(f.handler.crash().value());
  }
  // A fatal marker in our own code during a pointer event is a real fault, not a tap before layout.
  HandlerFixture own;
  own.zone("std::bad_optional_access", "#0 QWidget::childAt\n#1 QWidgetWindow::handleMouseEvent\n#2 grv::Map::hit");
  EXPECT_EQ(own.fatals().size(), 1u);
}

TEST(GlobalErrorHandler, ABlankMessageWithoutStackNamesItsTypeAndTheScreen) {
  HandlerFixture f;
  f.handler.report(std::make_exception_ptr(std::runtime_error("")), std::nullopt);
  ASSERT_EQ(f.reported->records.size(), 1u);
  EXPECT_EQ(f.reported->records[0].error, "std::runtime_error:  [type=std::runtime_error, no stack] [screen=unknown]");

  EXPECT_EQ(f.handler.withSparseContext("Exception: ", std::nullopt, "FormatException"),
            "Exception:  [type=FormatException, no stack] [screen=unknown]");
  EXPECT_EQ(f.handler.withSparseContext("Exception: ", "#0 grv::A", "FormatException"),
            "Exception:  [type=FormatException] [screen=unknown]");
  EXPECT_EQ(f.handler.withSparseContext("garden not found", "#0 grv::A", "X"), "garden not found");
}

TEST(GlobalErrorHandler, APageSizedBuildFailureIsEscalatedOncePerSignature) {
  HandlerFixture f;
  const QSize screen(1920, 1080);
  std::unique_ptr<QWidget> small(f.handler.reportBuildFailure("chip failed", "#0 grv::Chip", {200, 40}, screen));
  EXPECT_EQ(small->objectName(), "error_placeholder");
  f.time.flush();
  EXPECT_FALSE(f.handler.crash().value());

  std::unique_ptr<QWidget> page(f.handler.reportBuildFailure("page failed", "#0 grv::Page", {1600, 900}, screen));
  EXPECT_EQ(page->objectName(), "error_page_placeholder");
  EXPECT_FALSE(f.handler.crash().value());  // after the current frame
  f.time.flush();
  ASSERT_TRUE(f.handler.crash().value());
  EXPECT_EQ(f.handler.crash().value()->fatalCount, 1);
  EXPECT_EQ(f.fatals().back().message,
            "CrashScreen tripped: page-level widget failure [screen=unknown] (page failed|#0 grv::Page)");

  const auto fatalsBefore = f.fatals().size();
  f.handler.reset();
  std::unique_ptr<QWidget> again(f.handler.reportBuildFailure("page failed", "#0 grv::Page", {1600, 900}, screen));
  f.time.flush();
  EXPECT_TRUE(f.handler.crash().value());  // escalation memory was reset with the crash state
  std::unique_ptr<QWidget> other(f.handler.reportBuildFailure("other page", "#0 grv::Other", {1600, 900}, screen));
  f.time.flush();
  EXPECT_EQ(f.fatals().size(), fatalsBefore + 1);  // the one after reset; nothing while tripped
}

TEST(GlobalErrorHandler, InstalledItReceivesFailuresOfTasksAndQtCriticalMessages) {
  HandlerFixture f;
  f.handler.install();
  spawn([]() -> Task<void> {
    throw std::runtime_error("task went wrong");
    co_return;
  }());
  qCritical("painter is not active");
  f.handler.uninstall();
  spawn([]() -> Task<void> {
    throw std::runtime_error("after uninstall");
    co_return;
  }());
  const auto errors = f.reportedErrors();
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_EQ(errors[0], "std::runtime_error: task went wrong");
  EXPECT_EQ(f.reported->records[0].message, GlobalErrorHandler::kPlatformSource);
  EXPECT_EQ(errors[1], "painter is not active");
  EXPECT_EQ(f.reported->records[1].message, GlobalErrorHandler::kFrameworkSource);
}

TEST(GlobalErrorHandler, ScreenTagFallsBackToUnknown) {
  HandlerFixture f;
  EXPECT_EQ(f.handler.screenTag(), " [screen=unknown]");
  f.screen = "";
  EXPECT_EQ(f.handler.screenTag(), " [screen=unknown]");
  f.screen = "PlantDetailPage";
  EXPECT_EQ(f.handler.screenTag(), " [screen=PlantDetailPage]");
  GlobalErrorHandler failing([]() -> std::optional<std::string> { throw std::runtime_error("x"); }, &f.log, &f.time);
  EXPECT_EQ(failing.screenTag(), " [screen=unknown]");
}

}  // namespace
}  // namespace grv
