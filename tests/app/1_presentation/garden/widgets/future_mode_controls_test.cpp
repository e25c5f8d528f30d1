// The future mode's controls: how the years step, slide and swipe, the round toggle, the toolbar
// that shows only in future mode, and the garden toggle that builds the present or the future
// copy of a garden.
#include "app/1_presentation/garden/widgets/future_mode_controls.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

#include "app/1_presentation/core/app_theme.h"
#include "app/1_presentation/core/widgets/safe_slider.h"
#include "app/1_presentation/garden/screens/garden_vision_page.h"
#include "app/3_domain/entities/future_mode_provider.h"
#include "app/3_domain/entities/garden.h"
#include "app/core/analytics_bridge.h"
#include "platform/async/scheduler.h"
#include "platform/i18n/translations.h"
#include "platform/ui/overlay_host.h"
#include "platform/ui/semantics.h"
#include "platform/ui/theme.h"
#include "tests/app/account_test_support.h"

namespace grv {
namespace {

using namespace std::chrono_literals;

TEST(FutureYears, TheToolbarButtonsWalkTheGridWithin1To500) {
  struct Step {
    int from, plus, minus;
  };
  const Step steps[] = {
      {0, 1, 1},     {1, 2, 1},     {10, 11, 9},    {19, 20, 18},   {20, 25, 19},   {25, 30, 20},
      {49, 54, 44},  {50, 60, 45},  {60, 70, 50},   {100, 125, 90}, {125, 150, 100}, {200, 250, 175},
      {22, 27, 17},  {480, 500, 430}, {500, 500, 450},
  };
  for (const Step& s : steps) {
    EXPECT_EQ(FutureYears::toolbarPlus(s.from), s.plus) << "plus from " << s.from;
    EXPECT_EQ(FutureYears::toolbarMinus(s.from), s.minus) << "minus from " << s.from;
  }
  int years = 10;
  std::vector<int> walked;
  while (years < 500) walked.push_back(years = FutureYears::toolbarPlus(years));
  EXPECT_EQ(walked.size(), 10u + 6u + 5u + 4u + 6u) << "1-20 in ones, 25-50 in fives, 60-100, 125-200, 250-500";
}

TEST(FutureYears, TheSliderIsLogarithmicFrom1To500AndTheGardenBoxStaysWithin1To50) {
  EXPECT_EQ(FutureYears::fromSlider(0.5), 22) << "exp(0.5 ln 500) = 22.36";
  EXPECT_EQ(FutureYears::fromSlider(0.0), 1);
  EXPECT_EQ(FutureYears::fromSlider(1.0), 500);
  EXPECT_EQ(FutureYears::fromSlider(std::nan("")), 1);
  EXPECT_DOUBLE_EQ(FutureYears::sliderPosition(0), 0.0) << "the map's play-back sets 0: the left end";
  EXPECT_DOUBLE_EQ(FutureYears::sliderPosition(500), 1.0);
  for (int years : {1, 7, 22, 60, 333, 500}) EXPECT_EQ(FutureYears::fromSlider(FutureYears::sliderPosition(years)), years);

  EXPECT_EQ(FutureYears::togglePlus(49), 50);
  EXPECT_EQ(FutureYears::togglePlus(50), 50);
  EXPECT_EQ(FutureYears::togglePlus(60), 60) << "set by the toolbar elsewhere";
  EXPECT_EQ(FutureYears::toggleMinus(60), 59);
  EXPECT_EQ(FutureYears::toggleMinus(1), 1);
}

TEST(FutureSwipe, OnlyAFastSwipeTowardsTheOtherSideSwitches) {
  struct Case {
    FutureSide side;
    std::optional<double> velocity;
    FutureSide expected;
  };
  const Case cases[] = {
      {FutureSide::now, -201, FutureSide::future},  {FutureSide::now, -200, FutureSide::now},
      {FutureSide::now, 900, FutureSide::now},      {FutureSide::future, 201, FutureSide::now},
      {FutureSide::future, -900, FutureSide::future}, {FutureSide::future, std::nullopt, FutureSide::future},
  };
  for (const Case& c : cases)
    EXPECT_EQ(futureSideAfterSwipe(c.side, c.velocity), c.expected)
        << static_cast<int>(c.side) << " " << c.velocity.value_or(0);
}

// A page on an overlay host, with a provider whose notices come on the next turn.
struct FutureControlsFixture {
  FakeScheduler time;
  std::shared_ptr<FutureModeProvider> provider =
      std::make_shared<FutureModeProvider>([this](std::function<void()> callback) { time.post(std::move(callback)); });
  QWidget* page = new QWidget;
  ui::OverlayHost host{page, time};
  QVBoxLayout* column = new QVBoxLayout(page);

  FutureControlsFixture() {
    time.install();
    host.resize(900, 700);
    host.show();
  }
  ~FutureControlsFixture() { provider->dispose(); }
  void settle() { accounttest::settle(time); }
  template <class T>
  T* find(QWidget* root, const char* id) const {
    return qobject_cast<T*>(ui::findBySemanticsId(root, id));
  }
};

TEST(FutureModeToggleButton, ATapSwitchesTheModeTracksItAndShowsABarForOneSecond) {
  FutureControlsFixture f;
  std::vector<std::pair<std::string, Json>> tracked;
  AnalyticsBridge bridge;
  bridge.track = [&tracked](std::string event, std::optional<Json> metadata, std::optional<std::string>,
                            std::optional<std::int64_t>) { tracked.emplace_back(event, metadata.value_or(Json())); };
  setAnalyticsBridge(bridge);
  QWidget* button = createFutureModeToggleButton(f.provider, f.page);
  f.column->addWidget(button);
  EXPECT_EQ(button->accessibleName(), qtr("tFUTURE_MODE")) << "read by its visible label";

  qobject_cast<QPushButton*>(button)->click();
  EXPECT_TRUE(f.provider->isFutureMode());
  EXPECT_TRUE(f.provider->futureModeToggled()) << "the user's own choice";
  EXPECT_EQ(f.host.snackbarText(), qtr("tFUTUREMODE_ON"));
  f.time.advance(1100ms);
  f.settle();
  EXPECT_EQ(f.host.snackbarWidget(), nullptr) << "the bar stays one second";

  qobject_cast<QPushButton*>(button)->click();
  EXPECT_FALSE(f.provider->isFutureMode());
  EXPECT_EQ(f.host.snackbarText(), qtr("tFUTUREMODE_OFF"));
  ASSERT_EQ(tracked.size(), 2u);
  EXPECT_EQ(tracked[0].first, "future_mode_toggled");
  EXPECT_EQ(tracked[0].second, Json({{"isFutureMode", true}}));
  EXPECT_EQ(tracked[1].second, Json({{"isFutureMode", false}}));
  setAnalyticsBridge({});
}

TEST(FutureModeToolbar, ShowsOnlyInFutureModeAndStepsSlidesAndSwitchesTheYears) {
  FutureControlsFixture f;
  QWidget* toolbar = createFutureModeToolbar(f.provider, f.page);
  f.column->addWidget(toolbar);
  f.settle();
  QWidget* panel = toolbar->findChild<QWidget*>("future_toolbar");
  ASSERT_NE(panel, nullptr);
  EXPECT_FALSE(panel->isVisible()) << "nothing while the mode is off";

  f.provider->toggleFutureMode(true);
  f.settle();
  f.time.advance(300ms);
  f.settle();
  EXPECT_TRUE(panel->isVisible());
  auto* years = toolbar->findChild<QLabel*>("future_toolbar.years");
  EXPECT_EQ(years->accessibleName(), "10 " + qtr("tYEARS"));
  EXPECT_TRUE(f.find<QPushButton>(toolbar, "future_toolbar.future")->isChecked());

  struct Press {
    const char* button;
    int expected;
  };
  for (const Press& p : {Press{"future_toolbar.plus", 11}, Press{"future_toolbar.minus", 10},
                         Press{"future_toolbar.minus", 9}}) {
    f.find<QPushButton>(toolbar, p.button)->click();
    f.settle();
    EXPECT_EQ(f.provider->yearsAhead(), p.expected) << p.button;
  }
  EXPECT_EQ(years->accessibleName(), "9 " + qtr("tYEARS")) << "the label follows";

  auto* slider = toolbar->findChild<SafeSlider*>("future_toolbar.slider");
  ASSERT_NE(slider, nullptr);
  slider->slider()->setValue(slider->slider()->maximum() / 2);
  f.settle();
  EXPECT_EQ(f.provider->yearsAhead(), 22) << "the slider's middle";

  f.provider->setYearsAhead(0);  // the map's play-back
  f.settle();
  EXPECT_EQ(slider->slider()->value(), slider->slider()->minimum()) << "the left end";
  f.find<QPushButton>(toolbar, "future_toolbar.plus")->click();
  EXPECT_EQ(f.provider->yearsAhead(), 1);

  f.find<QPushButton>(toolbar, "future_toolbar.now")->click();
  EXPECT_FALSE(f.provider->isFutureMode());
  f.settle();
  EXPECT_TRUE(panel->isVisible()) << "hiding takes 250 ms";
  f.time.advance(300ms);
  f.settle();
  EXPECT_FALSE(panel->isVisible());
}

// A toggle whose content names the garden it was built for.
struct GardenToggleFixture : FutureControlsFixture {
  std::vector<Garden> built;
  QWidget* toggle = nullptr;

  GardenToggleFixture() {
    Garden garden;
    garden.id = 7;
    garden.name = "Plot";
    toggle = createGardenFutureToggle(provider, garden, [this](const Garden& shown) {
      built.push_back(shown);
      auto* label = new QLabel(QString::fromStdString(shown.name));
      label->setObjectName("shown");
      return label;
    }, page);
    column->addWidget(toggle);
    settle();
  }
  QString shown() const { return toggle->findChild<QLabel*>("shown")->text(); }
  QWidget* chips() const { return toggle->findChild<QWidget*>("future.gardenToggle.chips"); }
  void swipe(double fromX, double toX, int ms) {
    QWidget* content = toggle->findChild<QWidget*>("future.gardenToggle.content");
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(fromX, 10), QPointF(fromX, 10), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    press.setTimestamp(1000);
    QCoreApplication::sendEvent(content, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(toX, 10), QPointF(toX, 10), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    release.setTimestamp(static_cast<ulong>(1000 + ms));
    QCoreApplication::sendEvent(content, &release);
    settle();
  }
};

TEST(GardenFutureToggle, StartsWithThePresentAndShowsTheFutureCopyOnlyInFutureMode) {
  GardenToggleFixture f;
  ASSERT_EQ(f.built.size(), 1u);
  EXPECT_FALSE(f.built[0].isSimulated);
  EXPECT_EQ(f.shown(), "Plot");
  EXPECT_FALSE(f.chips()->isVisible()) << "no chips while the mode is off";
  f.swipe(300, 0, 100);
  EXPECT_EQ(f.built.size(), 1u) << "no swipes while the mode is off";

  f.provider->toggleFutureMode(true);
  f.settle();
  EXPECT_TRUE(f.chips()->isVisible());
  f.swipe(300, 250, 1000);  // 50 px per second: too slow
  EXPECT_EQ(f.shown(), "Plot");
  f.swipe(300, 0, 500);  // 600 px per second to the left
  ASSERT_EQ(f.built.size(), 2u);
  EXPECT_TRUE(f.built[1].isSimulated);
  EXPECT_EQ(f.shown(), "Plot (Vision 10 Jahre)");
  EXPECT_TRUE(f.find<QPushButton>(f.toggle, "future.gardenToggle.future")->isChecked());

  f.find<QPushButton>(f.toggle, "future.gardenToggle.future")->click();
  EXPECT_EQ(f.built.size(), 2u) << "the same side is not built again";
  f.find<QPushButton>(f.toggle, "future.gardenToggle.plus")->click();
  f.settle();
  EXPECT_EQ(f.provider->yearsAhead(), 11);
  EXPECT_EQ(f.shown(), "Plot (Vision 11 Jahre)") << "the future side follows the years";
  EXPECT_TRUE(f.provider->isFutureMode()) << "the chips leave the app-wide mode alone";

  f.provider->toggleFutureMode(false);
  f.settle();
  EXPECT_FALSE(f.chips()->isVisible());
  EXPECT_EQ(f.shown(), "Plot (Vision 11 Jahre)") << "switching the mode off keeps the side shown";
}

TEST(GardenFutureToggle, TheYearsBoxStopsAt50WhileTheToolbarMayGoFurther) {
  GardenToggleFixture f;
  f.provider->toggleFutureMode(true);
  f.provider->setYearsAhead(50);
  f.settle();
  auto* plus = f.find<QPushButton>(f.toggle, "future.gardenToggle.plus");
  plus->click();
  f.settle();
  EXPECT_EQ(f.provider->yearsAhead(), 50);
  f.provider->setYearsAhead(FutureYears::toolbarPlus(50));
  f.settle();
  EXPECT_EQ(f.provider->yearsAhead(), 60);
  EXPECT_EQ(f.toggle->findChild<QLabel*>("future.gardenToggle.years")->text(), "60");
  f.find<QPushButton>(f.toggle, "future.gardenToggle.minus")->click();
  f.settle();
  EXPECT_EQ(f.provider->yearsAhead(), 59);
}

// The toolbar in future mode, a garden toggle and the vision page in the app's light theme,
// drawn for people to look at (below $GROVANTHEL_TEST_OUTPUT/future_mode).
TEST(FutureModeViews, DrawTheToolbarTheToggleAndTheVisionPage) {
  auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
  ASSERT_NE(app, nullptr);
  const QPalette palette = QApplication::palette();
  const QString sheet = app->styleSheet();
  const QFont font = QApplication::font();
  ui::applyTheme(*app, AppThemes::lightTheme());
  QFile english(QString::fromUtf8(qgetenv("GROVANTHEL_SOURCE_DIR")) + "/assets/translations/en.json");
  if (english.open(QIODevice::ReadOnly))
    (void)translations().load("en", Json::parse(english.readAll().toStdString(), nullptr, false));
  {
    GardenToggleFixture f;
    f.provider->toggleFutureMode(true);
    f.provider->setYearsAhead(25);
    QWidget* toolbar = createFutureModeToolbar(f.provider, f.page);
    f.column->insertWidget(0, toolbar);
    f.column->addStretch(1);
    f.settle();
    f.time.advance(300ms);
    f.settle();
    f.find<QPushButton>(f.toggle, "future.gardenToggle.future")->click();
    f.time.advance(400ms);
    f.settle();
    f.host.resize(420, 360);
    GardenVisionPage vision;
    vision.resize(420, 640);
    vision.show();
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
    const QImage controls = f.host.grab().toImage();
    const QImage page = vision.grab().toImage();
    EXPECT_FALSE(controls.isNull());
    EXPECT_GT(toolbar->findChild<QWidget*>("future_toolbar")->height(), 40) << "both rows shown";
    EXPECT_EQ(f.shown(), "Plot (Vision 25 Jahre)");
    if (const QByteArray out = qgetenv("GROVANTHEL_TEST_OUTPUT"); !out.isEmpty()) {
      const QString folder = QString::fromLocal8Bit(out) + "/future_mode";
      QDir().mkpath(folder);
      EXPECT_TRUE(controls.save(folder + "/toolbar_and_toggle.png"));
      EXPECT_TRUE(page.save(folder + "/garden_vision_page.png"));
    }
  }
  (void)translations().load("en", Json::object());
  app->setStyleSheet(sheet);
  QApplication::setPalette(palette);
  QApplication::setFont(font);
}

}  // namespace
}  // namespace grv
