// The roadmap card and the level badge: nodes per quest of the garden's type, the lock rule, what
// a done, locked or open node shows and lets the user do, the reward hint, the skip link against
// the finished card, and the badge's level and check.
#include "app/1_presentation/garden/widgets/roadmap/garden_roadmap_view.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QPushButton>

#include "app/1_presentation/garden/utils/garden_type_vocabulary.h"
#include "app/1_presentation/garden/widgets/roadmap/garden_quest_ui.h"
#include "platform/i18n/translations.h"
#include "tests/app/1_presentation/garden/widgets/roadmap/roadmap_test_support.h"

namespace grv {
namespace {

using Q = GardenQuest;
using roadmaptest::roadmapState;
using roadmaptest::RoadmapPage;

struct RoadmapViewFixture : ::testing::Test {
  RoadmapPage page;
  std::vector<std::string> calls;

  QWidget* show(const GardenRoadmapState& state, GardenType type = GardenType::open, bool single = true) {
    delete view;
    GardenRoadmapViewCallbacks callbacks;
    callbacks.onQuestTap = [this](GardenQuest q) { calls.push_back("quest:" + std::string(gardenQuestId(q))); };
    callbacks.onLearnMore = [this] { calls.push_back("learn"); };
    callbacks.onRetire = [this] { calls.push_back("retire"); };
    callbacks.onSkip = [this] { calls.push_back("skip"); };
    view = createGardenRoadmapView(state, type, callbacks, 100, single, page.content);
    view->show();
    page.settle();
    return view;
  }
  QPushButton* node(GardenQuest q) { return page.find<QPushButton>("garden.roadmap.quest." + QString::fromStdString(std::string(gardenQuestId(q)))); }
  int nodeCount() {
    int n = 0;
    for (Q q : {Q::vision, Q::realityCheck, Q::house, Q::entry, Q::paths, Q::plants, Q::explore, Q::publish}) n += node(q) != nullptr;
    return n;
  }
  QWidget* view = nullptr;
};

TEST_F(RoadmapViewFixture, OneNodePerQuestOfTheTypeAndTheLevelOutOfTheirNumber) {
  struct Case {
    GardenType type;
    int nodes;
  };
  for (const Case c : {Case{GardenType::open, 8}, Case{GardenType::orchard, 7}, Case{GardenType::nursery, 7}}) {
    SCOPED_TRACE(static_cast<int>(c.type));
    show(roadmapState(gardenQuestOrderFor(c.type), {Q::realityCheck}), c.type);
    EXPECT_EQ(nodeCount(), c.nodes);
    EXPECT_EQ(page.find("garden.roadmap.level")->property("total").toInt(), c.nodes);
    EXPECT_EQ(page.find("garden.roadmap.level")->property("level").toInt(), 1);
  }
}

TEST_F(RoadmapViewFixture, TheLockRuleAndWhatEachNodeOffers) {
  const auto eight = gardenQuestOrderFor(GardenType::open);
  const auto seven = gardenQuestOrderFor(GardenType::orchard);
  struct Case {
    const char* name;
    GardenRoadmapState state;
    GardenQuest quest;
    bool locked;
  };
  const std::vector<Case> cases = {
      {"the reality check is never locked", roadmapState(eight, {}), Q::realityCheck, false},
      {"nor the vision", roadmapState(eight, {Q::realityCheck}), Q::vision, false},
      {"the house waits for both before it", roadmapState(eight, {Q::realityCheck}), Q::house, true},
      {"the house opens with both done", roadmapState(eight, {Q::vision, Q::realityCheck}), Q::house, false},
      {"without a vision quest the reality check alone", roadmapState(seven, {Q::realityCheck}), Q::house, false},
      {"a later quest done does not open an earlier gap", roadmapState(eight, {Q::realityCheck, Q::plants}), Q::entry, true},
      {"a quest not in the list is locked", roadmapState({}, {}), Q::house, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(gardenQuestLocked(c.state, c.quest), c.locked);
  }

  show(roadmapState(eight, {Q::realityCheck}));
  // Done: not tappable, struck through, no description.
  EXPECT_FALSE(node(Q::realityCheck)->isEnabled());
  EXPECT_EQ(page.find("garden.roadmap.quest.reality_check.description"), nullptr);
  // Locked: not tappable, says so.
  EXPECT_FALSE(node(Q::house)->isEnabled());
  EXPECT_EQ(page.text("garden.roadmap.quest.house.unlock"), qtr("tGQUEST_LOCKED_HINT"));
  // Open and next: tappable, tells what it opens.
  EXPECT_TRUE(node(Q::vision)->isEnabled());
  EXPECT_TRUE(node(Q::vision)->property("active").toBool());
  EXPECT_EQ(page.text("garden.roadmap.quest.vision.unlock"), qtr("tGQUEST_VISION_REWARD"));
  node(Q::realityCheck)->click();
  node(Q::house)->click();
  node(Q::vision)->click();
  EXPECT_EQ(calls, (std::vector<std::string>{"quest:vision"}));
}

TEST_F(RoadmapViewFixture, TheRealityCheckNamesTheGardenTypeInTheDative) {
  translations() = Translations();
  (void)translations().load("en", Json{{"tGQUEST_REALITY_DESC", "Look at {type}"}, {"tGARDEN_TYPE_NURSERY", "Baumschule"},
                                       {"tGARDEN_TYPE_FRONT", "Vorgarten"},
                                       {"tGQUEST_YOUR_GARDEN", "deinem Garten"}, {"tGQUEST_YOUR_FEMININE", "deiner"},
                                       {"tGQUEST_YOUR", "deinem"}, {"tGQUEST_MY_GARDEN", "meinem Garten"},
                                       {"tGQUEST_MY_FEMININE", "meiner"}, {"tGQUEST_MY", "meinem"}});
  show(roadmapState(gardenQuestOrderFor(GardenType::nursery), {}), GardenType::nursery);
  EXPECT_EQ(page.text("garden.roadmap.quest.reality_check.description"),
            "Look at deiner " + qtr(getTranslationForGardenType(GardenType::nursery)));
  EXPECT_EQ(gardenTypeDativeMy(GardenType::front), "meinem " + tr(getTranslationForGardenType(GardenType::front)));
  EXPECT_EQ(gardenTypeDativeYour(GardenType::open), "deinem Garten");
  EXPECT_EQ(gardenTypeDativeMy(std::nullopt), "meinem Garten");
  translations() = Translations();
}

TEST_F(RoadmapViewFixture, TheRewardHintOnlyForOneGardenAndAnUnskippedRoadmap) {
  const auto eight = gardenQuestOrderFor(GardenType::open);
  struct Case {
    bool single;
    bool skipped;
    bool hint;
  };
  for (const Case c : {Case{true, false, true}, Case{false, false, false}, Case{true, true, false}}) {
    SCOPED_TRACE(std::to_string(c.single) + std::to_string(c.skipped));
    show(roadmapState(eight, {}, c.skipped), GardenType::open, c.single);
    EXPECT_EQ(page.find("garden.roadmap.reward-hint") != nullptr, c.hint);
  }
  show(roadmapState(eight, {}));
  page.find<QPushButton>("roadmap.skipLink")->click();
  EXPECT_EQ(calls, (std::vector<std::string>{"skip"}));
}

TEST_F(RoadmapViewFixture, AllDoneOrNoQuestsShowTheFinishedCardInsteadOfTheSkipLink) {
  const auto eight = gardenQuestOrderFor(GardenType::open);
  GardenRoadmapState done = roadmapState(eight, GardenQuestSet(eight.begin(), eight.end()));
  for (const GardenRoadmapState& state : {done, roadmapState({}, {})}) {
    show(state);
    EXPECT_EQ(page.find("roadmap.skipLink"), nullptr);
    ASSERT_NE(page.find("garden.roadmap.finished"), nullptr);
    EXPECT_EQ(page.find("garden.roadmap.progress")->property("value").toDouble(), 1.0);
    EXPECT_EQ(page.find("garden.roadmap.reward-hint"), nullptr);
    EXPECT_EQ(page.find("garden.roadmap.reward-granted"), nullptr);
  }
  done.rewardClaimed = true;
  show(done);
  EXPECT_NE(page.find("garden.roadmap.reward-granted"), nullptr);
  page.find<QPushButton>("garden.roadmap.videos")->click();
  page.find<QPushButton>("garden.roadmap.finish")->click();
  EXPECT_EQ(calls, (std::vector<std::string>{"learn", "retire"}));
}

TEST_F(RoadmapViewFixture, TheBadgeShowsTheLevelAnArrowOrACheckAndTaps) {
  const auto eight = gardenQuestOrderFor(GardenType::open);
  int taps = 0;
  auto* open = createGardenLevelBadge(roadmapState(eight, {Q::realityCheck, Q::vision}), [&taps] { ++taps; }, page.content);
  EXPECT_EQ(open->property("level").toInt(), 2);
  EXPECT_FALSE(open->property("allDone").toBool());
  EXPECT_EQ(open->toolTip(), qtr("tGQUEST_LEVEL_BADGE_TOOLTIP", {{"level", "2"}, {"total", "8"}}));
  qobject_cast<QAbstractButton*>(open)->click();
  EXPECT_EQ(taps, 1);
  auto* full = createGardenLevelBadge(roadmapState(eight, GardenQuestSet(eight.begin(), eight.end())), {}, page.content);
  EXPECT_TRUE(full->property("allDone").toBool());
  qobject_cast<QAbstractButton*>(full)->click();  // no callback: nothing happens
}

}  // namespace
}  // namespace grv
