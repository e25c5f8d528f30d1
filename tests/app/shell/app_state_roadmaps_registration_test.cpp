// The app's registrations of the roadmaps, the garden page holders and the activity reports: the
// home roadmap is one object that the sign-out resets, the page holders are new per request, the
// photo manager is made for its garden, and activities reach the embedded backend.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QThread>

#include "app/2_application/auth/auth_bloc.h"
#include "app/2_application/garden_photo_manager/garden_photo_manager_cubit.h"
#include "app/2_application/garden_plant_events/garden_plant_event_cubit.h"
#include "app/2_application/garden_plant_events/garden_plant_group_cubit.h"
#include "app/2_application/garden_roadmap/garden_roadmap_cubit.h"
#include "app/2_application/home_roadmap/home_roadmap_cubit.h"
#include "app/2_application/user/user_cubit.h"
#include "app/3_domain/repositories/auth_repository.h"
#include "app/3_domain/repositories/garden_repository.h"
#include "app/4_infrastructure/backend/backend_tables.h"
#include "app/4_infrastructure/daos/local_drift_database.h"
#include "app/4_infrastructure/services/activity_service.h"
#include "app/core/user_preferences.h"
#include "app/injection.h"
#include "app/services/connectivity_service.h"
#include "platform/backend/embedded_backend.h"
#include "shell_services_support.h"

using namespace grv;
using shelltest::drive;

namespace {

struct AppStateRoadmapsLocator : shelltest::RegisteredApp {
  AppStateRoadmapsLocator() : RegisteredApp([](EmbeddedBackend& b) { declareEmbeddedBackendTables(b); }) {
    UserPreferences::instance().init(prefs);
    drive(time, backend->auth().signUp("roadmaps@example.org", "secret-1"));
    EXPECT_TRUE(drive(time, locator.get<ConnectivityService>()->probe()));
    for (int turn = 0; turn < 20; ++turn) shelltest::settle(time);
  }
  ~AppStateRoadmapsLocator() { UserPreferences::instance().resetForTesting(); }
  // Turns the loop until `done` holds; work on the database thread takes real time.
  bool waitUntil(const std::function<bool()>& done) {
    QElapsedTimer waited;
    waited.start();
    while (!done() && waited.elapsed() < 10000) {
      shelltest::settle(time);
      if (!done()) QThread::msleep(1);
    }
    return done();
  }
};

}  // namespace

TEST(AppStateRoadmapsRegistration, TheHomeRoadmapIsOneObjectThatTheSignOutResets) {
  AppStateRoadmapsLocator f;
  auto roadmap = f.locator.get<HomeRoadmapCubit>();
  EXPECT_EQ(roadmap, f.locator.get<HomeRoadmapCubit>());
  EXPECT_EQ(dynamic_cast<HomeRoadmapCubit*>(f.locator.get<HomeRoadmapReset>().get()), roadmap.get());

  CustomUser user;
  user.id = "u-roadmap";
  roadmap->hydrate({}, user);
  reportRoadmapTask(RoadmapTask::openMap, f.locator);
  ASSERT_TRUE(roadmap->state().isDone(RoadmapTask::openMap));
  ASSERT_TRUE(UserPreferences::instance().getRoadmapSeeded());

  AuthBlocServices services;
  services.locator = &f.locator;
  services.pushLogout = []() -> Task<void> { co_return; };
  services.registerPush = [](std::string) -> Task<void> { co_return; };
  auto auth = std::make_shared<AuthBloc>(f.locator.get<AuthRepository>(), f.locator.get<db::LocalDriftDatabase>(),
                                         std::function<void()>(), f.locator.get<UserCubit>(), services);
  auth->add(SignOutPressedEvent{});
  EXPECT_TRUE(f.waitUntil([&] { return !roadmap->state().hydrated; }));
  EXPECT_FALSE(UserPreferences::instance().getRoadmapSeeded());
  EXPECT_TRUE(f.waitUntil([&] { return !f.backend->auth().currentSession(); }));
  auth->close();
}

TEST(AppStateRoadmapsRegistration, PageHoldersAreNewPerRequestAndThePhotoManagerServesItsGarden) {
  AppStateRoadmapsLocator f;
  EXPECT_NE(f.locator.get<GardenRoadmapCubit>(), f.locator.get<GardenRoadmapCubit>());
  EXPECT_NE(f.locator.get<GardenPlantEventCubit>(), f.locator.get<GardenPlantEventCubit>());
  EXPECT_NE(f.locator.get<GardenPlantGroupCubit>(), f.locator.get<GardenPlantGroupCubit>());

  Garden garden;
  garden.id = 770401;
  garden.name = "Photo garden";
  auto manager = f.locator.getWithParam<GardenPhotoManagerCubit, Garden>(garden);
  bool loaded = false;
  spawnFn([manager, &loaded]() -> Task<void> {
    co_await manager->load();
    loaded = true;
  });
  ASSERT_TRUE(f.waitUntil([&] { return loaded; }));
  EXPECT_FALSE(manager->state().loading);
  EXPECT_TRUE(manager->state().items.empty());
  EXPECT_EQ(manager->state().messageKey, std::nullopt) << "an empty garden lists without an error";

  // The garden roadmap made the garden repository, which syncs the signed-in user's gardens:
  // let that sync end before the backend goes.
  bool synced = false;
  f.locator.get<GardenRepository>()->whenInitialSyncDone([&synced] { synced = true; });
  EXPECT_TRUE(f.waitUntil([&] { return synced; }));
}

TEST(AppStateRoadmapsRegistration, ActivitiesOfTheSignedInUserReachTheBackend) {
  AppStateRoadmapsLocator f;
  auto activities = f.locator.get<ActivityService>();
  EXPECT_EQ(activities, f.locator.get<ActivityService>());
  const ActivityResult result = drive(f.time, activities->log("garden_liked", "42"));
  EXPECT_EQ(result.reason, "recorded");
  CallContext system;
  system.service = true;
  QuerySpec rows;
  rows.table = "user_activities";
  const Json recorded = f.backend->query(system, rows).data;
  ASSERT_EQ(recorded.size(), 1u);
  EXPECT_EQ(recorded[0]["reference_id"], "42");
}
