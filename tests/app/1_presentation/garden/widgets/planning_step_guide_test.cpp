// The planning guide: first use, moving between the twelve steps, the mark shared by the three
// mapping steps, the celebration on the fake scheduler, and the step action with its id.
#include "app/1_presentation/garden/widgets/garden_planning_step_guide_widget.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>

#include "app/core/app_preferences.h"
#include "platform/async/scheduler.h"
#include "platform/i18n/translations.h"
#include "platform/ui/semantics.h"

namespace grv {
namespace {

struct PlanningGuideFixture : ::testing::Test {
  FakeScheduler time;
  QTemporaryDir dir;
  std::shared_ptr<Preferences> prefs;
  std::unique_ptr<QWidget> guide;
  std::vector<std::string> actions;

  PlanningGuideFixture() {
    time.install();
    prefs = std::make_shared<Preferences>((dir.path() + "/prefs.json").toStdString());
    setAppPreferences(prefs);
  }
  ~PlanningGuideFixture() override {
    guide.reset();
    setAppPreferences(nullptr);
  }
  void make() {
    guide.reset(createGardenPlanningStepGuideWidget(
        [this](std::string id) -> Task<void> {
          actions.push_back(id);
          co_return;
        },
        nullptr));
    guide->resize(600, 500);
    guide->show();
    settle();
  }
  void settle() {
    for (int i = 0; i < 5; ++i) {
      time.flush();
      QCoreApplication::processEvents();
    }
  }
  template <class W = QWidget>
  W* find(const char* id) {
    return qobject_cast<W*>(ui::findBySemanticsId(guide.get(), id));
  }
  int index() { return guide->property("index").toInt(); }
  double progress() { return find("planning-guide.progress")->property("value").toDouble(); }
  void goTo(int step) {
    while (index() < step) find<QToolButton>("planning-guide.next")->click();
  }
};

TEST_F(PlanningGuideFixture, FirstUseStartsUncheckedAtTheFirstStepAndStaysWithinTheTwelve) {
  make();
  EXPECT_EQ(index(), 0);
  EXPECT_EQ(progress(), 0.0);
  EXPECT_FALSE(find<QCheckBox>("planning-guide.check")->isChecked());
  EXPECT_TRUE(find("planning-guide.previous")->isHidden());
  EXPECT_FALSE(find("planning-guide.next")->isHidden());
  EXPECT_EQ(find<QLabel>("planning-guide.step-title")->text(), qtr("guide_intro_title"));
  EXPECT_EQ(guide->height(), 460) << "700 - 0.4 x 600";
  goTo(2);
  EXPECT_TRUE(find("planning-guide.action")->isHidden()) << "the reality check has no button";
  EXPECT_NE(find("planning-guide.picture"), nullptr);
  goTo(11);
  EXPECT_TRUE(find("planning-guide.next")->isHidden());
  EXPECT_FALSE(find("planning-guide.previous")->isHidden());
  find<QPushButton>("planning-guide.action")->click();
  settle();
  EXPECT_EQ(actions, std::vector<std::string>{"documentation"});
}

TEST_F(PlanningGuideFixture, CheckingAMappingStepMarksAllThreeAndCelebratesBeforeTheNextStep) {
  make();
  goTo(3);
  find<QCheckBox>("planning-guide.check")->click();
  EXPECT_EQ(prefs->getBool("step_mapping"), true);
  EXPECT_TRUE(guide->property("celebrating").toBool());
  EXPECT_FALSE(find("planning-guide.celebration")->isHidden());
  EXPECT_DOUBLE_EQ(progress(), 1.0 / 12);
  time.advance(std::chrono::milliseconds(599));
  settle();
  EXPECT_EQ(index(), 3);
  time.advance(std::chrono::milliseconds(1));
  settle();
  EXPECT_EQ(index(), 4) << "on to the next step";
  EXPECT_TRUE(find("planning-guide.celebration")->isHidden());
  EXPECT_FALSE(find<QCheckBox>("planning-guide.check")->isChecked()) << "while open each keeps its own mark";

  make();  // the guide made again reads the shared mark for steps 4, 5 and 9
  EXPECT_DOUBLE_EQ(progress(), 3.0 / 12);
  for (int step : {3, 4, 8}) {
    goTo(step);
    EXPECT_TRUE(find<QCheckBox>("planning-guide.check")->isChecked()) << step;
  }
  find<QCheckBox>("planning-guide.check")->click();  // unchecking stays on the step
  EXPECT_EQ(index(), 8);
  EXPECT_EQ(prefs->getBool("step_mapping"), false);
  EXPECT_FALSE(guide->property("celebrating").toBool());
}

}  // namespace
}  // namespace grv
