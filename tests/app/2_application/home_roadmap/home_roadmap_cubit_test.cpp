// The home roadmap: reports, seeding from what a user has, finishing with and without a
// celebration, skipping, the device's copy across restarts, and the reset at sign-out.
#include "app/2_application/home_roadmap/home_roadmap_cubit.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "app/3_domain/repositories/user_repository.h"
#include "app/core/user_preferences.h"
#include "platform/di/service_locator.h"
#include "platform/json/json.h"
#include "tests/app/account_test_support.h"

namespace grv {
namespace {

using RoadTask = RoadmapTask;

// Records the partial updates of the user row; fails them while `failUpdates` is set.
class RoadmapUserRows final : public UserRepository {
 public:
  std::vector<Json> updates;
  bool failUpdates = false;
  void getUserInformation(std::string, Completion<std::optional<CustomUser>> done) override { done(std::nullopt); }
  void canEditPlants(Completion<UserResult<bool>> done) override { done(false); }
  void updateUserPartial(std::string, Json values, Completion<std::exception_ptr> done) override {
    updates.push_back(values);
    done(failUpdates ? std::make_exception_ptr(std::runtime_error("Fehler beim partiellen Update: offline")) : nullptr);
  }
  void getCustomUserById(std::string, Completion<UserResult<CustomUser>> done) override { done(fail(std::exception_ptr())); }
  void updateUserInformation(CustomUser u, Completion<UserResult<CustomUser>> done) override { done(u); }
  void updateSupabaseUserInformation(Json, std::string, Completion<UserResult<CustomUser>> done) override {
    done(fail(std::exception_ptr()));
  }
  void getAllPlayers(Completion<UserResult<std::vector<CustomUser>>> done) override { done(std::vector<CustomUser>{}); }
  void getUserIdByGardenId(std::int64_t, Completion<UserResult<std::string>> done) override { done(std::string()); }
};

struct TrackedRoadmapEvent {
  std::string event;
  std::string screen;
  Json metadata;
};

struct HomeRoadmapFixture : ::testing::Test {
  QTemporaryDir dir;
  std::shared_ptr<Preferences> store = std::make_shared<Preferences>((dir.path() + "/prefs.json").toStdString());
  std::shared_ptr<RoadmapUserRows> users = std::make_shared<RoadmapUserRows>();
  std::vector<TrackedRoadmapEvent> tracked;
  std::shared_ptr<HomeRoadmapCubit> roadmap;

  HomeRoadmapFixture() {
    UserPreferences::instance().init(store);
    roadmap = make();
  }
  ~HomeRoadmapFixture() override {
    UserPreferences::instance().resetForTesting();
    (void)store->flush();
  }
  // A new holder over the same preferences, as after a restart.
  std::shared_ptr<HomeRoadmapCubit> make() {
    return std::make_shared<HomeRoadmapCubit>(users, [this](std::string event, std::string screen, Json metadata) {
      tracked.push_back({std::move(event), std::move(screen), std::move(metadata)});
    });
  }
  static CustomUser user(std::int64_t playedGames = 0, bool doneOnBackend = false) {
    CustomUser u;
    u.id = "u1";
    u.playedGames = playedGames;
    u.homeRoadmapDone = doneOnBackend;
    return u;
  }
  static Garden garden(int plants, bool placed = false) {
    Garden g;
    g.id = 1;
    g.name = "Home";
    for (int i = 0; i < plants; ++i) {
      GardenPlant gp;
      gp.id = i + 1;
      if (placed) gp.geoData = Json{{"type", "Point"}, {"coordinates", {13.4, 52.5}}};
      g.gardenPlants.push_back(gp);
    }
    return g;
  }
  void hydrateFresh() { roadmap->hydrate({}, user()); }
  void reportAllBut(std::vector<RoadmapTask> open) {
    for (RoadmapTask task : kAllRoadmapTasks)
      if (std::find(open.begin(), open.end(), task) == open.end()) roadmap->report(task, RoadmapTaskX::target(task));
  }
  std::vector<std::string> events() const {
    std::vector<std::string> out;
    for (const auto& t : tracked) out.push_back(t.event);
    return out;
  }
};

TEST_F(HomeRoadmapFixture, ReportsCountUpToTheTargetAndAreStoredAndTracked) {
  hydrateFresh();
  ASSERT_TRUE(roadmap->state().hydrated);
  EXPECT_FALSE(roadmap->state().done);
  roadmap->report(RoadTask::searchPlants);
  roadmap->report(RoadTask::searchPlants);
  EXPECT_EQ(roadmap->state().progressFor(RoadTask::searchPlants), 2);
  EXPECT_FALSE(roadmap->state().isDone(RoadTask::searchPlants));
  roadmap->report(RoadTask::searchPlants);
  EXPECT_TRUE(roadmap->state().isDone(RoadTask::searchPlants));
  EXPECT_EQ(UserPreferences::instance().getRoadmapProgress()["search_plants"], 3);
  ASSERT_EQ(tracked.size(), 3u);
  EXPECT_EQ(tracked[2].event, "roadmap_task_progress");
  EXPECT_EQ(tracked[2].screen, "home_roadmap");
  EXPECT_EQ(tracked[2].metadata, (Json{{"task", "search_plants"}, {"value", 3}, {"target", 3}}));

  // A done task: no change, no emission, nothing tracked.
  int emitted = 0;
  auto sub = roadmap->stream().listen([&](const HomeRoadmapState&) { ++emitted; });
  roadmap->report(RoadTask::searchPlants);
  EXPECT_EQ(emitted, 0);
  EXPECT_EQ(tracked.size(), 3u);

  roadmap->report(RoadTask::openMap, 5);
  EXPECT_EQ(roadmap->state().progressFor(RoadTask::openMap), 1) << "a large amount stops at the target";
  EXPECT_EQ(roadmap->state().completedCount(), 2);
  EXPECT_DOUBLE_EQ(roadmap->state().overallFraction(), 2.0 / 9);
}

TEST_F(HomeRoadmapFixture, AnAmountOfFiveCompletesAFreshSearchStep) {
  hydrateFresh();
  roadmap->report(RoadTask::searchPlants, 5);
  EXPECT_EQ(roadmap->state().progressFor(RoadTask::searchPlants), 3);
}

TEST_F(HomeRoadmapFixture, ReportsBeforeHydrationAndAfterFinishingAreIgnored) {
  roadmap->report(RoadTask::openMap);
  EXPECT_EQ(roadmap->state(), HomeRoadmapState{});
  roadmap->hydrate({}, std::nullopt);
  CustomUser nobody;
  roadmap->hydrate({}, nobody);
  EXPECT_FALSE(roadmap->state().hydrated) << "no user, or an empty id, hydrates nothing";

  hydrateFresh();
  reportAllBut({RoadTask::likeGarden, RoadTask::openMap});
  roadmap->skip();
  ASSERT_TRUE(roadmap->state().done);
  const auto finished = roadmap->state();
  tracked.clear();
  roadmap->report(RoadTask::likeGarden);
  roadmap->skip();
  EXPECT_EQ(roadmap->state(), finished);
  EXPECT_TRUE(tracked.empty());
}

TEST_F(HomeRoadmapFixture, TheLastStepCelebratesAndTheCelebrationSurvivesARestartUntilAcknowledged) {
  hydrateFresh();
  reportAllBut({RoadTask::likeGarden});
  EXPECT_FALSE(roadmap->state().done);
  roadmap->report(RoadTask::likeGarden);
  EXPECT_TRUE(roadmap->state().done);
  EXPECT_TRUE(roadmap->state().celebrating);
  EXPECT_EQ(tracked.back().event, "roadmap_completed");
  EXPECT_EQ(tracked.back().metadata, (Json{{"completed", 9}}));
  ASSERT_EQ(users->updates.size(), 1u);
  EXPECT_EQ(users->updates[0], (Json{{"home_roadmap_done", true}}));

  auto restarted = make();
  restarted->hydrate({}, user());
  EXPECT_TRUE(restarted->state().done);
  EXPECT_TRUE(restarted->state().celebrating);
  EXPECT_TRUE(restarted->state().progress.empty());
  restarted->acknowledgeCelebration();
  EXPECT_FALSE(restarted->state().celebrating);

  auto again = make();
  again->hydrate({}, user());
  EXPECT_TRUE(again->state().done);
  EXPECT_FALSE(again->state().celebrating);
}

TEST_F(HomeRoadmapFixture, SeedingTakesWhatTheUserHasOnce) {
  struct Case {
    const char* name;
    std::vector<Garden> gardens;
    std::int64_t playedGames;
    bool done;
    std::map<RoadmapTask, int> progress;
  };
  const std::vector<Case> cases = {
      {"nothing yet", {}, 0, false, {}},
      {"an empty garden and a game", {garden(0)}, 2, false, {{RoadTask::createGarden, 1}, {RoadTask::playGame, 1}}},
      {"a garden with a placed plant", {garden(0), garden(1, true)}, 0, true,
       {{RoadTask::createGarden, 1}, {RoadTask::addPlant, 1}, {RoadTask::placePlant, 1}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    (void)UserPreferences::instance().clearRoadmapState();
    tracked.clear();
    users->updates.clear();
    auto fresh = make();
    fresh->hydrate(c.gardens, user(c.playedGames));
    EXPECT_EQ(fresh->state().done, c.done);
    EXPECT_FALSE(fresh->state().celebrating) << "seeding never celebrates";
    EXPECT_EQ(fresh->state().progress, c.progress);
    EXPECT_TRUE(UserPreferences::instance().getRoadmapSeeded());
    if (c.done) {
      EXPECT_EQ(events(), std::vector<std::string>{"roadmap_completed"});
      EXPECT_EQ(users->updates.size(), 1u);
      EXPECT_FALSE(UserPreferences::instance().getRoadmapCelebratePending());
    } else {
      EXPECT_TRUE(tracked.empty());
      EXPECT_EQ(UserPreferences::instance().getRoadmapProgress().size(), c.progress.size());
    }
  }

  // Seeded already: a later garden does not count again.
  (void)UserPreferences::instance().clearRoadmapState();
  make()->hydrate({}, user());
  auto later = make();
  later->hydrate({garden(2)}, user());
  EXPECT_FALSE(later->state().done);
  EXPECT_EQ(later->state().progressFor(RoadTask::createGarden), 0);
}

TEST_F(HomeRoadmapFixture, StoredProgressIsClampedAndUnknownOrCorruptEntriesAreDropped) {
  (void)UserPreferences::instance().setRoadmapSeeded();
  (void)UserPreferences::instance().setString("home_roadmap_progress", R"({"search_plants":7,"open_map":-2,"dig_pond":1})");
  hydrateFresh();
  EXPECT_EQ(roadmap->state().progress, (std::map<RoadmapTask, int>{{RoadTask::searchPlants, 3}, {RoadTask::openMap, 0}}));

  (void)UserPreferences::instance().setString("home_roadmap_progress", "{not json");
  auto corrupt = make();
  corrupt->hydrate({}, user());
  EXPECT_TRUE(corrupt->state().hydrated);
  EXPECT_TRUE(corrupt->state().progress.empty());
}

TEST_F(HomeRoadmapFixture, SkipFinishesOnlyWithOneOrTwoStepsLeft) {
  struct Case {
    std::vector<RoadmapTask> open;
    bool skipped;
  };
  for (const Case& c : {Case{{RoadTask::likeGarden, RoadTask::openMap, RoadTask::playGame}, false},
                        Case{{RoadTask::likeGarden, RoadTask::openMap}, true}, Case{{RoadTask::likeGarden}, true}}) {
    SCOPED_TRACE(c.open.size());
    (void)UserPreferences::instance().clearRoadmapState();
    tracked.clear();
    roadmap = make();
    hydrateFresh();
    reportAllBut(c.open);
    EXPECT_EQ(roadmap->state().canSkip(), c.skipped);
    roadmap->skip();
    EXPECT_EQ(roadmap->state().done, c.skipped);
    EXPECT_FALSE(roadmap->state().celebrating);
    EXPECT_EQ(!tracked.empty() && tracked.back().event == "roadmap_skipped", c.skipped);
    EXPECT_EQ(UserPreferences::instance().getRoadmapDoneLocal(), c.skipped);
  }
}

TEST_F(HomeRoadmapFixture, ABackendDoneFlagShowsTheRoadmapDoneWithoutSeeding) {
  roadmap->hydrate({garden(0)}, user(0, true));
  EXPECT_TRUE(roadmap->state().done);
  EXPECT_FALSE(roadmap->state().celebrating);
  EXPECT_FALSE(UserPreferences::instance().getRoadmapSeeded());
  EXPECT_TRUE(tracked.empty());
  EXPECT_TRUE(users->updates.empty());
}

TEST_F(HomeRoadmapFixture, AFailedBackendWriteKeepsTheRoadmapDoneOnThisDevice) {
  accounttest::LogCapture log;
  users->failUpdates = true;
  hydrateFresh();
  reportAllBut({RoadTask::likeGarden});
  roadmap->report(RoadTask::likeGarden);
  EXPECT_TRUE(log.contains("Failed to persist home_roadmap_done (will retry next finish): "));
  auto restarted = make();
  restarted->hydrate({}, user());
  EXPECT_TRUE(restarted->state().done);
}

TEST_F(HomeRoadmapFixture, TheSignOutResetForgetsTheDeviceStateAndTheNextUserIsSeededAgain) {
  roadmap->hydrate({garden(1)}, user());
  ASSERT_TRUE(roadmap->state().done);
  HomeRoadmapReset& reset = *roadmap;  // what the authentication state holder calls
  bool called = false;
  std::exception_ptr error = std::make_exception_ptr(std::runtime_error("not called"));
  reset.resetLocal([&](std::exception_ptr e) {
    called = true;
    error = e;
  });
  EXPECT_TRUE(called);
  EXPECT_FALSE(error);
  EXPECT_EQ(roadmap->state(), HomeRoadmapState{});
  for (const char* key : {"home_roadmap_progress", "home_roadmap_seeded", "home_roadmap_done_local",
                          "home_roadmap_celebrate_pending"})
    EXPECT_FALSE(store->contains(key)) << key;

  roadmap->hydrate({garden(0)}, user());
  EXPECT_FALSE(roadmap->state().done);
  EXPECT_EQ(roadmap->state().progressFor(RoadTask::createGarden), 1) << "seeded again";
}

TEST_F(HomeRoadmapFixture, ReportRoadmapTaskReachesTheRegisteredRoadmapAndSwallowsEveryFailure) {
  ServiceLocator locator;
  EXPECT_NO_THROW(reportRoadmapTask(RoadTask::openMap, locator)) << "nothing registered";
  locator.registerSingleton<HomeRoadmapCubit>(roadmap);
  hydrateFresh();
  reportRoadmapTask(RoadTask::openMap, locator);
  EXPECT_TRUE(roadmap->state().isDone(RoadTask::openMap));

  UserPreferences::instance().resetForTesting();
  EXPECT_NO_THROW(reportRoadmapTask(RoadTask::likeGarden, locator)) << "the preferences are not open";
  UserPreferences::instance().init(store);
}

TEST_F(HomeRoadmapFixture, APreviewChangesOnlyItsOwnState) {
  auto preview = HomeRoadmapCubit::preview(users);
  EXPECT_TRUE(preview->state().hydrated);
  preview->hydrate({garden(1)}, user());
  EXPECT_TRUE(preview->state().progress.empty()) << "hydrate does nothing on a preview";
  for (RoadmapTask task : kAllRoadmapTasks) preview->report(task, 3);
  EXPECT_TRUE(preview->state().done);
  EXPECT_TRUE(preview->state().celebrating);
  preview->acknowledgeCelebration();
  EXPECT_FALSE(preview->state().celebrating);
  EXPECT_TRUE(tracked.empty());
  EXPECT_TRUE(users->updates.empty());
  EXPECT_FALSE(store->contains("home_roadmap_progress"));
  EXPECT_FALSE(store->contains("home_roadmap_done_local"));
}

TEST(RoadmapTaskIds, NamesAndTargetsAndUnknownIds) {
  EXPECT_EQ(RoadmapTaskX::id(RoadmapTask::viewCommunityMap), "view_community_map");
  for (RoadmapTask task : kAllRoadmapTasks) EXPECT_EQ(RoadmapTaskX::fromId(RoadmapTaskX::id(task)), task);
  EXPECT_EQ(RoadmapTaskX::fromId("plant_tree"), std::nullopt);
  EXPECT_EQ(RoadmapTaskX::target(RoadmapTask::searchPlants), 3);
  EXPECT_EQ(RoadmapTaskX::target(RoadmapTask::likeGarden), 1);
}

}  // namespace
}  // namespace grv
