// The garden state holder: the wait for the first sync, the watch loops, selection, expansion,
// reset, the last gardens list and the intents' view of it.
#include "tests/app/2_application/garden_bloc/garden_bloc_support.h"

namespace grv {
namespace {

using namespace std::chrono_literals;
using namespace gardenbloctest;

TEST_F(GardenBlocFixture, LoadingWatchesTheOwnGardensAfterTheFirstSyncOrAtTheLatestAfterFourSeconds) {
  for (const bool syncEnds : {true, false}) {
    SCOPED_TRACE(syncEnds ? "the sync ends after 1 s" : "the sync is still running");
    repo = std::make_shared<FakeGardens>();
    bloc->close();
    bloc = makeBloc();
    bloc->add(LoadGardensEvent{});
    if (syncEnds) {
      time.advance(1s);
      repo->finishFirstSync();
    } else {
      time.advance(4s - 1ms);
      accounttest::settle(time);
      EXPECT_TRUE(repo->watchers.empty()) << "not before 4 s";
      time.advance(1ms);
    }
    accounttest::settle(time);
    ASSERT_EQ(repo->watchers.size(), 1u);
    EXPECT_EQ(repo->watchers[0].scope, GardenAccessScope::own) << "the default scope is the user's own gardens";
    EXPECT_FALSE(repo->watchers[0].gardenId);
    repo->push({});
    accounttest::settle(time);
    EXPECT_TRUE(list().gardens.empty()) << "the load loop shows an empty list as a list";
    EXPECT_TRUE(list().isInitialLoad);
  }
}

TEST_F(GardenBlocFixture, ASecondLoadOrWatchWhileALoopRunsChangesNothing) {
  showList(gardens(2));
  const auto shown = list();
  add(LoadGardensEvent{});
  time.advance(5s);
  add(WatchAllGardensEvent{GardenAccessScope::adminAll, 3});
  accounttest::settle(time);
  EXPECT_EQ(repo->watchers.size(), 1u);
  EXPECT_EQ(list(), shown);
}

TEST_F(GardenBlocFixture, ExpandsAllOfThreeGardensButOnlyTheFirstOfFourOrMore) {
  EXPECT_EQ(initialExpandedGardenIds({}), (std::set<std::int64_t>{}));
  EXPECT_EQ(initialExpandedGardenIds(gardens(3)), (std::set<std::int64_t>{1, 2, 3}));
  EXPECT_EQ(initialExpandedGardenIds(gardens(4)), (std::set<std::int64_t>{1}));
  EXPECT_EQ(initialExpandedGardenIds(gardens(7)), (std::set<std::int64_t>{1}));
  auto noId = gardens(2);
  noId[0].id.reset();
  EXPECT_EQ(initialExpandedGardenIds(noId), (std::set<std::int64_t>{2}));

  bloc->add(LoadGardensEvent{});
  repo->finishFirstSync();
  accounttest::settle(time);
  repo->push(gardens(4));
  accounttest::settle(time);
  EXPECT_EQ(list().expandedGardenIds, (std::set<std::int64_t>{1}));
}

TEST_F(GardenBlocFixture, ASelectionAskedForBeforeTheListIsAppliedByTheLoadLoop) {
  add(SetSelectedGardenByIdEvent{2});
  EXPECT_TRUE(std::holds_alternative<GardenInitial>(state()));
  bloc->add(LoadGardensEvent{});
  repo->finishFirstSync();
  accounttest::settle(time);
  repo->push(gardens(3));
  accounttest::settle(time);
  ASSERT_TRUE(list().selectedGarden);
  EXPECT_EQ(list().selectedGarden->name, "Garden 2");
  // The pending id was used up: the next list keeps no stale selection request.
  add(ClearSelectedGardenEvent{});
  repo->push(gardens(2));
  accounttest::settle(time);
  EXPECT_FALSE(list().selectedGarden);
}

TEST_F(GardenBlocFixture, TheWatchLoopKeepsExpansionAndSelectionAndDropsADeletedSelection) {
  showList(gardens(3));
  EXPECT_TRUE(list().expandedGardenIds.empty()) << "the watch loop starts with nothing expanded";
  add(ToggleGardenExpansionEvent{3});
  add(SetSelectedGardenByIdEvent{3});
  EXPECT_EQ(list().expandedGardenIds, (std::set<std::int64_t>{3}));
  auto renamed = gardens(3);
  renamed[2].name = "Renamed";
  repo->push(renamed);
  accounttest::settle(time);
  EXPECT_EQ(list().expandedGardenIds, (std::set<std::int64_t>{3}));
  ASSERT_TRUE(list().selectedGarden);
  EXPECT_EQ(list().selectedGarden->name, "Garden 3") << "the selection keeps the garden it had";
  EXPECT_EQ(list().gardens[2].name, "Renamed");

  repo->push(gardens(2));
  accounttest::settle(time);
  EXPECT_FALSE(list().selectedGarden);
  repo->push({});
  accounttest::settle(time);
  EXPECT_TRUE(std::holds_alternative<GardenListEmpty>(state())) << "the watch loop shows an empty list as empty";
}

TEST_F(GardenBlocFixture, TogglingTwiceRestoresTheSetAndClearsTheFilterResults) {
  plants->matchingIds = {7};
  showList({gardenNamed(1, "One", {plantIn(1, 10)}), gardenNamed(2, "Two")});
  add(GardenPlantSearchFilterEvent{});
  ASSERT_EQ(list().searchFilteredGardenPlants.at(1).size(), 1u);
  const auto before = list().expandedGardenIds;
  add(ToggleGardenExpansionEvent{2});
  EXPECT_EQ(list().expandedGardenIds, (std::set<std::int64_t>{2}));
  add(ToggleGardenExpansionEvent{2});
  EXPECT_EQ(list().expandedGardenIds, before);
  EXPECT_TRUE(list().searchFilteredGardenPlants.empty());
}

TEST_F(GardenBlocFixture, SelectionFromASingleGardenRestoresTheListAndUnknownIdsWait) {
  showList(gardens(3));
  repo->remote[9] = gardenNamed(9, "Someone else's");
  add(LoadGardenByIdEvent{9});
  ASSERT_TRUE(std::holds_alternative<GardenLoaded>(state()));
  EXPECT_EQ(std::get<GardenLoaded>(state()).garden.name, "Someone else's") << "local first, then remote";

  add(SetSelectedGardenByIdEvent{2});
  EXPECT_EQ(list().selectedGarden->name, "Garden 2");
  EXPECT_EQ(list().gardens.size(), 3u);

  add(SetSelectedGardenByIdEvent{42});
  EXPECT_EQ(list().selectedGarden->name, "Garden 2") << "an id not in the list changes nothing";

  add(LoadGardenByIdEvent{77});
  ASSERT_TRUE(std::holds_alternative<GardenFailure>(state()));
  EXPECT_TRUE(std::get<GardenFailure>(state()).failure.is(DBFailure::Kind::NotFoundFailure));
}

TEST_F(GardenBlocFixture, AfterAResetOnlyTheNewLoopEmits) {
  bloc->add(LoadGardensEvent{});
  repo->finishFirstSync();
  accounttest::settle(time);
  repo->push(gardens(2));
  accounttest::settle(time);
  ASSERT_EQ(repo->liveWatches(), 1);

  add(ResetGardensEvent{});
  EXPECT_TRUE(std::holds_alternative<GardenInitial>(state()));
  EXPECT_EQ(repo->liveWatches(), 0) << "the reset ends the old loop's subscription";
  add(WatchAllGardensEvent{GardenAccessScope::own, std::nullopt});
  seen();
  // Both watches get the next user's list; only the new loop turns it into a state. The old load
  // loop would show an empty list as GardenListLoaded, the watch loop shows GardenListEmpty.
  repo->push({});
  accounttest::settle(time);
  EXPECT_EQ(repo->liveWatches(), 1);
  EXPECT_EQ(seen(), (std::vector<std::string>{"GardenListEmpty"}));
  repo->push(gardens(1));
  accounttest::settle(time);
  EXPECT_EQ(seen(), (std::vector<std::string>{"GardenListLoaded"}));
  EXPECT_FALSE(list().isInitialLoad) << "the list comes from the watch loop";
}

TEST_F(GardenBlocFixture, AResetDuringTheFirstSyncWaitStartsNoLoopForThePreviousUser) {
  bloc->add(LoadGardensEvent{});
  accounttest::settle(time);
  add(ResetGardensEvent{});
  time.advance(5s);
  accounttest::settle(time);
  EXPECT_TRUE(repo->watchers.empty());
  add(LoadGardensEvent{});
  time.advance(4s);
  accounttest::settle(time);
  EXPECT_EQ(repo->watchers.size(), 1u);
}

TEST_F(GardenBlocFixture, TheLastGardenListOutlivesStatesWithoutAListButNotAReset) {
  showList(gardens(2));
  const auto shown = LastGardenList::resolve(state());
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->gardens.size(), 2u);
  const GardenState failure = GardenFailure{DBFailure::unexpected()};
  EXPECT_EQ(LastGardenList::resolve(failure), shown);
  EXPECT_EQ(LastGardenList::resolve(NewGardenLoading{}), shown);

  add(ResetGardensEvent{});
  EXPECT_FALSE(LastGardenList::resolve(NewGardenLoading{})) << "the reset forgot the list";
  EXPECT_FALSE(LastGardenList::resolve(GardenInitial{}));
  LastGardenList::resolve(GardenListLoaded{});
  EXPECT_FALSE(LastGardenList::resolve(GardenListEmpty{}));
  EXPECT_FALSE(LastGardenList::resolve(failure));
}

TEST_F(GardenBlocFixture, LatestStoredGardenAndTheActiveGardenOfTheIntents) {
  EXPECT_FALSE(bloc->latestStoredGarden(std::nullopt));
  EXPECT_FALSE(bloc->activeGarden()) << "no garden before a list";
  showList({gardenNamed(1, "One", {plantIn(1, 10)}), gardenNamed(2, "Two")});
  EXPECT_EQ(bloc->latestStoredGarden(2)->name, "Two");
  EXPECT_FALSE(bloc->latestStoredGarden(5));
  EXPECT_FALSE(bloc->activeGarden()) << "a list without selection has no active garden";
  add(SetSelectedGardenByIdEvent{1});
  auto active = bloc->activeGarden();
  ASSERT_TRUE(active);
  EXPECT_EQ(active->id, 1);
  EXPECT_EQ(active->plants.size(), 1u);

  bloc->addGardenPlant(plantIn(1, std::nullopt, 8));
  accounttest::settle(time);
  EXPECT_EQ(repo->calls, (std::vector<std::string>{"addGardenPlant:1"}));
  bloc->removeGardenPlants({10});
  accounttest::settle(time);
  EXPECT_EQ(repo->calls.back(), "removeGardenPlants:1");
}

TEST_F(GardenBlocFixture, AHolderClosedWhileLoadingPublishesNothing) {
  repo->local[4] = gardenNamed(4, "Late");
  bloc->add(LoadGardensEvent{});
  accounttest::settle(time);
  seen();
  bloc->close();
  repo->finishFirstSync();
  time.advance(5s);
  repo->push(gardens(2));
  accounttest::settle(time);
  EXPECT_TRUE(seen().empty());
  EXPECT_EQ(repo->liveWatches(), 0);
  EXPECT_TRUE(std::holds_alternative<GardenInitial>(state()));
}

}  // namespace
}  // namespace grv
