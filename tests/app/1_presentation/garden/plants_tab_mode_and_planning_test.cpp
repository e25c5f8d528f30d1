// The device-side choices of the garden detail page, in the app's preferences store: the plants
// tab mode per garden (store, title, switch) and whether the planning guide is offered.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QTemporaryDir>

#include "app/1_presentation/garden/beds/plants_tab_mode.h"
#include "app/1_presentation/garden/utils/garden_planning_visibility_service.h"
#include "app/core/app_preferences.h"
#include "platform/async/scheduler.h"
#include "platform/backend/backend_test_support.h"
#include "platform/i18n/translations.h"
#include "platform/ui/semantics.h"

namespace grv {
namespace {

struct GardenDevicePrefsFixture : ::testing::Test {
  FakeScheduler time;
  QTemporaryDir dir;
  std::shared_ptr<Preferences> prefs;

  GardenDevicePrefsFixture() {
    time.install();
    prefs = std::make_shared<Preferences>((dir.path() + "/prefs.json").toStdString());
    setAppPreferences(prefs);
  }
  ~GardenDevicePrefsFixture() override { setAppPreferences(nullptr); }
  template <class T>
  T run(Task<T> task) {
    return grv::testing::runTask(std::move(task), &time);
  }
};

TEST_F(GardenDevicePrefsFixture, TheTabModeIsKeptPerGardenAndOnlyExactlyBedsReadsAsBeds) {
  grv::testing::runTask(PlantsTabModeStore::write(12, PlantsTabMode::beds), &time);
  EXPECT_EQ(prefs->getString("plants_tab_mode_12"), "beds");
  EXPECT_EQ(run(PlantsTabModeStore::read(12)), PlantsTabMode::beds);
  EXPECT_EQ(run(PlantsTabModeStore::read(13)), PlantsTabMode::plants) << "another garden";
  for (const char* stored : {"Beds", "", "plants", " beds"}) {
    (void)prefs->setString("plants_tab_mode_12", stored);
    EXPECT_EQ(run(PlantsTabModeStore::read(12)), PlantsTabMode::plants) << stored;
  }
  (void)prefs->setInt("plants_tab_mode_12", 1);
  EXPECT_EQ(run(PlantsTabModeStore::read(12)), PlantsTabMode::plants) << "a value of another kind";
  grv::testing::runTask(PlantsTabModeStore::write(12, PlantsTabMode::plants), &time);
  EXPECT_EQ(prefs->getString("plants_tab_mode_12"), "plants");
}

TEST_F(GardenDevicePrefsFixture, TheTabTitleAndTheSwitchNameFieldsForAgroforestGardens) {
  Garden agroforest;
  agroforest.gardenType = GardenType::agroforest;
  Garden snack;
  snack.gardenType = GardenType::snack;
  EXPECT_EQ(plantsTabTitle(PlantsTabMode::plants, agroforest), "tPLANTS");
  EXPECT_EQ(plantsTabTitle(PlantsTabMode::beds, agroforest), "tBED_TAB_FIELDS");
  EXPECT_EQ(plantsTabTitle(PlantsTabMode::beds, snack), "tBED_TAB_BEDS");

  std::vector<PlantsTabMode> chosen;
  std::unique_ptr<QWidget> box(createPlantsTabModeSwitch(PlantsTabMode::plants, agroforest,
                                                         [&chosen](PlantsTabMode m) { chosen.push_back(m); }, nullptr));
  auto* plants = qobject_cast<QPushButton*>(ui::findBySemanticsId(box.get(), "garden.plants-tab-mode.plants"));
  auto* beds = qobject_cast<QPushButton*>(ui::findBySemanticsId(box.get(), "garden.plants-tab-mode.beds"));
  ASSERT_TRUE(plants && beds);
  EXPECT_TRUE(plants->isChecked());
  EXPECT_EQ(beds->accessibleName(), qtr("tBED_TAB_FIELDS"));
  beds->click();
  EXPECT_TRUE(beds->isChecked());
  EXPECT_FALSE(plants->isChecked());
  EXPECT_EQ(chosen, std::vector<PlantsTabMode>{PlantsTabMode::beds});
}

TEST_F(GardenDevicePrefsFixture, ThePlanningGuideIsVisibleUntilHiddenAndShownAgainForTheWholeInstallation) {
  EXPECT_TRUE(run(GardenPlanningVisibilityService::isVisible()));
  grv::testing::runTask(GardenPlanningVisibilityService::hide(), &time);
  EXPECT_EQ(prefs->getBool("garden_planning_hidden"), true);
  EXPECT_FALSE(run(GardenPlanningVisibilityService::isVisible()));
  grv::testing::runTask(GardenPlanningVisibilityService::showAgain(), &time);
  EXPECT_EQ(prefs->getBool("garden_planning_hidden"), false);
  EXPECT_TRUE(run(GardenPlanningVisibilityService::isVisible()));
  (void)prefs->setString("garden_planning_hidden", "yes");
  EXPECT_TRUE(run(GardenPlanningVisibilityService::isVisible())) << "a value of another kind counts as absent";
}

}  // namespace
}  // namespace grv
