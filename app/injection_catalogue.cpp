// The plant catalogue's registrations and its sync at sign-in (part of registerServices).
// build: compile alone
#include "app/injection.h"
#include "app/injection_parts.h"
#include "app/services/notification_service.h"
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
#include "app/4_infrastructure/daos/garden_plant_events_dao.h"
#include "app/4_infrastructure/daos/group_dao.h"
#include "app/4_infrastructure/daos/local_drift_database.h"
#include "app/4_infrastructure/datasources/client_local_data_source.h"
#include "app/4_infrastructure/datasources/note_local_data_source.h"
#include "app/4_infrastructure/datasources/note_photo_local_data_source.h"
#include "app/4_infrastructure/repositories/favorite_plants_repository_impl.h"
#include "app/4_infrastructure/datasources/shop_product_remote_data_source.h"
#include "app/4_infrastructure/repositories/plant_report_repository_supabase_impl.h"
#include "app/4_infrastructure/repositories/review_repository_impl.h"
// Reports and blocks of user content, and the review state.
#include "app/2_application/report/report_bloc.h"
#include "app/2_application/review/review_bloc.h"
#include "app/4_infrastructure/datasources/user_block_supabase_data_source.h"
#include "app/4_infrastructure/datasources/user_content_report_remote_data_source.h"
#include "app/4_infrastructure/repositories/user_content_report_repository_supabase_impl.h"
#include "app/4_infrastructure/repositories/shop_product_repository_supabase_impl.h"
#include "app/4_infrastructure/repositories/garden_multisource_repository_impl.h"
#include "app/4_infrastructure/datasources/persistent_plant_image_cache.h"
#include "app/4_infrastructure/repositories/outbox_replayer.h"
#include "app/4_infrastructure/repositories/plant_multisource_repository_impl.h"
#include "app/4_infrastructure/repositories/plant_repository_local_impl.h"
#include "app/4_infrastructure/repositories/plant_repository_supabase_impl.h"
#include "app/4_infrastructure/repositories/outbox_repository.h"
#include "app/services/connectivity_service.h"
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
#include "app/4_infrastructure/repositories/animal_repository_supabase_impl.h"
#include "app/4_infrastructure/repositories/bed_planner_repository_impl.h"
#include "app/4_infrastructure/repositories/demo_garden_repository_impl.h"
#include "app/4_infrastructure/repositories/map_draft_repository_supabase_impl.h"
#include "platform/http/http_client.h"
#include "platform/log/logger.h"
#include "platform/prefs/data_folder.h"
#include "app/4_infrastructure/datasources/note_supabase_data_source.h"
#include "app/4_infrastructure/repositories/note_multisource_repository_impl.h"
#include "app/4_infrastructure/datasources/map_snapshot_store.h"
#include "app/4_infrastructure/repositories/day_plants_multisource_repository_impl.h"
#include "app/4_infrastructure/repositories/day_plants_repositories.h"
#include "app/4_infrastructure/repositories/garden_backend_services.h"
#include "app/4_infrastructure/repositories/garden_public_face_repositories.h"
#include "app/4_infrastructure/repositories/public_garden_repository_impl.h"
#include "app/4_infrastructure/repositories/recent_garden_events_repository.h"
#include "app/4_infrastructure/datasources/supabase_client_remote.h"
#include "app/4_infrastructure/repositories/client_repository_impl.h"
#include "app/4_infrastructure/repositories/garden_plant_event_repository_impl.h"
#include "app/4_infrastructure/repositories/garden_plant_group_repository_impl.h"
#include "app/4_infrastructure/daos/garden_layer_dao_local.h"
#include "app/4_infrastructure/datasources/photo_storage_service.h"
#include "app/4_infrastructure/repositories/garden_photo_repository_impl.h"
#include "app/4_infrastructure/repositories/garden_photo_sources.h"

namespace grv {

void registerPlantBackendServices(ServiceLocator& locator) {
  ServiceLocator* self = &locator;
  locator.registerLazySingleton<ContentTranslationRemoteDataSource>(
      [self] { return std::make_shared<ContentTranslationRemoteDataSource>(self->get<BackendClient>()); });
  locator.registerLazySingleton<ContentTranslationRepository>([self] {
    return std::make_shared<ContentTranslationRepositoryImpl>(self->get<ContentTranslationRemoteDataSource>());
  });
  locator.registerLazySingleton<PlantVarietyRemoteDataSource>(
      [self] { return std::make_shared<PlantVarietyRemoteDataSource>(self->get<BackendClient>()); });
  locator.registerLazySingleton<PlantVarietyRepository>(
      [self] { return std::make_shared<PlantVarietyRepositoryImpl>(self->get<PlantVarietyRemoteDataSource>()); });
  locator.registerLazySingleton<SupabasePlantNETApi>(
      [self] { return std::make_shared<SupabasePlantNETApi>(self->get<BackendClient>()); });
  locator.registerLazySingleton<PlantIdentificationRepository>([self] {
    return std::make_shared<PlantIdentificationRepositoryImpl>(self->get<SupabasePlantNETApi>(),
                                                               self->get<ConnectivityStatus>());
  });
  locator.registerLazySingleton<AiPlantSearchService>(
      [self] { return std::make_shared<AiPlantSearchService>(self->get<BackendClient>()); });
  locator.registerLazySingleton<PlantQuestionService>(
      [self] { return std::make_shared<PlantQuestionService>(self->get<BackendClient>()); });
  locator.registerLazySingleton<PlantAIFetcher>(
      [self] { return std::make_shared<PlantResolverFetcher>(self->get<BackendClient>()); });
  locator.registerLazySingleton<PlantAIRepository>(
      [self] { return std::make_shared<PlantAIRepository>(self->get<PlantAIFetcher>(), PlantAIMapper::mapToPlant); });
}

void registerPlantCatalogue(ServiceLocator& locator) {
  ServiceLocator* self = &locator;
  // The catalogue: the device's copy, the backend's, and the one repository that combines them.
  locator.registerLazySingleton<PlantRepositoryLocalImpl>(
      [self] { return std::make_shared<PlantRepositoryLocalImpl>(self->get<db::LocalDriftDatabase>()); });
  locator.registerLazySingleton<PlantRepositorySupabaseImpl>([self] {
    return std::make_shared<PlantRepositorySupabaseImpl>(self->get<BackendClient>(), self->get<LanguageService>());
  });
  locator.registerLazySingleton<PlantCacheMarks>([] { return std::make_shared<PlantCacheMarks>(appPreferences()); });
  locator.registerLazySingleton<PlantRepository>([self] {
    PlantMultisourceRepositoryImpl::Sources sources;
    sources.local = self->get<PlantRepositoryLocalImpl>();
    sources.remote = self->get<PlantRepositorySupabaseImpl>();
    sources.connectivity = self->get<ConnectivityStatus>();
    sources.language = self->get<LanguageService>();
    sources.marks = self->get<PlantCacheMarks>();
    // The session's user, as the backend client knows it.
    sources.sessionUserId = [client = self->get<BackendClient>()] {
      const auto user = client->auth().currentUser();
      return user ? user->id : std::string();
    };
    auto remote = sources.remote;
    return PlantMultisourceRepository::create<PlantMultisourceRepositoryImpl>(*remote, std::move(sources));
  });
  // The plant look-ups of the use cases, over the same repository.
  locator.registerLazySingleton<GetPlantById>(
      [self] { return std::make_shared<GetPlantByIdImpl>(self->get<PlantRepository>()); });
  locator.registerLazySingleton<GetPlantByLatinName>(
      [self] { return std::make_shared<GetPlantByLatinNameImpl>(self->get<PlantRepository>()); });
  // Made once the backend client exists (supabaseClient() refuses before).
  locator.registerLazySingleton<PlantExtendedRepository>(
      [] { return std::make_shared<PlantExtendedRepositorySupabaseImpl>(supabaseClient()); });

  // Favourites follow the signed-in user and the connection.
  locator.registerLazySingleton<FavoritePlantsRepository>([self] {
    FavoritePlantsMultisourceRepositoryImpl::Sources sources;
    sources.local = std::make_shared<FavoritePlantsRepositoryLocalImpl>(self->get<db::LocalDriftDatabase>(),
                                                                         self->get<CurrentUserId>());
    sources.remote =
        std::make_shared<FavoritePlantsRepositorySupabaseImpl>(self->get<BackendClient>(), self->get<CurrentUserId>());
    sources.connectivity = self->get<ConnectivityStatus>();
    sources.internetAccessChanges =
        self->get<ConnectivityCubit>()->stream().map([](const ConnectivityState& s) { return s.hasInternetAccess; });
    sources.user = self->get<CurrentUserId>();
    sources.userChanges = self->get<UserCubit>()->stream().map([](const UserState& s) { return s.id; });
    return FavoritePlantsMultisourceRepositoryImpl::create(std::move(sources));
  });

  // Reviews and ratings, plant data reports and nursery offers: backend access only, no state.
  locator.registerLazySingleton<ReviewRepository>(
      [self] { return std::make_shared<ReviewRepositoryImpl>(self->get<BackendClient>()); });
  locator.registerLazySingleton<PlantRatingRepository>(
      [self] { return std::make_shared<SupabasePlantRatingRepository>(self->get<BackendClient>()); });
  locator.registerLazySingleton<PlantReportRepository>(
      [self] { return std::make_shared<PlantReportRepositorySupabaseImpl>(self->get<BackendClient>()); });
  // User content reports and blocks, and the report and review state holders (one per request:
  // the view tree's AppScope holds one of each).
  locator.registerLazySingleton<UserContentReportRemoteDataSource>(
      [self] { return std::make_shared<UserContentReportRemoteDataSource>(self->get<BackendClient>()); });
  locator.registerLazySingleton<ReportRepository>([self] {
    auto users = self->isRegistered<UserRepository>() ? self->get<UserRepository>() : nullptr;
    return std::make_shared<UserContentReportRepositorySupabaseImpl>(self->get<UserContentReportRemoteDataSource>(),
                                                                     std::move(users));
  });
  locator.registerLazySingleton<UserBlockSupabaseDataSource>(
      [self] { return std::make_shared<UserBlockSupabaseDataSource>(self->get<BackendClient>()); });
  locator.registerFactory<ReportBloc>([self] { return std::make_shared<ReportBloc>(self->get<ReportRepository>()); });
  locator.registerFactory<ReviewBloc>([self] { return std::make_shared<ReviewBloc>(self->get<ReviewRepository>()); });
  locator.registerLazySingleton<ShopProductRemoteDataSource>(
      [self] { return std::make_shared<ShopProductRemoteDataSource>(self->get<BackendClient>()); });
  locator.registerLazySingleton<ShopProductRepository>([self] {
    return std::make_shared<ShopProductRepositorySupabaseImpl>(self->get<ShopProductRemoteDataSource>());
  });

  // Garden content: notes (the outbox replays note writes through NoteRepository and asks
  // NoteGardenPlantLinks about their garden-plant links).
  locator.registerLazySingleton<NoteSupabaseDataSource>([self] {
    return std::make_shared<NoteSupabaseDataSource>(self->get<BackendClient>(), self->get<ConnectivityStatus>(),
                                                    self->get<CurrentUserId>(), appPreferences());
  });
  locator.registerLazySingleton<NoteMultisourceRepositoryImpl>([self] {
    return std::make_shared<NoteMultisourceRepositoryImpl>(self->get<NoteSupabaseDataSource>(),
                                                           self->get<NoteLocalDataSource>(),
                                                           self->get<NotePhotoLocalDataSource>(), self);
  });
  locator.registerLazySingleton<NoteRepository>([self] { return self->get<NoteMultisourceRepositoryImpl>(); });
  locator.registerLazySingleton<NoteGardenPlantLinks>([self] { return self->get<NoteMultisourceRepositoryImpl>(); });
}

Subscription startPlantCatalogueSync(ServiceLocator& locator) {
  // The catalogue is synced for each user who signs in (a guest too), and at start for the user
  // whose session was kept.
  ServiceLocator* self = &locator;
  auto syncFor = [self](const std::string& userId) {
    if (userId.empty()) return;
    self->get<PlantRepository>()->updateLocalFromRemote([](Result<void, DBFailure> r) {
      if (!r) logger().warning("The plant catalogue could not be synced", r.error().debugLabel());
    });
  };
  auto users = self->get<UserCubit>();
  // A new record of the same user (a profile change) starts no further sync.
  Subscription signIns = users->stream()
                             .map([](const UserState& s) { return s.id; })
                             .distinct()
                             .listen([syncFor](const std::string& id) { syncFor(id); });
  syncFor(users->currentUserId());
  return signIns;
}

}  // namespace grv
