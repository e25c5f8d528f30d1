// The section tables and the framed placeholder pages: what each entry shows and where it leads,
// through the app's router.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>

#include "app/1_presentation/core/navigation/app_bottom_bar_garden_profile.h"
#include "app/1_presentation/core/navigation/page_frames.h"
#include "app/1_presentation/core/navigation/section_destinations.h"
#include "app/1_presentation/garden/future_mode_scope.h"
#include "app/1_presentation/garden/widgets/plants/open_garden_plant_species.h"
#include "app/3_domain/entities/garden.h"
#include "app/3_domain/entities/garden_plant.h"
#include "platform/ui/semantics.h"
#include "event_loop_support.h"
#include "navigation_support.h"

namespace grv {
namespace {

using navtest::itemsOf;
using Names = std::vector<std::string>;

Garden namedGarden(std::int64_t id, std::string name) {
  Garden g;
  g.id = id;
  g.name = std::move(name);
  return g;
}

TEST(SectionDestinations, GardenTablesAreLabelledWithTheGardensNameAndFollowARename) {
  navtest::loadEnglish();
  Garden garden = namedGarden(7, "Hillside");
  GardenPlant plant;
  plant.gardenId = 7;
  for (const auto& table : {gardenItemSectionDestinations(garden), gardenPlantDetailSectionDestinations(garden, plant)}) {
    ASSERT_EQ(table.size(), 4u);
    EXPECT_EQ(destinationLabel(table[0]), "Hillside");
    EXPECT_EQ(table[0].labelKey, "tMYGARDEN");
    EXPECT_EQ(destinationLabel(table[1]), "Plant list");
  }
  garden.name = "Valley";
  EXPECT_EQ(destinationLabel(gardenItemSectionDestinations(garden)[0]), "Valley");
  Garden withoutId;
  EXPECT_THROW(static_cast<void>(gardenItemSectionDestinations(withoutId)), std::invalid_argument);
  EXPECT_THROW(static_cast<void>(gardenPlantDetailSectionDestinations(withoutId, plant)), std::invalid_argument);
  // The fixed tables, by label key.
  auto keys = [](const std::vector<MainDestination>& t) {
    Names k;
    for (const auto& d : t) k.push_back(d.labelKey);
    return k;
  };
  EXPECT_EQ(keys(gardenSectionDestinations()), (Names{"tGARDENS", "tNOTES", "tTASKS", "tCLIENTS"}));
  EXPECT_EQ(keys(marketSectionDestinations()), (Names{"tMARKET", "tFORUM", "tCOMMUNITY", "tCOMMUNITY_MAP"}));
  EXPECT_EQ(keys(messagesSectionDestinations()), (Names{"tCOMMUNITY", "tMARKET", "tMESSAGES"}));
  EXPECT_EQ(keys(gameSectionDestinations()), (Names{"tGAMES", "tHIGHSCORES", "tWALLET", "tPLAYER"}));
}

TEST(PageFrames, EveryTopLevelPageHasItsMainIndexAndSectionEntry) {
  navtest::loadEnglish();
  struct Case {
    const char* page;
    int mainIndex;
    std::size_t sectionSize;
    std::optional<int> sectionIndex;
  };
  FrameSubject garden;
  garden.garden = std::make_shared<const Garden>(namedGarden(7, "Hillside"));
  const std::vector<Case> cases = {
      {"HomePage", 0, 0, std::nullopt},         {"DetailsPage", 1, 0, std::nullopt},
      {"TasksListPage", 2, 4, 2},               {"GardenDetailDashboardPage", 2, 4, 2},
      {"EditPlantListPage", 2, 4, 1},           {"ForumPage", 3, 4, 1},
      {"MessagesPage", 3, 3, 2},                {"HelpPage", 3, 0, std::nullopt},
      {"GameLeaderboardPage", 4, 4, 1},         {"GamePlayersPage", 4, 4, 3},
      {"GardenPlantDetailPage", 2, 0, std::nullopt},  // no garden plant named: no section table
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.page);
    auto plan = pageFramePlan(c.page, garden);
    ASSERT_TRUE(plan);
    EXPECT_EQ(plan->mainIndex, c.mainIndex);
    EXPECT_EQ(plan->section.size(), c.sectionSize);
    EXPECT_EQ(plan->sectionIndex, c.sectionIndex);
  }
  EXPECT_FALSE(pageFramePlan("NoteEditPage", garden));
  // A garden page that only names an unknown garden by id keeps the translated first label.
  FrameSubject byId;
  byId.gardenId = 9;
  auto plan = pageFramePlan("GardenDetailPage", byId);
  ASSERT_TRUE(plan);
  EXPECT_EQ(destinationLabel(plan->section[0]), "My garden");
}

TEST(FramedPages, SectionEntriesNavigateThroughTheAppRouter) {
  navtest::RailPrefs prefs;
  navtest::RouterFixture f;
  auto click = [&](const char* id) {
    auto* frame = f.topFrame();
    ASSERT_NE(frame, nullptr);
    auto* button = qobject_cast<QAbstractButton*>(ui::findBySemanticsId(frame, id));
    ASSERT_NE(button, nullptr) << id;
    button->click();
    QApplication::processEvents();
  };
  ASSERT_TRUE(f.router.replaceAllByPath("/garden").value());
  ASSERT_EQ(itemsOf(f.topFrame(), "section").size(), 4u);
  EXPECT_TRUE(itemsOf(f.topFrame(), "section")[0]->property("navSelected").toBool());
  click("gardens.nav.notes");  // replaces the top page
  EXPECT_EQ(f.router.stackNames(), (Names{"NotesListRoute"}));
  EXPECT_TRUE(itemsOf(f.topFrame(), "section")[1]->property("navSelected").toBool());
  click("nav.community");  // a main destination replaces the whole stack
  EXPECT_EQ(f.router.stackNames(), (Names{"CommunityRoute"}));
  click("community.nav.map");
  EXPECT_EQ(f.router.stackNames(), (Names{"CommunityMapRoute"}));
  ASSERT_TRUE(f.router.replaceAllByPath("/messages").value());
  itemsOf(f.topFrame(), "section")[2]->click();  // "tMESSAGES" does nothing
  QApplication::processEvents();
  EXPECT_EQ(f.router.stackNames(), (Names{"MessagesRoute"}));
  click("nav.games");
  click("games.nav.wallet");
  EXPECT_EQ(f.router.stackNames(), (Names{"GameWalletRoute"}));
}

TEST(FramedPages, TheGardenEntryFromTheDashboardLeavesOnlyTheGardenPage) {
  navtest::RailPrefs prefs;
  navtest::RouterFixture f;
  ASSERT_TRUE(f.router.replaceAllByPath("/garden").value());
  ASSERT_TRUE(f.router.push(GardenDetailRoute(7)).value());
  ASSERT_TRUE(f.router.push(GardenDetailDashboardRoute(7)).value());
  auto section = itemsOf(f.topFrame(), "section");
  ASSERT_EQ(section.size(), 4u);
  EXPECT_TRUE(section[2]->property("navSelected").toBool());
  section[0]->click();
  QApplication::processEvents();
  EXPECT_EQ(f.router.stackNames(), (Names{"GardenDetailRoute"}));
  // The plant list and export are pushed over the garden page.
  qobject_cast<QAbstractButton*>(ui::findBySemanticsId(f.topFrame(), "garden.nav.export"))->click();
  EXPECT_EQ(f.router.stackNames(), (Names{"GardenDetailRoute", "GardenExportRoute"}));
}

TEST(FramedPages, AGardenPlantPageOpensItsPlaceOnTheMapAndItsSpeciesOnce) {
  navtest::RailPrefs prefs;
  navtest::RouterFixture f;
  auto garden = std::make_shared<const Garden>(namedGarden(7, "Hillside"));
  GardenPlant plant;
  plant.id = 5;
  plant.gardenId = 7;
  auto gardenPlant = std::make_shared<const GardenPlant>(plant);
  ASSERT_TRUE(f.router.replaceAllByPath("/garden").value());
  ASSERT_TRUE(f.router.push(GardenPlantDetailRoute(5, garden, gardenPlant)).value());
  auto section = itemsOf(f.topFrame(), "section");
  ASSERT_EQ(section.size(), 4u);
  EXPECT_EQ(section[0]->property("navLabel").toString(), "Hillside");
  for (auto* item : section) EXPECT_FALSE(item->property("navSelected").toBool());  // no section index
  section[2]->click();  // "tHERE": the garden's map
  QApplication::processEvents();
  EXPECT_EQ(f.router.stackNames(), (Names{"GardenRoutes", "GardenPlantDetailRoute", "GardenMapRoute"}));
  f.router.pop();
  itemsOf(f.topFrame(), "section")[3]->click();  // "tPLANT": the species
  QApplication::processEvents();
  EXPECT_EQ(f.router.stackNames(), (Names{"GardenRoutes", "GardenPlantDetailRoute", "DetailsRoute"}));
  // From a details page the species replaces it instead of stacking a second one.
  auto* details = f.router.currentPage();
  spawn(openGardenPlantSpeciesOrVariety(details, plant));
  QApplication::processEvents();
  EXPECT_EQ(f.router.stackNames(), (Names{"GardenRoutes", "GardenPlantDetailRoute", "DetailsRoute"}));
}

TEST(AppBottomBarGardenProfile, FiveTapsOnTheGardenPagesBar) {
  navtest::RailPrefs prefs;
  struct Case {
    int index;
    Names stack;
  };
  const std::vector<Case> cases = {
      {0, {"HomeRoute"}},
      {1, {"GardenRoutes"}},
      {2, {"GardenRoutes", "GardenDetailRoute"}},  // the garden itself: nothing happens
      {3, {"GardenRoutes", "GardenDetailRoute", "PlantEditRoute"}},
      {4, {"GardenRoutes", "GardenDetailRoute", "GardenMapRoute"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.index);
    navtest::RouterFixture f(500);  // narrow: the garden page shows the garden's bar
    auto future = std::make_shared<FutureModeProvider>();
    provideFutureMode(&f.window, future);
    future->setFutureModeAvailability(true);
    future->setFutureMode(true);
    ASSERT_TRUE(f.router.replaceAllByPath("/garden").value());
    ASSERT_TRUE(f.router.push(GardenDetailRoute(7)).value());
    auto* frame = f.topFrame();
    ASSERT_NE(frame, nullptr);
    auto* bar = dynamic_cast<AppBottomBarGardenProfile*>(frame->bottomBar());
    ASSERT_NE(bar, nullptr);
    const auto items = itemsOf(bar, "gardenProfile");
    ASSERT_EQ(items.size(), 5u);
    EXPECT_TRUE(items[2]->property("navSelected").toBool());
    EXPECT_EQ(items[3]->objectName(), "garden.nav.plant-list");
    EXPECT_EQ(items[4]->objectName(), "garden.nav.map");
    items[c.index]->click();
    QApplication::processEvents();
    EXPECT_EQ(f.router.stackNames(), c.stack);
    if (c.index == 4) {
      EXPECT_FALSE(future->isFutureMode());  // the map opens on the stored garden
      const auto* args = f.router.current()->argsAs<GardenMapRouteArgs>();
      ASSERT_TRUE(args && args->garden);
      EXPECT_EQ(args->garden->id, 7);
    }
  }
}

TEST(AppBottomBarGardenProfile, AVisitorsMapTapOpensTheMapReadOnly) {
  navtest::RailPrefs prefs;
  for (const bool owner : {true, false}) {
    SCOPED_TRACE(owner);
    navtest::RouterFixture f(500);  // narrow: the garden page shows the garden's bar
    ASSERT_TRUE(f.router.replaceAllByPath("/garden").value());
    ASSERT_TRUE(f.router.push(GardenDetailRoute(7, owner)).value());
    auto* bar = dynamic_cast<AppBottomBarGardenProfile*>(f.topFrame()->bottomBar());
    ASSERT_NE(bar, nullptr);
    const auto items = itemsOf(bar, "gardenProfile");
    ASSERT_EQ(items.size(), 5u);
    items[4]->click();
    QApplication::processEvents();
    ASSERT_EQ(f.router.stackNames(), (Names{"GardenRoutes", "GardenDetailRoute", "GardenMapRoute"}));
    const auto* args = f.router.current()->argsAs<GardenMapRouteArgs>();
    ASSERT_TRUE(args && args->garden);
    EXPECT_EQ(args->garden->id, 7);
    EXPECT_EQ(args->isOwningGarden, owner);
  }
}

}  // namespace
}  // namespace grv
