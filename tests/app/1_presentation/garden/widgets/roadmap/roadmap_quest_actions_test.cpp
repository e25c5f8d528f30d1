// The roadmap's quest actions and sheets on a page with a router: the map quests ask first only
// where the garden allows skipping, an answer of "none" completes the quest without a map, the
// reality check counts only a saved note, publishing later declines, a chosen level is saved,
// the vision needs a user, and the skip dialog, the level-up and the intro sheets.
#include "app/1_presentation/garden/widgets/roadmap/roadmap_quest_actions.h"

#include <gtest/gtest.h>

#include <QPushButton>

#include "app/1_presentation/garden/utils/garden_type_vocabulary.h"
#include "app/1_presentation/garden/widgets/roadmap/garden_quest_ui.h"
#include "platform/i18n/translations.h"
#include "tests/app/1_presentation/garden/widgets/roadmap/roadmap_test_support.h"

namespace grv {
namespace {

using Q = GardenQuest;
using roadmaptest::RoadmapPage;

Garden questActionGarden(GardenType type) {
  Garden g;
  g.id = 41;
  g.name = "Hazel Corner";
  g.gardenType = type;
  return g;
}

struct QuestActionFixture : ::testing::Test {
  RoadmapPage page;
  std::shared_ptr<roadmaptest::FlagGardens> gardens = std::make_shared<roadmaptest::FlagGardens>();
  std::shared_ptr<GardenRoadmapCubit> cubit = std::make_shared<GardenRoadmapCubit>(gardens, [](std::string, Json) {});
  std::vector<Garden> saved;
  bool done = false;

  ~QuestActionFixture() override { cubit->close(); }

  void start(GardenQuest quest, Garden garden, std::optional<std::string> user = "user-1") {
    cubit->hydrate(garden);
    done = false;
    RoadmapQuestDeps deps;
    deps.router = &page.router;
    deps.saveGarden = [this](Garden g) { saved.push_back(std::move(g)); };
    QWidget* context = page.router.currentPage();  // a page the router shows, as the detail page is
    spawnFn([this, context, quest, garden, user, deps]() -> Task<void> {
      co_await runGardenQuestAction(context, quest, cubit, garden, user, deps);
      done = true;
    });
    page.settle();
  }
  void click(const QString& id) {
    auto* button = page.find<QPushButton>(id);
    ASSERT_NE(button, nullptr) << id.toStdString();
    button->click();
    page.settle();
  }
  Json flags() { return gardens->roadmaps[41]; }
};

TEST_F(QuestActionFixture, MapQuestsAskFirstOnlyWhereTheGardenAllowsSkipping) {
  start(Q::house, questActionGarden(GardenType::private_));  // a private garden never skips
  EXPECT_EQ(page.find("roadmap.ask.house"), nullptr);
  EXPECT_EQ(page.route(), "GardenMapRoute");
  EXPECT_TRUE(done);

  page.router.pop();
  struct Case {
    GardenQuest quest;
    const char* dialog;
    const char* flag;
  };
  for (const Case c : {Case{Q::house, "roadmap.ask.house", "house_skipped"}, Case{Q::entry, "roadmap.ask.entry", "entry_skipped"},
                       Case{Q::paths, "roadmap.ask.paths", "paths_skipped"}}) {
    SCOPED_TRACE(c.dialog);
    start(c.quest, questActionGarden(GardenType::orchard));
    click(QString(c.dialog) + ".skip");
    EXPECT_TRUE(done);
    EXPECT_EQ(flags()[c.flag], true);
    EXPECT_EQ(page.route(), "HomeRoute") << "no map for a skipped quest";
  }
  EXPECT_TRUE(cubit->state().done.contains(Q::house)) << "the house is done without a drawn layer";

  start(Q::paths, questActionGarden(GardenType::orchard));
  page.host.closeModal(page.host.topModal());  // dismissed
  page.settle();
  EXPECT_TRUE(done);
  EXPECT_EQ(page.route(), "HomeRoute");
  gardens->roadmaps.clear();
  cubit = std::make_shared<GardenRoadmapCubit>(gardens, [](std::string, Json) {});
  start(Q::entry, questActionGarden(GardenType::orchard));
  click("roadmap.ask.entry.draw");
  EXPECT_EQ(page.route(), "GardenMapRoute");
  EXPECT_FALSE(flags().contains("entry_skipped"));
}

TEST_F(QuestActionFixture, TheRealityCheckCountsOnlyASavedNote) {
  translations() = Translations();
  (void)translations().load("en", Json{{"tGQUEST_REALITY_NOTE_TEMPLATE", "In {type}:"}, {"tGQUEST_MY", "meinem"}});
  for (bool savedNote : {false, true}) {
    SCOPED_TRACE(savedNote);
    start(Q::realityCheck, questActionGarden(GardenType::front));
    ASSERT_EQ(page.route(), "NoteEditRoute");
    const auto* args = page.router.current()->argsAs<NoteEditRouteArgs>();
    ASSERT_NE(args, nullptr);
    EXPECT_EQ(args->initialGardenId, "41");
    EXPECT_EQ(args->gardenname, "Hazel Corner");
    EXPECT_EQ(args->initialContent, "In meinem " + tr(getTranslationForGardenType(GardenType::front)) + ":");
    EXPECT_FALSE(done);
    page.router.pop(Json(savedNote));
    page.settle();
    EXPECT_TRUE(done);
    EXPECT_EQ(flags().contains("reality_check"), savedNote);
  }
  translations() = Translations();
}

TEST_F(QuestActionFixture, PublishingLaterDeclinesAndAChosenLevelIsSaved) {
  start(Q::publish, questActionGarden(GardenType::open));
  click("roadmap.publish-sheet.later");
  EXPECT_TRUE(done);
  EXPECT_EQ(flags()["publish_declined"], true);
  EXPECT_TRUE(cubit->state().done.contains(Q::publish));
  EXPECT_TRUE(saved.empty());

  start(Q::publish, questActionGarden(GardenType::open));
  click("garden.visibility.tile.public3_events");
  ASSERT_EQ(saved.size(), 1u);
  EXPECT_EQ(saved[0].publicVisibility, "public3_events");
  EXPECT_EQ(saved[0].name, "Hazel Corner");

  start(Q::publish, questActionGarden(GardenType::open));
  page.host.closeModal(page.host.topModal());
  page.settle();
  EXPECT_TRUE(done);
  EXPECT_EQ(saved.size(), 1u) << "a dismissed sheet saves nothing";

  start(Q::publish, questActionGarden(GardenType::open));
  delete page.host.topModal();  // the sheet goes with its page
  page.settle();
  EXPECT_TRUE(done);
  EXPECT_EQ(saved.size(), 1u);
}

TEST_F(QuestActionFixture, TheVisionNeedsAUserAndPlantsOpenTheAddPlantsPage) {
  start(Q::vision, questActionGarden(GardenType::open), std::nullopt);
  EXPECT_TRUE(done);
  EXPECT_EQ(page.route(), "HomeRoute");
  start(Q::vision, questActionGarden(GardenType::open), "user-1");
  ASSERT_EQ(page.route(), "VisionWizardRoute");
  gardens->roadmaps[41] = {{"vision", true}};  // the wizard stored its flag
  page.router.pop();
  page.settle();
  EXPECT_TRUE(done);
  EXPECT_TRUE(cubit->state().done.contains(Q::vision)) << "the flags were read again";

  start(Q::plants, questActionGarden(GardenType::open));
  EXPECT_EQ(page.route(), "AddPlantsRoute");
  start(Q::explore, questActionGarden(GardenType::open));
  EXPECT_TRUE(done);
}

TEST_F(QuestActionFixture, TheSkipDialogAnswersTrueOnlyForYes) {
  struct Case {
    const char* action;  // nullptr: a click outside
    bool answer;
  };
  for (const Case c : {Case{"roadmap.skip-dialog.yes", true}, Case{"roadmap.skip-dialog.no", false}, Case{nullptr, false}}) {
    std::optional<bool> answer;
    spawnFn([&]() -> Task<void> { answer = co_await showRoadmapSkipDialog(page.content, 150); });
    page.settle();
    ASSERT_NE(page.find("roadmap.skip-dialog"), nullptr);
    if (c.action) {
      click(c.action);
    } else {
      page.host.closeModal(page.host.topModal());
      page.settle();
    }
    EXPECT_EQ(answer, c.answer) << (c.action ? c.action : "outside");
  }
}

TEST_F(QuestActionFixture, TheLevelUpAndIntroSheetsShowTheirFiguresAndClose) {
  bool closed = false;
  spawnFn([&]() -> Task<void> {
    co_await showGardenLevelUpSheet(page.content, 3, Q::house);
    closed = true;
  });
  page.settle();
  EXPECT_EQ(page.text("roadmap.levelup-sheet.title"), qtr("tGQUEST_LEVELUP_TITLE", {{"level", "3"}}));
  EXPECT_EQ(page.text("roadmap.levelup-sheet.reward"), qtr(gardenQuestUi(Q::house).rewardKey));
  click("roadmap.levelup-sheet.continue");
  EXPECT_TRUE(closed);

  closed = false;
  GardenRoadmapState state = roadmaptest::roadmapState(gardenQuestOrderFor(GardenType::orchard), {Q::realityCheck, Q::house});
  spawnFn([&]() -> Task<void> {
    co_await showRoadmapIntroSheet(page.content, state);
    closed = true;
  });
  page.settle();
  EXPECT_EQ(page.text("roadmap.intro-sheet.status"), qtr("tGQUEST_INTRO_STATUS", {{"level", "2"}, {"total", "7"}}));
  click("roadmap.intro-sheet.confirm");
  EXPECT_TRUE(closed);
  EXPECT_EQ(page.host.topModal(), nullptr);
}

}  // namespace
}  // namespace grv
