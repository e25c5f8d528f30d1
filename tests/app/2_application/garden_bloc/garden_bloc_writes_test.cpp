// The garden state holder's writes: plant adds with the contest budget, edits, simulated writes,
// removals with their reminders, the plant filter, garden edits, creation and awards.
#include "tests/app/2_application/garden_bloc/garden_bloc_support.h"

namespace grv {
namespace {

using namespace std::chrono_literals;
using namespace gardenbloctest;

// A contest garden whose plants (wild trees at 10 each) cost `spent`.
Garden budgetContestGarden(double spent, const std::string& contestId = "c1") {
  Garden g = gardenNamed(1, "Contest");
  g.contestId = contestId;
  if (spent > 0) g.gardenPlants.push_back(plantIn(1, 10, 7, static_cast<std::int64_t>(spent / 10)));
  return g;
}

DesignContest budgetContest(std::optional<double> budget) {
  Json row = {{"id", "c1"}, {"slug", "c"}, {"title", "C"}, {"starts_at", "2026-01-01T00:00:00Z"},
              {"ends_at", "2027-01-01T00:00:00Z"}};
  if (budget) row["budget"] = *budget;
  return DesignContest::fromMap(row).value();
}

TEST_F(GardenBlocFixture, AContestAddIsRefusedOverTheBudgetAndAcceptedUpToIt) {
  struct Case {
    const char* name;
    std::optional<double> budget;  // none: the row has no budget (1500)
    double spent;
    std::int64_t copies;  // at 10 each
    std::optional<std::string> refusal;
  };
  const Case cases[] = {
      {"1400 spent, 150 more", 1500, 1400, 15, "tCONTEST_BUDGET_EXCEEDED left=100 price=150"},
      {"1400 spent, exactly 100 more", 1500, 1400, 10, std::nullopt},
      {"no budget in the row: 1500", std::nullopt, 1400, 10, std::nullopt},
      {"no budget in the row, 110 more", std::nullopt, 1400, 11, "tCONTEST_BUDGET_EXCEEDED left=100 price=110"},
      {"already over the budget", 1000, 1200, 1, "tCONTEST_BUDGET_EXCEEDED left=0 price=10"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    repo = std::make_shared<FakeGardens>();
    contests->backend = {{"c1", budgetContest(c.budget)}};
    contests->kept.clear();
    contests->reads = 0;
    bloc->close();
    bloc = makeBloc();
    showList({budgetContestGarden(c.spent), gardenNamed(2, "Other")});
    const auto shown = list();
    seen();
    add(AddGardenPlantEvent{plantIn(1, std::nullopt, 7, c.copies)});
    if (c.refusal) {
      ASSERT_FALSE(states.empty());
      const auto* failure = std::get_if<GardenFailure>(&states[0]);
      ASSERT_TRUE(failure);
      EXPECT_TRUE(failure->failure.is(DBFailure::Kind::RuleDeniedFailure));
      EXPECT_EQ(failure->failure.text(), c.refusal);
      EXPECT_EQ(seen(), (std::vector<std::string>{"GardenFailure", "GardenListLoaded"}));
      EXPECT_EQ(list(), shown) << "the list shown before comes back";
      EXPECT_TRUE(repo->calls.empty()) << "nothing is written";
      add(AddGardenPlantEvent{plantIn(1, std::nullopt, 7, c.copies)});
      EXPECT_TRUE(repo->calls.empty());
      EXPECT_EQ(contests->reads, 1) << "a contest once read is taken from the memory";
    } else {
      EXPECT_EQ(repo->calls, (std::vector<std::string>{"addGardenPlant:1"}));
      EXPECT_EQ(seen(), (std::vector<std::string>{"GardenPlantAddedSuccessfully", "GardenListLoaded"}));
    }
  }
}

TEST_F(GardenBlocFixture, PlantsOfAContestGardenGetTheContestDefaultsOnAddAndEdit) {
  contests->backend = {{"c1", budgetContest(1500)}};
  showList({budgetContestGarden(0)});
  GardenPlant plant = plantIn(1, std::nullopt);
  plant.plantStatus = PlantStatus::planted;
  plant.isPlanted = false;
  add(AddGardenPlantEvent{plant});
  ASSERT_TRUE(repo->lastAdded);
  const int year = DateTime::now().year();
  for (const auto& stored : {*repo->lastAdded, [&] {
         add(EditGardenPlantEvent{plantIn(1, 10)});
         return *repo->lastEdited;
       }()}) {
    EXPECT_EQ(stored.plantStatus, PlantStatus::idea);
    EXPECT_TRUE(stored.isPlanted);
    EXPECT_EQ(stored.germYear, year - 3);
    EXPECT_EQ(stored.diameter, 1.5) << "the growth model's width at age 3";
  }
  // A kept contest garden is an ordinary garden.
  Garden kept = budgetContestGarden(0);
  kept.contestKept = true;
  showList({});
  repo->push({kept});
  accounttest::settle(time);
  add(EditGardenPlantEvent{plantIn(1, 10)});
  EXPECT_EQ(repo->lastEdited->plantStatus, PlantStatus::planted);
}

TEST_F(GardenBlocFixture, AnAddShowsThePlantAtOnceWithoutDuplicatingIt) {
  showList({gardenNamed(1, "One", {plantIn(1, 10)}), gardenNamed(2, "Two")});
  seen();
  add(AddGardenPlantEvent{plantIn(1, std::nullopt, 8)});
  EXPECT_EQ(seen(), (std::vector<std::string>{"GardenPlantAddedSuccessfully", "GardenListLoaded"}));
  ASSERT_EQ(list().gardens[0].gardenPlants.size(), 2u);
  EXPECT_EQ(list().gardens[0].gardenPlants[1].id, -1) << "the temporary id of the stored plant";
  EXPECT_EQ(roadmap, (std::vector<std::string>{"add_plant"}));

  // The repository gives back a plant already listed: the list (built from the newest stored
  // list, which holds plant 10 and not yet the first add) holds it once.
  add(AddGardenPlantEvent{plantIn(1, 10)});
  ASSERT_EQ(list().gardens[0].gardenPlants.size(), 1u);
  EXPECT_EQ(list().gardens[0].gardenPlants[0].id, 10);

  repo->failNext.emplace("addGardenPlant", DBFailure::noInternet());
  add(AddGardenPlantEvent{plantIn(2, std::nullopt)});
  EXPECT_TRUE(std::holds_alternative<GardenFailure>(state()));
}

TEST_F(GardenBlocFixture, SimulatedWritesAreBlockedThenThePriorStateReturns) {
  showList(gardens(2));
  const auto shown = list();
  struct Case {
    const char* name;
    GardenEvent event;
    GardenSimulationWriteBlocked blocked;
  };
  GardenPlant simulatedPlant = plantIn(2, 20);
  simulatedPlant.isSimulated = true;
  Garden simulatedGarden = gardenNamed(2, "In ten years");
  simulatedGarden.isSimulated = true;
  const Case cases[] = {
      {"a plant", EditGardenPlantEvent{simulatedPlant}, GardenSimulationWriteBlocked{std::nullopt, 2}},
      {"a garden", EditGardenEvent{simulatedGarden, false}, GardenSimulationWriteBlocked{simulatedGarden, std::nullopt}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<GardenState> got;
    auto sub = bloc->stream().listen([&](const GardenState& s) { got.push_back(s); });
    add(c.event);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(std::get<GardenSimulationWriteBlocked>(got[0]), c.blocked);
    EXPECT_EQ(got[1], GardenState(shown));
    EXPECT_TRUE(repo->calls.empty());
  }
  // Confirmed, the simulated garden is written like any other.
  add(EditGardenEvent{simulatedGarden, true});
  EXPECT_EQ(repo->calls, (std::vector<std::string>{"updateGarden:2"}));
}

TEST_F(GardenBlocFixture, RemindersAreCancelledBeforeRemovals) {
  repo = std::make_shared<FakeGardens>();
  bloc->close();
  bloc = makeBloc();
  notes->tasksByGardenPlant = {{"10", {"t1", "t2"}}, {"11", {"t3"}}};
  notes->tasksByGarden = {{"1", {"t9"}}};
  showList({gardenNamed(1, "One", {plantIn(1, 10), plantIn(1, 11)})});
  seen();

  auto cancelledThenRemoved = [&](GardenEvent event, std::vector<std::string> cancelled, const std::string& removal) {
    log.clear();
    repo->calls.clear();
    bloc->add(std::move(event));
    accounttest::settle(time);
    EXPECT_EQ(log, cancelled);
    ASSERT_EQ(repo->calls.size(), 1u);
    EXPECT_EQ(repo->calls[0], removal);
  };
  cancelledThenRemoved(RemoveGardenPlantEvent{10}, {"cancel:t1", "cancel:t2"}, "removeGardenPlant:10");
  EXPECT_TRUE(seen().empty()) << "a single removal shows no state of its own";
  cancelledThenRemoved(RemoveGardenPlantsEvent{{10, 11}}, {"cancel:t1", "cancel:t2", "cancel:t3"}, "removeGardenPlants:2");
  EXPECT_EQ(seen(), (std::vector<std::string>{"NewGardenLoading"}));
  cancelledThenRemoved(RemoveGardenEvent{1}, {"cancel:t9"}, "removeGarden:1");

  add(RemoveGardenPlantsEvent{{}});
  EXPECT_TRUE(seen().empty()) << "no ids: not even a loading state";
  repo->failNext.emplace("removeGardenPlant", DBFailure::unexpected());
  add(RemoveGardenPlantEvent{12});
  EXPECT_TRUE(std::holds_alternative<GardenFailure>(state()));
}

TEST_F(GardenBlocFixture, TheRemovalWaitsForEachReminderBeforeItStarts) {
  // Reminders that finish only when the test lets them: nothing is removed meanwhile.
  class SlowReminders final : public TaskReminderCanceller {
   public:
    std::vector<Completer<bool>> pending;
    Task<void> cancelTaskReminders(std::string) override {
      Completer<bool> c;
      pending.push_back(c);
      co_await c.future();
    }
  };
  auto slow = std::make_shared<SlowReminders>();
  notes->tasksByGardenPlant = {{"10", {"t1", "t2"}}};
  GardenBlocServices services;
  services.users = users;
  services.scheduler = &time;
  auto held = std::make_shared<GardenBloc>(repo, plants, notes, slow, services);
  held->add(RemoveGardenPlantEvent{10});
  accounttest::settle(time);
  ASSERT_EQ(slow->pending.size(), 1u) << "one after the other";
  slow->pending[0].complete(true);
  accounttest::settle(time);
  ASSERT_EQ(slow->pending.size(), 2u);
  EXPECT_TRUE(repo->calls.empty());
  slow->pending[1].complete(true);
  accounttest::settle(time);
  EXPECT_EQ(repo->calls, (std::vector<std::string>{"removeGardenPlant:10"}));
  held->close();
}

TEST_F(GardenBlocFixture, TheFilterMapsEveryGardenAndWaitsWhileLoading) {
  plants->matchingIds = {8};
  add(WatchAllGardensEvent{GardenAccessScope::own, std::nullopt});
  add(GardenPlantSearchFilterEvent{});  // while loading: kept for the next list
  repo->push({gardenNamed(1, "One", {plantIn(1, 10, 7), plantIn(1, 11, 8)}), gardenNamed(2, "Two", {plantIn(2, 20, 7)})});
  accounttest::settle(time);
  const auto& found = list().searchFilteredGardenPlants;
  ASSERT_EQ(found.size(), 2u);
  ASSERT_EQ(found.at(1).size(), 1u);
  EXPECT_EQ(found.at(1)[0].id, 11);
  EXPECT_TRUE(found.at(2).empty());

  plants->matchingIds = {};
  add(GardenPlantSearchFilterEvent{});
  EXPECT_TRUE(list().searchFilteredGardenPlants.at(1).empty());
  EXPECT_TRUE(list().searchFilteredGardenPlants.at(2).empty());

  add(LoadGardenByIdEvent{99});  // fails: not found anywhere
  add(GardenPlantSearchFilterEvent{});
  EXPECT_TRUE(std::holds_alternative<GardenFailure>(state())) << "a filter in a failure state is dropped";
}

TEST_F(GardenBlocFixture, UpdatingPlantsOfAGardenNotShownChangesNothing) {
  showList(gardens(2));
  const auto shown = list();
  add(UpdateGardenPlantsEvent{5, {plantIn(5, 50)}});
  EXPECT_EQ(list(), shown);
  add(UpdateGardenPlantsEvent{2, {plantIn(2, 20)}});
  EXPECT_EQ(list().gardens[1].gardenPlants.size(), 1u);
}

TEST_F(GardenBlocFixture, GardenEditsShowTheStoredGardenOrTheFailureAndThePriorList) {
  showList(gardens(2));
  const auto shown = list();
  Garden renamed = gardenNamed(2, "Renamed");
  add(EditGardenEvent{renamed, false});
  EXPECT_EQ(list().gardens[1].name, "Renamed");

  repo->failNext.emplace("updateGarden", DBFailure::noInternet());
  seen();
  add(EditGardenEvent{gardenNamed(2, "Offline"), false});
  EXPECT_EQ(seen(), (std::vector<std::string>{"NewGardenLoading", "GardenFailure", "GardenListLoaded"}));

  // A contest garden cannot be edited; a kept one or a template can.
  Garden contest = budgetContestGarden(0);
  seen();
  add(EditGardenEvent{contest, false});
  EXPECT_EQ(seen(), (std::vector<std::string>{"GardenFailure", "GardenListLoaded"}));
  contest.isContestTemplate = true;
  repo->calls.clear();
  add(EditGardenEvent{contest, false});
  EXPECT_EQ(repo->calls, (std::vector<std::string>{"updateGarden:1"}));

  // A single garden shown: the stored garden is shown.
  repo->local[2] = gardenNamed(2, "Alone");
  add(LoadGardenByIdEvent{2});
  add(EditGardenEvent{gardenNamed(2, "Alone, renamed"), false});
  EXPECT_EQ(std::get<GardenLoaded>(state()).garden.name, "Alone, renamed");
}

TEST_F(GardenBlocFixture, CreatingAGardenNeedsAUserAndThenWatchesTheList) {
  signOut();
  seen();
  add(CreateGardenEvent{gardenNamed(0, "New")});
  EXPECT_EQ(seen(), (std::vector<std::string>{"NewGardenLoading", "GardenFailure"}));
  EXPECT_TRUE(std::get<GardenFailure>(state()).failure.is(DBFailure::Kind::NoUserFailure));

  signIn("u1");
  add(CreateGardenEvent{gardenNamed(0, "New")});
  EXPECT_EQ(seen(), (std::vector<std::string>{"NewGardenLoading", "GardenCreatedSuccessfully", "NewGardenLoading"}));
  EXPECT_EQ(roadmap, (std::vector<std::string>{"create_garden"}));
  EXPECT_EQ(repo->liveWatches(), 1) << "the new garden arrives through the watch";
}

TEST_F(GardenBlocFixture, AwardsAreStoredOnlyWhenTheSetChanged) {
  Garden g = gardenNamed(1, "One");
  g.unlockedAwards = {"a", "b"};
  showList({g});
  add(UpdateGardenAwardsEvent{1, {"b", "a"}});
  EXPECT_TRUE(repo->calls.empty()) << "the same awards in another order";
  add(UpdateGardenAwardsEvent{1, {"b", "a", "c"}});
  EXPECT_EQ(repo->calls, (std::vector<std::string>{"updateGardenUnlockedAwards:1:3"}));
}

}  // namespace
}  // namespace grv
