#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/1_presentation/garden/screens/garden_detail_rules.h"

namespace grv {
namespace {

using Tabs = std::vector<GardenTabId>;
constexpr GardenTabId D = GardenTabId::dashboard, P = GardenTabId::plants, N = GardenTabId::notes, T = GardenTabId::tasks;

// A roadmap of an open garden (all eight quests) with the first `level` quests done.
GardenRoadmapState roadmapAtLevel(int level, bool loaded = true, bool retired = false) {
  GardenRoadmapState state;
  state.loaded = loaded;
  state.retired = retired;
  state.order = gardenQuestOrderFor(GardenType::open);
  for (int i = 0; i < level; ++i) state.done.insert(state.order[static_cast<std::size_t>(i)]);
  return state;
}

struct GatingCase {
  std::string name;
  GardenRoadmapState roadmap;
  bool single;
  std::optional<int> gated;
  Tabs tabs;
  GardenHeaderButtons buttons;  // map, swipe, export, future
  bool calendarShown;           // plants quest
  bool awardsShown;             // explore quest
};

TEST(GardenDetailRules, RoadmapGatesOnlyASingleGardenOwnersHydratedActiveRoadmap) {
  const GardenHeaderButtons none{false, false, false, false};
  const GardenHeaderButtons all{true, true, true, true};
  // Quest order: vision, realityCheck, house, entry, paths, plants, explore, publish.
  const std::vector<GatingCase> cases = {
      {"single, level 0", roadmapAtLevel(0), true, 0, {D}, none, false, false},
      {"single, level 1", roadmapAtLevel(1), true, 1, {D}, none, false, false},
      {"single, level 2", roadmapAtLevel(2), true, 2, {D, N}, {true, false, false, false}, false, false},
      {"single, level 3", roadmapAtLevel(3), true, 3, {D, N}, {true, true, false, false}, false, false},
      {"single, level 5", roadmapAtLevel(5), true, 5, {D, N}, {true, true, false, false}, false, false},
      {"single, level 6", roadmapAtLevel(6), true, 6, {D, P, N}, {true, true, false, false}, true, false},
      {"single, level 7", roadmapAtLevel(7), true, 7, {D, P, N, T}, {true, true, false, false}, true, true},
      {"single, level 8", roadmapAtLevel(8), true, 8, {D, P, N, T}, all, true, true},
      {"visitor or several gardens", roadmapAtLevel(0), false, std::nullopt, {D, P, N, T}, all, true, true},
      {"retired", roadmapAtLevel(1, true, true), true, std::nullopt, {D, P, N, T}, all, true, true},
      // Not hydrated: every tab and button, but quest-gated panels wait for their quest.
      {"not hydrated", roadmapAtLevel(0, false), true, std::nullopt, {D, P, N, T}, all, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto gated = GardenDetailRules::gatedLevel(c.roadmap, c.single);
    EXPECT_EQ(gated, c.gated);
    EXPECT_EQ(GardenDetailRules::computeVisibleTabs(c.roadmap, c.single), c.tabs);
    EXPECT_EQ(GardenDetailRules::headerButtons(gated), c.buttons);
    EXPECT_EQ(GardenDetailRules::unlocked(c.roadmap, GardenQuest::plants, c.single), c.calendarShown);
    EXPECT_EQ(GardenDetailRules::unlocked(c.roadmap, GardenQuest::explore, c.single), c.awardsShown);
  }
}

TEST(GardenDetailRules, OnlyAListOfExactlyOneGardenIsASingleGarden) {
  Garden a;
  a.id = 1;
  Garden b;
  b.id = 2;
  EXPECT_TRUE(GardenDetailRules::isSingleGarden(GardenListLoaded{{a}}));
  EXPECT_FALSE(GardenDetailRules::isSingleGarden(GardenListLoaded{{a, b}}));
  EXPECT_FALSE(GardenDetailRules::isSingleGarden(GardenLoaded{a}));  // a visited garden
  EXPECT_FALSE(GardenDetailRules::isSingleGarden(GardenListEmpty{}));
  EXPECT_EQ(GardenDetailRules::currentGarden(GardenListLoaded{{a, b}}, 2)->id, 2);
  EXPECT_FALSE(GardenDetailRules::currentGarden(GardenLoaded{a}, 2));
  EXPECT_FALSE(GardenDetailRules::currentGarden(GardenFailure{DBFailure::notFound()}, 1));
}

TEST(GardenDetailRules, ChangedTabsKeepTheOpenTabOrFallBackToTheDashboard) {
  struct Case {
    std::string name;
    Tabs shown;
    int index;
    Tabs next;
    std::optional<int> expected;
  };
  const std::vector<Case> cases = {
      {"equal lists change nothing", {D, P, N, T}, 2, {D, P, N, T}, std::nullopt},
      {"a tab added before the open one", {D, N}, 1, {D, P, N}, 2},
      {"the open tab hidden", {D, P, N, T}, 3, {D, P, N}, 0},
      {"an index out of range counts as the dashboard", {D, N}, 5, {D, P, N}, 0},
      {"the dashboard stays first", {D}, 0, {D, P, N, T}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(GardenDetailRules::applyVisibleTabs(c.shown, c.index, c.next), c.expected);
  }
}

Garden rulesGarden() {
  Garden g;
  g.id = 7;
  g.name = "Hill";
  g.size = 400;
  g.phValue = 6.5;
  g.hardinessZone = 7;
  g.isActive = true;
  g.isPublic = false;
  GardenPlant gp;
  gp.id = 1;
  gp.gardenId = 7;
  gp.plant = PlantRef(Plant(11, "Apple", "Malus"));
  g.gardenPlants.push_back(gp);
  return g;
}

TEST(GardenDetailRules, BodyRebuildsOnlyForTheComparedFields) {
  struct Case {
    std::string name;
    std::function<void(Garden&)> change;
    bool rebuild;
  };
  const std::vector<Case> cases = {
      {"nothing", [](Garden&) {}, false},
      {"season start days", [](Garden& g) { g.springStart1 = 60; g.autumnStart7 = 250; }, false},
      {"outline", [](Garden& g) { g.geoData = Json{{"paths", Json::array()}}; }, false},
      {"roadmap flags", [](Garden& g) { g.roadmap["vision"] = true; }, false},
      {"site data and counters", [](Garden& g) { g.siteData = Json::object(); g.likesCount = 3; }, false},
      {"name", [](Garden& g) { g.name = "Valley"; }, true},
      {"size", [](Garden& g) { g.size = 401; }, true},
      {"pH", [](Garden& g) { g.phValue = 7.0; }, true},
      {"zone", [](Garden& g) { g.hardinessZone = 8; }, true},
      {"type", [](Garden& g) { g.gardenType = GardenType::market; }, true},
      {"soil", [](Garden& g) { g.soilType = SoilType::S; }, true},
      {"public flag", [](Garden& g) { g.isPublic = true; }, true},
      {"active flag", [](Garden& g) { g.isActive = false; }, true},
      {"awards", [](Garden& g) { g.unlockedAwards.push_back("first"); }, true},
      {"a plant added", [](Garden& g) { g.gardenPlants.push_back(g.gardenPlants.front()); }, true},
      {"a plant's species", [](Garden& g) { g.gardenPlants.front().plant = PlantRef(Plant(12, "Pear", "Pyrus")); }, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Garden changed = rulesGarden();
    c.change(changed);
    EXPECT_EQ(GardenDetailRules::shouldRebuildForGarden(GardenListLoaded{{rulesGarden()}}, GardenListLoaded{{changed}}, 7),
              c.rebuild);
  }
  // Failures and created gardens never rebuild; a change of kind or a missing garden always does.
  EXPECT_FALSE(GardenDetailRules::shouldRebuildForGarden(GardenListLoaded{{rulesGarden()}}, GardenFailure{DBFailure::notFound()}, 7));
  EXPECT_FALSE(GardenDetailRules::shouldRebuildForGarden(GardenListLoaded{{rulesGarden()}},
                                                         GardenCreatedSuccessfully{rulesGarden()}, 7));
  EXPECT_TRUE(GardenDetailRules::shouldRebuildForGarden(GardenListLoaded{{rulesGarden()}}, GardenLoaded{rulesGarden()}, 7));
  EXPECT_TRUE(GardenDetailRules::shouldRebuildForGarden(NewGardenLoading{}, GardenListLoaded{{rulesGarden()}}, 7));
  EXPECT_TRUE(GardenDetailRules::shouldRebuildForGarden(GardenListLoaded{{rulesGarden()}}, GardenListLoaded{{rulesGarden()}}, 8));
}

TEST(GardenDetailRules, TheFurthestNewQuestIsCelebratedAndOldGardensGetNoSheets) {
  GardenRoadmapState state = roadmapAtLevel(6);
  state.celebrated.insert("vision");
  const GardenQuestSet newly = GardenDetailRules::newlyDoneQuests(state, {GardenQuest::realityCheck, GardenQuest::house});
  EXPECT_EQ(newly, (GardenQuestSet{GardenQuest::entry, GardenQuest::paths, GardenQuest::plants}));
  EXPECT_EQ(*newly.rbegin(), GardenQuest::plants);

  Garden before;
  before.creationDate = DateTime::parse("2026-07-15T23:59:59Z");
  Garden after;
  after.creationDate = DateTime::parse("2026-07-16T00:00:00Z");
  EXPECT_TRUE(GardenDetailRules::createdBeforeRoadmap(before));
  EXPECT_FALSE(GardenDetailRules::createdBeforeRoadmap(after));
  EXPECT_FALSE(GardenDetailRules::createdBeforeRoadmap(Garden{}));
}

}  // namespace
}  // namespace grv
