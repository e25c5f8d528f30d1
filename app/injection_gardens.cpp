// Registrations of the garden side of the app state: the garden holder and its services, the
// roadmaps and garden page holders, the bed planner, notes and task reminders.
// build: compile alone
#include "app/injection_parts.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/2_application/garden/active_garden_bloc_holder.h"
#include "app/2_application/garden_area/garden_area_cache.h"
#include "app/2_application/user/user_cubit.h"
#include "app/3_domain/intents/app_intent_registry.h"
#include "app/3_domain/intents/app_intents.h"
#include "app/3_domain/repositories/app_status.h"
#include "app/3_domain/repositories/bed_planner_store.h"
#include "app/3_domain/repositories/day_plants_repository.h"
#include "app/3_domain/repositories/garden_photo_repository.h"
#include "app/3_domain/repositories/garden_plant_event_repository.h"
#include "app/3_domain/repositories/garden_plant_group_repository.h"
#include "app/3_domain/repositories/garden_repository.h"
#include "app/3_domain/repositories/note_repository.h"
#include "app/3_domain/repositories/plant_repository.h"
#include "app/3_domain/repositories/user_repository.h"
#include "platform/prefs/data_folder.h"
#include "app/4_infrastructure/datasources/note_photo_local_data_source.h"
#include "app/4_infrastructure/repositories/garden_public_face_repositories.h"
#include "platform/backend/backend_client.h"

// Gardens app state: the garden state holder, the contest store, public statistics, walking
// times, the app intents.
#include "app/1_presentation/routes/router_intent_navigator.h"
#include "app/1_presentation/routes/router_provider.h"
#include "app/2_application/garden/public_garden_stats_publisher.h"
#include "app/2_application/garden_bloc/garden_bloc.h"
#include "app/4_infrastructure/repositories/design_contest_repository_impl.h"
// App state: the home and garden roadmaps, garden photos, plant events and groups, activities.
#include "app/2_application/garden_photo_manager/garden_photo_manager_cubit.h"
#include "app/2_application/garden_plant_events/garden_plant_event_cubit.h"
#include "app/2_application/garden_plant_events/garden_plant_group_cubit.h"
#include "app/2_application/garden_roadmap/garden_roadmap_cubit.h"
#include "app/2_application/home_roadmap/home_roadmap_cubit.h"
#include "app/4_infrastructure/services/activity_service.h"
#include "app/2_application/core/achievements_badge_bump.h"

// Bed planner state.
#include "app/2_application/bed_planner/bed_planner_cubit.h"
// Notes, the pruning coach, the plant of the day and task reminders.
#include "app/2_application/day_plant/day_plant_cubit.h"
#include "app/2_application/notes/note_bloc.h"
#include "app/services/note_photo_upload_service.h"
#include "app/services/notification_service.h"
#include "platform/notify/desktop_notifier.h"
#include "platform/notify/local_notifications.h"

namespace grv {

namespace {

// The garden holder cancels a note task's reminders before it removes what the task belongs to.
class NotificationReminderCanceller final : public TaskReminderCanceller {
 public:
  explicit NotificationReminderCanceller(std::shared_ptr<NotificationService> notifications)
      : notifications_(std::move(notifications)) {}
  Task<void> cancelTaskReminders(std::string taskId) override {
    return notifications_->cancelTaskReminders(std::move(taskId));
  }

 private:
  std::shared_ptr<NotificationService> notifications_;
};

}  // namespace

// The authentication state holder's garden reset: a garden state holder of its own (made at the
// first reset, so that a start without sign-out opens no garden store) and the pages' last list.
std::function<void()> authBlocGardenReset(ServiceLocator* locator) {
  auto own = std::make_shared<std::shared_ptr<GardenBloc>>();
  return [locator, own] {
    LastGardenList::forget();
    if (!*own && locator->isRegistered<GardenBloc>()) *own = locator->get<GardenBloc>();
    if (*own && !(*own)->isClosed()) (*own)->add(ResetGardensEvent{});
  };
}

void registerGardenState(ServiceLocator& locator) {
  ServiceLocator* self = &locator;
  // Gardens app state: the garden state holder (a new one per request), the contest store, the
  // public statistics publisher, and the app intents over the view tree's garden.
  locator.registerLazySingleton<DesignContestRepository>(
      [self] { return std::make_shared<DesignContestRepositoryImpl>(self->get<BackendClient>()); });
  locator.registerFactory<GardenBloc>([self] {
    GardenBlocServices services;
    services.locator = self;
    services.users = self->get<UserCubit>();
    services.contests = self->get<DesignContestRepository>();
    services.reportRoadmapTask = [self](const std::string& task) {
      if (auto known = RoadmapTaskX::fromId(task)) reportRoadmapTask(*known, *self);
    };
    // The notification service's task reminders.
    std::shared_ptr<TaskReminderCanceller> reminders;
    if (self->isRegistered<TaskReminderCanceller>()) reminders = self->get<TaskReminderCanceller>();
    return std::make_shared<GardenBloc>(self->get<GardenRepository>(), self->get<PlantRepository>(),
                                        self->get<NoteRepository>(), std::move(reminders), std::move(services));
  });
  locator.registerLazySingleton<PublicGardenStatsPublisher>(
      [self] { return std::make_shared<PublicGardenStatsPublisher>(self->get<PublicGardenStatsRepository>()); });
  locator.registerLazySingleton<AppIntentRegistry>([self] {
    auto registry = std::make_shared<AppIntentRegistry>();
    auto navigator = std::make_shared<RouterIntentNavigator>([]() -> Router& { return appRouter(); });
    auto garden = self->get<ActiveGardenBlocHolder>();
    registry->registerAll({std::make_shared<OpenProfileIntent>(navigator), std::make_shared<ShowAchievementsIntent>(navigator),
                           std::make_shared<AddDemoPlantsIntent>(garden, self->get<PlantRepository>()),
                           std::make_shared<RemoveDemoPlantsIntent>(garden)});
    return registry;
  });

  // App state, roadmaps and garden pages: the activity reports, the home roadmap (one for the
  // process, also the accounts' HomeRoadmapReset), and per page the garden roadmap, the plant
  // events and groups and the photo manager (made for one garden).
  locator.registerLazySingleton<ActivityService>([self] { return std::make_shared<ActivityService>(self->get<BackendClient>()); });
  locator.registerLazySingleton<HomeRoadmapCubit>([self] { return std::make_shared<HomeRoadmapCubit>(self->get<UserRepository>()); });
  locator.registerLazySingleton<HomeRoadmapReset>([self] { return self->get<HomeRoadmapCubit>(); });
  locator.registerFactory<GardenRoadmapCubit>([self] { return std::make_shared<GardenRoadmapCubit>(self->get<GardenRepository>()); });
  locator.registerFactory<GardenPlantEventCubit>(
      [self] { return std::make_shared<GardenPlantEventCubit>(self->get<GardenPlantEventRepository>()); });
  locator.registerFactory<GardenPlantGroupCubit>(
      [self] { return std::make_shared<GardenPlantGroupCubit>(self->get<GardenPlantGroupRepository>()); });
  // The newest area summary of each garden (written by the garden page, read by the others).
  locator.registerLazySingleton<GardenAreaCache>([] { return std::make_shared<GardenAreaCache>(); });
  locator.registerFactoryParam<GardenPhotoManagerCubit, Garden>([self](Garden garden) {
    return std::make_shared<GardenPhotoManagerCubit>(std::move(garden), self->get<GardenPhotoRepository>());
  });
  // Bed planner: each screen (bed page, beds overview, garden map) makes its own for its garden.
  locator.registerFactoryParam<BedPlannerCubit, BedPlannerCubit::Target>([self](BedPlannerCubit::Target target) {
    return std::make_shared<BedPlannerCubit>(std::move(target.garden), target.gardenId, self->get<PlantRepository>(),
                                             self->get<BedPlannerStore>());
  });
  // Notes (a new notes holder per request: the root view holds the view tree's one), the plant of
  // the day and task reminders (the reminders' schedule outlasts the program).
  // Reminders belong to the signed-in user: none is scheduled while nobody is.
  NotificationService::SignedInUser remindersUser = [self] {
    return self->isRegistered<CurrentUserId>() ? self->get<CurrentUserId>()->currentUserId() : std::string();
  };
  locator.registerSingleton(std::make_shared<NotificationService>(
      notify::LocalNotifications::create(appDataFolder() / notify::LocalNotifications::kScheduleFileName,
                                         notify::systemDesktopNotifier("Grovanthel")),
      scheduler(), std::move(remindersUser)));
  locator.registerLazySingleton<NotePhotoUploadService>(
      [self] { return std::make_shared<NotePhotoUploadService>(self->get<BackendClient>()); });
  locator.registerFactory<NoteBloc>([self] {
    NoteBloc::Dependencies deps;
    deps.notes = self->get<NoteRepository>();
    deps.notifications = self->get<NotificationService>();
    deps.photoUploads = self->get<NotePhotoUploadService>();
    deps.backend = self->get<BackendClient>();
    deps.localPhotos = self->get<NotePhotoLocalDataSource>();
    return std::make_shared<NoteBloc>(std::move(deps));
  });
  locator.registerLazySingleton<DayPlantCubit>(
      [self] { return std::make_shared<DayPlantCubit>(self->get<DayPlantsRepository>()); });
  locator.registerLazySingleton<TaskReminderCanceller>(
      [self] { return std::make_shared<NotificationReminderCanceller>(self->get<NotificationService>()); });
}

}  // namespace grv
