// The page frame drawn in the app's light theme for people to look at: a section page at 500 px
// (bottom bar) and at 1300 px (rail with the section group). Pictures go to
// <build>/test-output/navigation/ (GROVANTHEL_TEST_OUTPUT).
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include "app/1_presentation/core/navigation/rail_mode_controller.h"
#include "app/1_presentation/core/navigation/responsive_main_scaffold.h"
#include "app/1_presentation/routes/router.h"
#include "app/1_presentation/routes/router_gr.h"
#include "app/core/user_preferences.h"
#include "app/1_presentation/core/app_theme.h"
#include "platform/i18n/translations.h"
#include "platform/prefs/preferences.h"

namespace grv {
namespace {

TEST(NavigationFrameRender, ASectionPageAt500And1300InTheLightTheme) {
  auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
  ASSERT_NE(app, nullptr);
  ASSERT_TRUE(translations().loadFromAssets("en"));
  const QPalette paletteBefore = app->palette();
  const QString sheetBefore = app->styleSheet();
  ui::applyTheme(*app, AppThemes::lightTheme());
  QTemporaryDir dir;
  auto store = std::make_shared<Preferences>(dir.filePath("preferences.json").toStdString());
  UserPreferences::instance().init(store);
  RailModeController::resetForTesting();
  {
    AppRouter router([] { return true; });
    router.setAnimationsEnabled(false);
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(router.host());
    window.show();
    ASSERT_TRUE(router.replaceAllByPath("/garden").value());
    ASSERT_TRUE(router.replaceAllByPath("/tasks").value());
    for (int width : {500, 1300}) {
      SCOPED_TRACE(width);
      window.resize(width, 720);
      QApplication::processEvents();
      auto* frame = dynamic_cast<ResponsiveMainScaffold*>(router.currentPage());
      ASSERT_NE(frame, nullptr);
      EXPECT_EQ(frame->rail() != nullptr, width > 600);
      EXPECT_EQ(frame->bottomBar() != nullptr, width < 600);
      const QImage image = window.grab().toImage();
      // The rail's (or bar's) colour differs from the page's, so the frame is drawn.
      const QPoint navPoint = width < 600 ? QPoint(4, image.height() - 4) : QPoint(4, image.height() / 2);
      EXPECT_NE(image.pixelColor(navPoint).rgb(), image.pixelColor(image.width() - 4, image.height() / 2).rgb());
      const QByteArray folder = qgetenv("GROVANTHEL_TEST_OUTPUT");
      if (!folder.isEmpty()) {
        const QString out = QString::fromUtf8(folder) + "/navigation";
        QDir().mkpath(out);
        EXPECT_TRUE(image.save(out + QStringLiteral("/tasks_page_%1.png").arg(width)));
      }
    }
    router.host()->setParent(nullptr);
  }
  RailModeController::resetForTesting();
  UserPreferences::instance().resetForTesting();
  static_cast<void>(store->flush());
  app->setStyleSheet(sheetBefore);
  app->setPalette(paletteBefore);
}

}  // namespace
}  // namespace grv
