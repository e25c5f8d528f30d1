// Registrations of the plant side of the app state: ratings, offers, likes, varieties,
// translations, the glossary, the plant search, favourites and snack bars.
// build: compile alone
#include "app/injection_parts.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/2_application/core/achievements_badge_bump.h"
#include "app/2_application/home_roadmap/home_roadmap_cubit.h"
#include "app/3_domain/repositories/animal_repository.h"
#include "app/3_domain/repositories/app_status.h"
#include "app/3_domain/repositories/content_translation_repository.h"
#include "app/3_domain/repositories/favorite_plants_repository.h"
#include "app/3_domain/repositories/plant_repository.h"
#include "app/3_domain/repositories/plant_variety_repository.h"
#include "app/3_domain/repositories/review_repository.h"
#include "app/3_domain/repositories/shop_product_repository.h"
#include "app/4_infrastructure/repositories/animal_repository_supabase_impl.h"
#include "app/4_infrastructure/repositories/garden_public_face_repositories.h"
#include "app/4_infrastructure/repositories/outbox_repository.h"
#include "app/4_infrastructure/services/activity_service.h"
#include "app/core/supabase_client.h"
#include "app/injection.h"
#include "platform/backend/backend_client.h"

// App state: plant ratings, nursery offers, garden likes, varieties, translations, the glossary.
#include "app/2_application/content_translation/content_translation_cubit.h"
#include "app/2_application/garden_likes/garden_likes_cubit.h"
#include "app/2_application/glossary/glossary_cubit.h"
#include "app/2_application/plant_rating/plant_rating_bloc.h"
#include "app/2_application/plant_variety/plant_variety_cubit.h"
#include "app/2_application/plant_variety/variety_availability_service.h"
#include "app/2_application/shop/nursery_offer_cubit.h"
#include "app/2_application/shop/shop_products_cubit.h"
#include "app/4_infrastructure/repositories/glossary_repository_impl.h"
// Search, favourites, result views, messages and the animal search.
#include "app/2_application/ai_search/ai_search_cubit.h"
#include "app/2_application/animal_search/animal_search_cubit.h"
#include "app/2_application/favorites/favorites_bloc.h"
#include "app/2_application/image_view/image_view_bloc.h"
#include "app/2_application/result/result_cubit.h"
#include "app/2_application/search/observer_bloc.h"
#include "app/2_application/search/search_domain_cubit.h"
#include "app/2_application/search/search_filter_cubit.h"
#include "app/2_application/snackbar_messenger/snackbar_messenger_cubit.h"
#include "app/4_infrastructure/services/plant_photo_credit_service.h"

namespace grv {

void registerPlantState(ServiceLocator& locator) {
  ServiceLocator* self = &locator;
  // App state of plants and the community: per-page holders are made anew for each request,
  // the nursery offers, the likes and the variety index live for the process.
  locator.registerLazySingleton<GlossaryRepository>(
      [] { return std::make_shared<GlossaryRepositoryImpl>(supabaseClient()); });
  locator.registerFactory<PlantRatingBloc>(
      [self] { return std::make_shared<PlantRatingBloc>(self->get<PlantRatingRepository>()); });
  locator.registerFactory<ShopProductsCubit>(
      [self] { return std::make_shared<ShopProductsCubit>(self->get<ShopProductRepository>()); });
  locator.registerLazySingleton<NurseryOfferCubit>(
      [self] { return std::make_shared<NurseryOfferCubit>(self->get<ShopProductRepository>()); });
  locator.registerLazySingleton<GardenLikesCubit>([self] {
    GardenLikeHooks hooks;
    hooks.recordActivity = [self](std::string activity, std::string referenceId) {
      spawnFn([service = self->get<ActivityService>(), activity = std::move(activity),
               referenceId = std::move(referenceId)]() -> Task<void> {
        (void)co_await service->log(activity, referenceId);
      });
    };
    hooks.refreshAchievementsBadge = [self] { bumpAchievementsBadge(*self); };
    hooks.reportLikeGardenStep = [self] { reportRoadmapTask(RoadmapTask::likeGarden, *self); };
    return std::make_shared<GardenLikesCubit>(self->get<GardenLikeRepository>(), self->get<CurrentUserId>(),
                                              std::move(hooks));
  });
  locator.registerLazySingleton<VarietyAvailabilityService>(
      [self] { return std::make_shared<VarietyAvailabilityService>(self->get<BackendClient>()); });
  locator.registerFactory<PlantVarietyCubit>(
      [self] { return std::make_shared<PlantVarietyCubit>(self->get<PlantVarietyRepository>(), self); });
  locator.registerFactory<ContentTranslationCubit>(
      [self] { return std::make_shared<ContentTranslationCubit>(self->get<ContentTranslationRepository>()); });
  locator.registerFactory<GlossaryCubit>(
      [self] { return std::make_shared<GlossaryCubit>(self->get<GlossaryRepository>()); });
  // Plant search, result views, favourites, messages and the animal search: the shared holders
  // live for the process; the search page's tab index and a picture carousel's selection are made
  // per page.
  locator.registerLazySingleton<SnackbarMessengerCubit>([self] {
    auto connectivity = self->isRegistered<ConnectivityStatus>() ? self->get<ConnectivityStatus>() : nullptr;
    return std::make_shared<SnackbarMessengerCubit>(self->get<ScaffoldMessengerKey>(), std::move(connectivity));
  });
  locator.registerLazySingleton<SearchFilterCubit>([] { return std::make_shared<SearchFilterCubit>(); });
  locator.registerLazySingleton<SearchDomainCubit>([] { return std::make_shared<SearchDomainCubit>(); });
  locator.registerFactory<SearchtabControllerCubit>([] { return std::make_shared<SearchtabControllerCubit>(); });
  locator.registerFactoryParam<ImageViewBloc, std::vector<std::string>>(
      [](std::vector<std::string> images) { return std::make_shared<ImageViewBloc>(std::move(images)); });
  locator.registerLazySingleton<ResultCubit>([self] { return std::make_shared<ResultCubit>(self->get<SnackbarMessengerCubit>()); });
  locator.registerLazySingleton<ObserverBloc>([self] {
    auto credits = std::make_shared<PhotoCreditServiceSource>(std::make_shared<PlantPhotoCreditService>(self->get<BackendClient>()));
    return std::make_shared<ObserverBloc>(self->get<PlantRepository>(), std::move(credits), self->get<ConnectivityStatus>());
  });
  locator.registerLazySingleton<FavoritesBloc>([self] {
    return std::make_shared<FavoritesBloc>(self->get<FavoritePlantsRepository>(), self->get<ObserverBloc>(),
                                           self->get<PlantRepository>(), self->get<SnackbarMessengerCubit>());
  });
  locator.registerLazySingleton<AiSearchCubit>([self] { return std::make_shared<AiSearchCubit>(self->get<PlantRepository>()); });
  locator.registerLazySingleton<AnimalSearchCubit>(
      [self] { return std::make_shared<AnimalSearchCubit>(self->get<AnimalRepository>()); });
  locator.registerLazySingleton<GardenAnimalsCubit>(
      [self] { return std::make_shared<GardenAnimalsCubit>(self->get<GardenAnimalRepository>()); });
}

}  // namespace grv
