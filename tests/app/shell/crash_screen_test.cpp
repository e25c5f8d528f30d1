// The screen that replaces the application after a burst of fatal errors: its texts, the
// diagnostics it copies for the support team, and the restart that clears the crash state before
// the view tree is rebuilt. The picture goes to <build>/test-output/crash/ (GROVANTHEL_TEST_OUTPUT).
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

#include "app/1_presentation/core/widgets/global_crash_screen.h"
#include "app/1_presentation/core/app_theme.h"
#include "platform/i18n/translations.h"
#include "platform/ui/overlay_host.h"
#include "platform/ui/semantics.h"
#include "platform/ui/theme.h"

namespace grv {
namespace {

using namespace std::chrono_literals;

// An error handler on virtual time that the test trips with three distinct fatal errors.
struct CrashFixture {
  FakeScheduler time;
  Logger log{LogBuild::release, LogLevel::trace};
  std::shared_ptr<GlobalErrorHandler> handler =
      std::make_shared<GlobalErrorHandler>([] { return std::optional<std::string>("GardenDetailPage"); }, &log, &time);

  CrashFixture() { EXPECT_TRUE(translations().loadFromAssets("en").has_value()); }
  void burst() {
    handler->report("std::out_of_range: vector::_M_range_check", "#0 grv::Page::build");
    handler->report("std::bad_optional_access: bad optional access", "#0 grv::Page::build");
    handler->report("std::bad_variant_access: wrong index", "#0 grv::Page::build");
  }
};

QPushButton* crashButton(QWidget* screen, const char* id) {
  return qobject_cast<QPushButton*>(ui::findBySemanticsId(screen, id));
}

TEST(GlobalCrashScreen, DiagnosticsHaveFiveLinesOrSixWhenTheGraphicsContextWasLost) {
  const DateTime at = DateTime::local(2026, 3, 1, 10, 20, 30);
  struct Case {
    CrashInfo crash;
    std::vector<std::string> lines;
  };
  const std::vector<Case> cases = {
      {{at, 3, false},
       {"Grovanthel crash report", "Time: 2026-03-01T10:20:30.000", "Fatal count: 3", "",
        "Bitte diese Info beim Support einfügen."}},
      {{at, 60, true},
       {"Grovanthel crash report", "Time: 2026-03-01T10:20:30.000", "Fatal count: 60", "Graphics: WebGL context lost",
        "", "Bitte diese Info beim Support einfügen."}},
      // A trip time kept in UTC is written in local time, without a zone.
      {{at.toUtc(), 1, false},
       {"Grovanthel crash report", "Time: 2026-03-01T10:20:30.000", "Fatal count: 1", "",
        "Bitte diese Info beim Support einfügen."}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.crash.fatalCount);
    EXPECT_EQ(GlobalCrashScreen::diagnosticsLines(c.crash), c.lines);
    std::string joined;
    for (const auto& line : c.lines) joined += (joined.empty() && &line == &c.lines.front() ? "" : "\n") + line;
    EXPECT_EQ(GlobalCrashScreen::diagnosticsText(c.crash), joined);
  }
}

TEST(GlobalCrashScreen, ShowsItsTextsAndNamesItsButtonsByTheirLabels) {
  CrashFixture f;
  GlobalCrashScreen screen(CrashInfo{f.time.now(), 3, false}, [] {}, f.handler, f.time);
  for (const char* key : {"tCRASH_TITLE", "tCRASH_BODY", "tCRASH_DATA_SAFE", "tCRASH_NO_DEVICE_RESTART"}) {
    SCOPED_TRACE(key);
    bool shown = false;
    for (auto* label : screen.findChildren<QLabel*>()) shown = shown || label->text() == qtr(key);
    EXPECT_TRUE(shown);
    EXPECT_NE(qtr(key), QString::fromUtf8(key));  // an English text exists
  }
  struct Button {
    const char* id;
    const char* key;
  };
  for (const Button& b : {Button{"crash.restart", "tCRASH_RESTART_APP"},
                          Button{"crash.copy_diagnostics", "tCRASH_COPY_DIAGNOSTICS"}}) {
    SCOPED_TRACE(b.id);
    auto* button = crashButton(&screen, b.id);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->objectName(), b.id);
    EXPECT_EQ(button->accessibleName(), qtr(b.key));
    EXPECT_TRUE(button->text().endsWith(qtr(b.key)));
    EXPECT_GE(button->minimumHeight(), 52);
  }
}

TEST(GlobalCrashScreen, RestartClearsTheCrashStateFirstThenRebuildsAndANewBurstTripsAgain) {
  CrashFixture f;
  f.burst();
  ASSERT_TRUE(f.handler->crash().value());
  const CrashInfo tripped = *f.handler->crash().value();

  std::vector<bool> crashSetAtRestart;
  auto* screen = new GlobalCrashScreen(
      tripped, [&] { crashSetAtRestart.push_back(f.handler->crash().value().has_value()); }, f.handler, f.time);
  QPointer<GlobalCrashScreen> shown(screen);
  // The crash switch removes the screen as soon as the crash value is cleared.
  auto removal = f.handler->crash().addListener([shown](const std::optional<CrashInfo>& value) {
    if (!value && shown) shown->deleteLater();
  });
  crashButton(screen, "crash.restart")->click();
  EXPECT_EQ(crashSetAtRestart, std::vector<bool>{false});  // reset ran before the restart
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(shown.isNull());

  // The fatal history starts empty: a new burst trips the screen again.
  f.time.advance(1s);
  f.burst();
  ASSERT_TRUE(f.handler->crash().value());
  EXPECT_EQ(f.handler->crash().value()->fatalCount, 3);
}

TEST(GlobalCrashScreen, CopyPutsTheDiagnosticsOnTheClipboardAndConfirmsOnItsOwnHost) {
  CrashFixture f;
  const CrashInfo crash{DateTime::local(2026, 3, 1, 10, 20, 30), 4, true};
  GlobalCrashScreen screen(crash, [] {}, f.handler, f.time);
  QGuiApplication::clipboard()->setText("before");
  crashButton(&screen, "crash.copy_diagnostics")->click();
  EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), GlobalCrashScreen::diagnosticsText(crash));
  EXPECT_EQ(QGuiApplication::clipboard()->text().count('\n'), 5);
  ASSERT_NE(screen.overlayHost(), nullptr);
  EXPECT_EQ(ui::OverlayHost::of(crashButton(&screen, "crash.copy_diagnostics")), screen.overlayHost());
  EXPECT_EQ(screen.overlayHost()->snackbarText(), qtr("tCRASH_DIAGNOSTICS_COPIED"));
  f.time.advance(4s);
  EXPECT_EQ(screen.overlayHost()->snackbarText(), "");
}

TEST(GlobalCrashScreen, DrawnInTheLightThemeOnTheSurfaceColour) {
  auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
  ASSERT_NE(app, nullptr);
  const QPalette paletteBefore = app->palette();
  const QString sheetBefore = app->styleSheet();
  const ui::Theme& theme = AppThemes::lightTheme();
  ui::applyTheme(*app, theme);
  {
    CrashFixture f;
    GlobalCrashScreen screen(CrashInfo{f.time.now(), 3, false}, [] {}, f.handler, f.time);
    screen.resize(420, 820);
    screen.show();
    QCoreApplication::processEvents();
    const QImage image = screen.grab().toImage();
    EXPECT_EQ(image.pixelColor(2, 2).rgb(), theme.colors.surface.rgb());
    auto* title = ui::findBySemanticsId(&screen, "crash.title");
    auto* restart = crashButton(&screen, "crash.restart");
    ASSERT_TRUE(title && restart);
    EXPECT_TRUE(title->isVisible());
    EXPECT_LT(title->mapTo(&screen, QPoint()).y(), restart->mapTo(&screen, QPoint()).y());
    EXPECT_GE(restart->width(), 300);  // full width of the column
    const QByteArray folder = qgetenv("GROVANTHEL_TEST_OUTPUT");
    if (!folder.isEmpty()) {
      const QString dir = QString::fromUtf8(folder) + "/crash";
      QDir().mkpath(dir);
      EXPECT_TRUE(image.save(dir + "/crash_screen.png"));
    }
  }
  app->setStyleSheet(sheetBefore);
  app->setPalette(paletteBefore);
}

}  // namespace
}  // namespace grv
