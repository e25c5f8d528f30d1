// build: compile alone
#include "app/injection.h"
#include "app/injection_parts.h"
#include "app/services/notification_service.h"

#include "app/1_presentation/onboarding/spotlight_overlay.h"
#include "app/2_application/badge/badge_cubit.h"
#include "app/2_application/app_controller/connectivity_cubit/connectivity_cubit.h"
#include "app/2_application/auth/auth_bloc.h"
#include "app/2_application/auth/signupform_bloc.h"
#include "app/2_application/garden/active_garden_bloc_holder.h"
#include "app/2_application/onboarding_cubit/onboarding_cubit.h"
#include "app/2_application/user/players_cubit.h"
#include "app/2_application/user/user_cache_cubit.h"
#include "app/2_application/user/user_cubit.h"
#include "app/3_domain/intents/app_intent_registry.h"
#include "app/3_domain/usecases/get_plant_by_id.h"
#include "app/3_domain/usecases/get_plant_by_latin_name.h"
#include "app/4_infrastructure/repositories/auth_repository_supabase_impl.h"
#include "app/4_infrastructure/repositories/blocked_users_helper.h"
#include "app/4_infrastructure/repositories/referral_repository_supabase_impl.h"
#include "app/4_infrastructure/repositories/user_repository_supabase_impl.h"
#include "app/services/guest_session_keeper.h"
#include "app/services/pending_referral_service.h"
#include "app/4_infrastructure/daos/garden_dao.h"
#include "app/4_infrastructure/daos/garden_plant_events_dao.h"
#include "app/4_infrastructure/daos/group_dao.h"
#include "app/4_infrastructure/daos/local_drift_database.h"
#include "app/4_infrastructure/datasources/client_local_data_source.h"
#include "app/4_infrastructure/datasources/note_local_data_source.h"
#include "app/4_infrastructure/datasources/note_photo_local_data_source.h"
#include "app/4_infrastructure/repositories/favorite_plants_repository_impl.h"
// Reviews, ratings, plant data reports and nursery offers.
#include "app/4_infrastructure/datasources/shop_product_remote_data_source.h"
#include "app/4_infrastructure/repositories/plant_report_repository_supabase_impl.h"
#include "app/4_infrastructure/repositories/review_repository_impl.h"
#include "app/4_infrastructure/repositories/shop_product_repository_supabase_impl.h"
#include "app/4_infrastructure/repositories/garden_multisource_repository_impl.h"
#include "app/4_infrastructure/datasources/persistent_plant_image_cache.h"
#include "app/4_infrastructure/repositories/outbox_replayer.h"
#include "app/4_infrastructure/repositories/plant_multisource_repository_impl.h"
#include "app/4_infrastructure/repositories/plant_repository_local_impl.h"
#include "app/4_infrastructure/repositories/plant_repository_supabase_impl.h"
#include "app/4_infrastructure/repositories/outbox_repository.h"
#include "app/services/connectivity_service.h"
// Plant varieties, translations, assistant services and identification.
#include "app/4_infrastructure/datasources/content_translation_remote_data_source.h"
#include "app/4_infrastructure/datasources/plant_variety_remote_data_source.h"
#include "app/4_infrastructure/repositories/content_translation_repository_impl.h"
#include "app/4_infrastructure/repositories/plant_identification_repository_impl.h"
#include "app/4_infrastructure/repositories/plant_variety_repository_impl.h"
#include "app/4_infrastructure/services/plant_assistant_services.h"
#include "app/services/platform_connectivity.h"
#include "app/utils/language_service.h"
#include "app/core/app_preferences.h"
#include "app/core/app_secrets.h"
#include "app/core/grovanthel_binding.h"
#include "app/1_presentation/core/app_theme.h"
#include "app/utils/analytics_helper.h"
// Garden content: beds, map drafts, the demo garden, animals.
#include "app/4_infrastructure/repositories/animal_repository_supabase_impl.h"
#include "app/4_infrastructure/repositories/bed_planner_repository_impl.h"
#include "app/4_infrastructure/repositories/demo_garden_repository_impl.h"
#include "app/4_infrastructure/repositories/map_draft_repository_supabase_impl.h"
#include "app/4_infrastructure/repositories/app_feedback_repository_impl.h"
#include "app/4_infrastructure/repositories/message_repository_impl.h"
#include "platform/http/http_client.h"
#include "platform/log/logger.h"
#include "platform/prefs/data_folder.h"
// garden content: notes
#include "app/4_infrastructure/datasources/note_supabase_data_source.h"
#include "app/4_infrastructure/repositories/note_multisource_repository_impl.h"
// garden content: plant of the day and the public side of gardens
#include "app/4_infrastructure/datasources/map_snapshot_store.h"
#include "app/4_infrastructure/repositories/day_plants_multisource_repository_impl.h"
#include "app/4_infrastructure/repositories/day_plants_repositories.h"
#include "app/4_infrastructure/repositories/garden_backend_services.h"
#include "app/4_infrastructure/repositories/garden_public_face_repositories.h"
#include "app/4_infrastructure/repositories/public_garden_repository_impl.h"
#include "app/4_infrastructure/repositories/recent_garden_events_repository.h"
// Garden content: client register, photos, plant events and groups.
#include "app/4_infrastructure/datasources/supabase_client_remote.h"
#include "app/4_infrastructure/repositories/client_repository_impl.h"
#include "app/4_infrastructure/repositories/garden_plant_event_repository_impl.h"
#include "app/4_infrastructure/services/offline_prepare_service.h"
#include "app/4_infrastructure/repositories/garden_plant_group_repository_impl.h"
#include "app/4_infrastructure/daos/garden_layer_dao_local.h"
#include "app/4_infrastructure/datasources/photo_storage_service.h"
#include "app/4_infrastructure/repositories/garden_photo_repository_impl.h"
#include "app/4_infrastructure/repositories/garden_photo_sources.h"

namespace grv {

namespace {

// The local database is made on first use, in the data folder; the one-time reset of very old
// files runs right before, on the same folder, so it never deletes a file that is open.
std::shared_ptr<db::LocalDriftDatabase> openLocalDatabase() {
  const std::filesystem::path folder = appDataFolder();
  db::PreferencesIntAdapter marker(*appPreferences());
  if (auto reset = db::resetDriftDbIfNeeded(marker, folder); !reset)
    logger().error("The start-up check of the local database failed", reset.error());
  db::LocalDriftDatabase::Options options;
  options.documentsDir = folder;
  options.scheduler = &scheduler();
  auto database = std::make_shared<db::LocalDriftDatabase>(std::move(options));
  // Signing out keeps the generic records and the garden plants that a queued write still has to
  // send.
  database->setUserDataClearStep("client_records", OutboxRepository::clearClientRecordsNotQueued);
  database->setUserDataClearStep("garden_plants", db::clearGardenPlantsNotQueued);
  return database;
}

Task<void> beforeExit(ServiceLocator* locator) {
  co_await closeLocalDatabaseIfCreated(locator);
  co_await saveLocalStores();
  // A reminder changed just before quitting is in the schedule file too.
  if (locator->isRegistered<NotificationService>()) co_await locator->get<NotificationService>()->flush();
}

}  // namespace

void registerServices(ServiceLocator& locator) {
  // Eager objects, in this order.
  locator.registerSingleton(std::make_shared<ScaffoldMessengerKey>());
  locator.registerSingleton(std::make_shared<ui::Theme>(AppThemes::lightTheme()), kLightTheme);
  locator.registerSingleton(std::make_shared<ui::Theme>(AppThemes::darkTheme()), kDarkTheme);

  // Clients and the local database.
  locator.registerLazySingleton<BackendClient>([] { return supabaseClient(); });
  locator.registerLazySingleton<SecretStore>([] { return appSecretStore(); });
  locator.registerLazySingleton<HttpClient>([] { return std::make_shared<HttpClient>(); });
  locator.registerLazySingleton<db::LocalDriftDatabase>(openLocalDatabase);

  ServiceLocator* self = &locator;
  // Accounts: the sign-in repository, the account rows, referrals, the guest session snapshot.
  locator.registerLazySingleton<AuthRepository>([] { return AuthRepositorySupabaseImpl::create(supabaseClient()); });
  locator.registerLazySingleton<UserRepository>(
      [] { return std::make_shared<UserRepositorySupabaseImpl>(supabaseClient(), appPreferences()); });
  locator.registerLazySingleton<ReferralRepository>(
      [] { return std::make_shared<ReferralRepositorySupabaseImpl>(supabaseClient()); });
  locator.registerLazySingleton<AppFeedbackRepository>(
      [] { return std::make_shared<AppFeedbackRepositoryImpl>(supabaseClient()); });
  locator.registerLazySingleton<MessageRepository>(
      [] { return std::make_shared<MessageRepositoryImpl>(supabaseClient()); });
  locator.registerLazySingleton<PendingReferralService>([] { return std::make_shared<PendingReferralService>(); });
  locator.registerFactory<BlockedUsersHelper>([] { return std::make_shared<BlockedUsersHelper>(supabaseClient()); });
  locator.registerLazySingleton<GuestSessionKeeper>(
      [self] { return std::make_shared<GuestSessionKeeper>(supabase().auth(), self->get<SecretStore>()); });

  // Who is signed in: the current user (its id is what the data layer reads), other users' records,
  // the players list.
  locator.registerLazySingleton<UserCubit>([self] {
    UserCubit::Options options;
    options.locator = self;
    if (self->isRegistered<ConnectivityService>()) options.reconnects = self->get<ConnectivityService>()->onReconnect();
    return std::make_shared<UserCubit>(self->get<AuthRepository>(), self->get<UserRepository>(), std::move(options));
  });
  locator.registerLazySingleton<CurrentUserId>([self] { return self->get<UserCubit>(); });
  // The in-app badge counts: one for the process, made now, never closed.
  locator.registerSingleton(std::make_shared<BadgeCubit>(supabaseClient()));
  locator.registerLazySingleton<UserCacheCubit>([self] { return std::make_shared<UserCacheCubit>(self->get<UserRepository>()); });
  locator.registerFactory<PlayersCubit>([self] {
    return std::make_shared<PlayersCubit>(self->get<UserRepository>(), self->get<BlockedUsersHelper>());
  });

  // The authentication state (one per request; the app entry makes the app's one) and the sign-up
  // form. The garden state holder joins the reset through the hook once it exists.
  locator.registerFactory<AuthBloc>([self] {
    AuthBlocServices services;
    services.locator = self;
    services.guestSessions = self->get<GuestSessionKeeper>();
    return std::make_shared<AuthBloc>(self->get<AuthRepository>(), self->get<db::LocalDriftDatabase>(),
                                      authBlocGardenReset(self), self->get<UserCubit>(), std::move(services));
  });
  locator.registerFactory<SignupformBloc>([self] { return std::make_shared<SignupformBloc>(self->get<AuthRepository>()); });

  // The tour, its targets on screen and the garden holder the demo-plant intents act on.
  locator.registerLazySingleton<ActiveGardenBlocHolder>([] { return std::make_shared<ActiveGardenBlocHolder>(); });
  locator.registerLazySingleton<OnboardingTargetRegistry>([] { return std::make_shared<OnboardingTargetRegistry>(); });
  locator.registerLazySingleton<OnboardingCubit>([self] {
    auto intents = self->isRegistered<AppIntentRegistry>() ? self->get<AppIntentRegistry>()
                                                           : std::make_shared<AppIntentRegistry>();
    return std::make_shared<OnboardingCubit>(std::move(intents), self->get<UserCubit>(), self->get<UserRepository>());
  });
  locator.registerLazySingleton<LanguageService>([] { return std::make_shared<LanguageService>(); });

  // Connectivity: the probe of the backend, and the interface's view of it.
  locator.registerLazySingleton<PlatformConnectivity>([] { return systemPlatformConnectivity(); });
  locator.registerLazySingleton<ConnectivityService>(
      [self] { return ConnectivityService::create(supabaseClient(), self->get<PlatformConnectivity>()); });
  locator.registerLazySingleton<ConnectivityCubit>([self] {
    return std::make_shared<ConnectivityCubit>(self->get<PlatformConnectivity>(), self->get<ConnectivityService>());
  });
  locator.registerLazySingleton<ConnectivityStatus>([self] { return self->get<ConnectivityCubit>(); });

  // The outbox of offline writes and its replayer.
  // Rows of earlier versions recorded no user: they belong to whoever was signed in at the start.
  locator.registerLazySingleton<OutboxRepository>([self] {
    OutboxRepository::OwnerAtStart ownerAtStart = []() -> Task<std::optional<std::string>> {
      if (!hasSupabaseClient()) co_return std::nullopt;
      std::shared_ptr<BackendClient> client = supabaseClient();
      // The start-up's restore of the kept session (moved in from an earlier build's file first)
      // is what reads the store first: its announcement comes before anyone can sign in.
      Stream<AuthState> changes = client->auth().authStateChanges();
      (void)co_await changes.first();
      co_return co_await client->auth().storedSessionUserAtStart();
    };
    return std::make_shared<OutboxRepository>(self->get<db::LocalDriftDatabase>(), self->get<CurrentUserId>(), nullptr,
                                              std::move(ownerAtStart));
  });
  locator.registerLazySingleton<OutboxReplayer>([self] {
    return std::make_shared<OutboxReplayer>(self->get<ConnectivityService>(), self, self->get<OutboxRepository>());
  });

  // The garden repository, under its interface and its own type: one object, made at the first
  // lookup (it starts its listeners then, and a sync when a session is there).
  locator.registerLazySingleton<GardenMultisourceRepositoryImpl>([self] {
    GardenMultisourceRepositoryImpl::Options options;
    options.locator = self;
    return GardenMultisourceRepositoryImpl::create(self->get<db::LocalDriftDatabase>(), supabaseClient(),
                                                   self->get<CurrentUserId>(), std::move(options));
  });
  locator.registerLazySingleton<GardenRepository>([self] { return self->get<GardenMultisourceRepositoryImpl>(); });
  // The local stores of notes, note photos, generic records, plant groups and plant events, each
  // over the one local database.
  locator.registerLazySingleton<NoteLocalDataSource>([self] {
    return std::make_shared<NoteLocalDataSource>(self->get<db::LocalDriftDatabase>(), self->get<CurrentUserId>());
  });
  locator.registerLazySingleton<NotePhotoLocalDataSource>([self] {
    return std::make_shared<NotePhotoLocalDataSource>(self->get<db::LocalDriftDatabase>(), self->get<CurrentUserId>());
  });
  locator.registerLazySingleton<ClientLocalDataSource>(
      [self] { return std::make_shared<ClientLocalDataSource>(self->get<db::LocalDriftDatabase>()); });
  locator.registerLazySingleton<GroupDao>([self] { return std::make_shared<GroupDao>(self->get<db::LocalDriftDatabase>()); });
  locator.registerLazySingleton<GardenPlantEventsDao>(
      [self] { return std::make_shared<GardenPlantEventsDao>(self->get<db::LocalDriftDatabase>()); });

  registerPlantCatalogue(locator);
  // Plant pictures kept on disk ("plant_images" in the data folder), downloaded by the HTTP client.
  locator.registerLazySingleton<PersistentPlantImageCache>([self] {
    return std::make_shared<PersistentPlantImageCache>(PersistentPlantImageCache::defaultRoot(), self->get<HttpClient>());
  });
  registerPlantBackendServices(locator);

  // Garden content, public side: plant of the day, garden models, roadmap rewards, visions,
  // public gardens, their events, statistics, likes and shares.
  locator.registerLazySingleton<DayPlantsRepository>([self] {
    auto plants = self->get<PlantRepository>();
    return std::make_shared<DayPlantsMultisourceRepositoryImpl>(std::make_shared<DayPlantsRepositoryLocalImpl>(plants),
                                                                std::make_shared<DayPlantsRepositorySupabaseImpl>(supabaseClient(), plants));
  });
  locator.registerLazySingleton<GardenModelStorageService>([] { return std::make_shared<GardenModelStorageService>(supabaseClient()); });
  locator.registerLazySingleton<GardenRoadmapRewardService>([] { return std::make_shared<GardenRoadmapRewardService>(supabaseClient()); });
  locator.registerLazySingleton<GardenVisionRepository>([] { return std::make_shared<GardenVisionRepositoryImpl>(supabaseClient()); });
  locator.registerLazySingleton<PublicGardenRepositoryImpl>([] { return std::make_shared<PublicGardenRepositoryImpl>(supabaseClient()); });
  locator.registerLazySingleton<RecentGardenEventsRepository>(
      [] { return std::make_shared<RecentGardenEventsRepository>(supabaseClient()); });
  locator.registerLazySingleton<PublicGardenStatsRepository>(
      [] { return std::make_shared<PublicGardenStatsRepositoryImpl>(supabaseClient()); });
  locator.registerLazySingleton<GardenLikeRepository>([] { return std::make_shared<GardenLikeRepositorySupabaseImpl>(supabaseClient()); });
  locator.registerLazySingleton<GardenShareRepository>(
      [] { return std::make_shared<GardenShareRepositorySupabaseImpl>(supabaseClient()); });
  locator.registerLazySingleton<GardenSnapshotStore>([] { return std::make_shared<MapSnapshotStore>(); });

  // Garden content: the client register (also the outbox's replay of its queued writes).
  locator.registerLazySingleton<ClientRepositoryImpl>([self] {
    ClientRepositoryImpl::Options options;
    options.locator = self;
    return std::make_shared<ClientRepositoryImpl>(self->get<ClientLocalDataSource>(),
                                                  std::make_shared<SupabaseClientRemote>(supabaseClient()),
                                                  supabaseClient(), options);
  });
  locator.registerLazySingleton<ClientRepository>([self] { return self->get<ClientRepositoryImpl>(); });
  locator.registerLazySingleton<ClientRecordReplay>([self] { return self->get<ClientRepositoryImpl>(); });
  // Plant events and groups: local first, mirrored to the backend.
  locator.registerLazySingleton<GardenPlantEventRepository>(
      [self] { return std::make_shared<GardenPlantEventRepositoryImpl>(self->get<GardenPlantEventsDao>(), supabaseClient()); });
  locator.registerLazySingleton<GardenPlantGroupRepository>([self] {
    return std::make_shared<GardenPlantGroupRepositoryImpl>(self->get<GroupDao>(), supabaseClient(),
                                                            self->get<db::LocalDriftDatabase>());
  });
  // Garden photos: kept originals in the data folder, the photo manager's repository with the
  // notes' backend access, the note repository (a snapshot's note) and the map snapshots.
  locator.registerLazySingleton<PhotoStorageService>([] { return std::make_shared<PhotoStorageService>(appDataFolder()); });
  // Offline copies of a garden's note photos: a new service for each preparation dialog.
  locator.registerFactory<OfflinePrepareService>([self] {
    return std::make_shared<OfflinePrepareService>(self->get<NotePhotoLocalDataSource>(), self->get<BackendClient>(),
                                                   self->get<HttpClient>(), appDataFolder());
  });
  locator.registerLazySingleton<GardenPhotoNoteBackend>(
      [self] { return std::make_shared<NoteGardenPhotoBackend>(self->get<NoteSupabaseDataSource>()); });
  locator.registerLazySingleton<GardenPhotoSnapshots>(
      [self] { return std::make_shared<SnapshotStoreGardenPhotos>(self->get<GardenSnapshotStore>()); });
  locator.registerLazySingleton<GardenPhotoRepository>([self] {
    GardenPhotoRepositoryImpl::Sources sources;
    sources.photos = self->get<NotePhotoLocalDataSource>();
    if (self->isRegistered<GardenPhotoNoteBackend>()) sources.notes = self->get<GardenPhotoNoteBackend>();
    if (self->isRegistered<GardenPhotoSnapshots>()) sources.snapshots = self->get<GardenPhotoSnapshots>();
    if (self->isRegistered<NoteRepository>()) sources.noteRepository = self->get<NoteRepository>();
    sources.storage = self->get<PhotoStorageService>();
    sources.layers = std::make_shared<GardenLayerDaoLocal>(self->get<db::LocalDriftDatabase>());
    sources.database = self->get<db::LocalDriftDatabase>();
    sources.backend = supabaseClient();
    sources.locator = self;
    return std::make_shared<GardenPhotoRepositoryImpl>(std::move(sources));
  });

  // Garden content: beds (the store, also the outbox's bed replay target), map drafts, the demo
  // garden, animals.
  locator.registerLazySingleton<BedPlannerRepositoryImpl>([self] {
    return std::make_shared<BedPlannerRepositoryImpl>(self->get<BackendClient>(), self->get<db::LocalDriftDatabase>(),
                                                      self->get<OutboxRepository>(), appPreferences());
  });
  locator.registerLazySingleton<BedPlannerStore>([self] { return self->get<BedPlannerRepositoryImpl>(); });
  locator.registerLazySingleton<BedPlannerRepository>([self] { return self->get<BedPlannerRepositoryImpl>(); });
  locator.registerLazySingleton<MapDraftRepository>([self] {
    return std::make_shared<MapDraftRepositorySupabaseImpl>(self->get<BackendClient>(), self->get<PlantRepository>(),
                                                            self->get<GardenRepository>());
  });
  locator.registerLazySingleton<DemoGardenRepository>([self] {
    return std::make_shared<DemoGardenRepositoryImpl>(self->get<BackendClient>(), self->get<LanguageService>());
  });
  locator.registerLazySingleton<AnimalRepository>([self] {
    return std::make_shared<AnimalRepositorySupabaseImpl>(self->get<BackendClient>(), self->get<LanguageService>());
  });
  locator.registerLazySingleton<GardenAnimalRepository>(
      [self] { return std::make_shared<GardenAnimalRepositorySupabaseImpl>(self->get<BackendClient>()); });

  registerGardenState(locator);
  registerPlantState(locator);
  registerCommentState(locator);

  GrovanthelBinding::setBeforeExitCallback([self] { return beforeExit(self); });
}

Task<void> init(ServiceLocator* locator) {
  registerServices(*locator);
  co_return;
}

Task<void> closeLocalDatabaseIfCreated(ServiceLocator* locator) {
  if (!locator->isLazySingletonCreated<db::LocalDriftDatabase>()) co_return;
  logger().debug("Closing the local database");
  locator->get<db::LocalDriftDatabase>()->close();
  co_return;
}

Task<void> saveLocalStores() {
  if (auto helper = AnalyticsHelper::instance()) co_await helper->persist();
  co_await flushAppPreferences();
}

}  // namespace grv
