#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>
#include <gtest/gtest.h>

#include "platform/ui/form_factor.h"
#include "platform/ui/overlay_host.h"
#include "platform/ui/semantics.h"
#include "platform/ui/theme.h"

namespace grv::ui {
namespace {

TEST(FormFactor, BoundsBelongToTheLargerClass) {
  const std::pair<double, FormFactor> cases[] = {
      {0, FormFactor::mobile},      {599.9, FormFactor::mobile},   {600, FormFactor::tablet},
      {1239, FormFactor::tablet},   {1240, FormFactor::desktop},   {1599.5, FormFactor::desktop},
      {1600, FormFactor::large},    {NAN, FormFactor::mobile},
  };
  for (auto [width, expected] : cases) EXPECT_EQ(formFactorForWidth(width), expected) << width;
}

TEST(Semantics, IdBecomesObjectAndAccessibleName) {
  QWidget root;
  auto* layout = new QVBoxLayout(&root);
  auto* button = new QPushButton("Go", &root);
  layout->addWidget(button);
  setSemanticsId(button, "nav.home", true);
  EXPECT_EQ(button->objectName(), "nav.home");
  EXPECT_EQ(button->accessibleName(), "nav.home");
  EXPECT_TRUE(isSemanticsButton(button));
  EXPECT_EQ(findBySemanticsId(&root, "nav.home"), button);
  EXPECT_EQ(findBySemanticsId(&root, "nav.none"), nullptr);
}

TEST(Theme, AppliesPaletteStyleSheetAndFont) {
  Theme t;
  t.name = "test";
  t.scaffoldBackground = QColor::fromRgba(0xFFF7F2E6);
  t.colors.onSurface = QColor::fromRgba(0xFF20301F);
  t.text[TextRole::bodyMedium] = TextStyle{"Lato", {"NotoSansSymbols2"}, 14, 400, QColor::fromRgba(0xFF20301F)};
  t.text[TextRole::headlineLarge] = TextStyle{"Merriweather", {}, 24, 700, QColor::fromRgba(0xFF163A1D)};
  t.elevatedButton = {QColor::fromRgba(0xFFC2A24E), QColor::fromRgba(0xFF0E2611), std::nullopt, std::nullopt, 0};
  struct Extra {
    int value;
  };
  t.setExtension(Extra{7});

  auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
  ASSERT_NE(app, nullptr);
  const QPalette before = app->palette();
  const QString sheetBefore = app->styleSheet();
  applyTheme(*app, t);
  EXPECT_EQ(app->palette().color(QPalette::Window), QColor::fromRgba(0xFFF7F2E6));
  EXPECT_EQ(app->palette().color(QPalette::ButtonText), QColor::fromRgba(0xFF0E2611));
  EXPECT_TRUE(app->styleSheet().contains("QLabel[textRole=\"headlineLarge\"]"));
  EXPECT_TRUE(app->styleSheet().contains("font-family: \"Merriweather\"; font-size: 24px; font-weight: 700"));
  EXPECT_EQ(app->font().families().value(1), "NotoSansSymbols2");
  EXPECT_EQ(app->property("grovanthelTheme").toString(), "test");
  ASSERT_NE(t.extension<Extra>(), nullptr);
  EXPECT_EQ(t.extension<Extra>()->value, 7);
  EXPECT_EQ(t.extension<int>(), nullptr);
  app->setStyleSheet(sheetBefore);
  app->setPalette(before);
}

TEST(Theme, ScaledFontGrowsPixelAndPointSizes) {
  QFont pixels;
  pixels.setPixelSize(14);
  EXPECT_EQ(scaledFont(pixels, 1.5).pixelSize(), 21);
  EXPECT_EQ(scaledFont(pixels, 0.01).pixelSize(), 1);  // never below 1
  QFont points;
  points.setPointSizeF(10);
  EXPECT_DOUBLE_EQ(scaledFont(points, 3).pointSizeF(), 30);
  EXPECT_EQ(scaledFont(points, 3).pixelSize(), -1);  // stays in points
}

TEST(OverlayHost, SnackbarHidesAfterItsDuration) {
  FakeScheduler time;
  OverlayHost host(new QWidget, time);
  host.resize(800, 600);
  host.showSnackbar("Saved", std::chrono::seconds(4));
  EXPECT_EQ(host.snackbarText(), "Saved");
  time.advance(std::chrono::seconds(3));
  host.showSnackbar("Saved again", std::chrono::seconds(4));  // replaces and restarts
  time.advance(std::chrono::seconds(3));
  EXPECT_EQ(host.snackbarText(), "Saved again");
  time.advance(std::chrono::seconds(1));
  EXPECT_EQ(host.snackbarText(), "");
}

TEST(OverlayHost, ActionButtonHidesTheSnackbarThenRunsItsAction) {
  FakeScheduler time;
  OverlayHost host(new QWidget, time);
  host.resize(800, 600);
  host.show();
  int undone = 0;
  host.showSnackbarWithAction("Birch was added", "Undo", [&] { ++undone; }, std::chrono::seconds(4));
  EXPECT_EQ(host.snackbarText(), "Birch was added");
  auto* action = host.findChild<QPushButton*>("overlay.snackbar.action");
  ASSERT_TRUE(action);
  EXPECT_EQ(action->text(), "Undo");
  auto* label = host.snackbarWidget()->findChild<QLabel*>();
  ASSERT_TRUE(label);
  EXPECT_LT(label->geometry().right(), action->geometry().left());  // the button at the far end
  action->click();
  EXPECT_EQ(undone, 1);
  EXPECT_EQ(host.snackbarText(), "");

  // A plain message replaces one with an action at once, and at most two lines are shown.
  host.showSnackbarWithAction("first", "Undo", [&] { ++undone; });
  SnackbarLook twoLines;
  twoLines.maxLines = 2;
  host.showSnackbar(QString("word ").repeated(400), std::chrono::seconds(4), twoLines);
  auto* longLabel = host.snackbarWidget()->findChild<QLabel*>();
  ASSERT_TRUE(longLabel);
  EXPECT_LE(longLabel->height(), longLabel->fontMetrics().lineSpacing() * 2);
  EXPECT_FALSE(host.snackbarWidget()->findChild<QPushButton*>());
}

}  // namespace
}  // namespace grv::ui
