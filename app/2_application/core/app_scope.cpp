#include "app/2_application/core/app_scope.h"

#include "app/2_application/ai_search/ai_search_cubit.h"
#include "app/2_application/animal_search/animal_search_cubit.h"
#include "app/2_application/app_controller/connectivity_cubit/connectivity_cubit.h"
#include "app/2_application/auth/auth_bloc.h"
#include "app/2_application/badge/badge_cubit.h"
#include "app/2_application/comments/comment_bloc.h"
#include "app/2_application/comments/comment_likes_cubit.h"
#include "app/2_application/favorites/favorites_bloc.h"
#include "app/2_application/garden/active_garden_bloc_holder.h"
#include "app/2_application/garden_bloc/garden_bloc.h"
#include "app/2_application/garden_plant_events/garden_plant_event_cubit.h"
#include "app/2_application/garden_plant_events/garden_plant_group_cubit.h"
#include "app/2_application/notes/note_bloc.h"
#include "app/2_application/onboarding_cubit/onboarding_cubit.h"
#include "app/2_application/plant_rating/plant_rating_bloc.h"
#include "app/2_application/report/report_bloc.h"
#include "app/2_application/review/review_bloc.h"
#include "app/2_application/result/result_cubit.h"
#include "app/2_application/search/observer_bloc.h"
#include "app/2_application/search/search_domain_cubit.h"
#include "app/2_application/search/search_filter_cubit.h"
#include "app/2_application/shop/nursery_offer_cubit.h"
#include "app/2_application/snackbar_messenger/snackbar_messenger_cubit.h"
#include "app/2_application/user/user_cache_cubit.h"
#include "app/2_application/user/user_cubit.h"
#include "app/3_domain/entities/future_mode_provider.h"
#include "app/3_domain/repositories/user_repository.h"
#include "app/4_infrastructure/datasources/user_block_supabase_data_source.h"
#include "platform/backend/backend_client.h"
#include "platform/async/scheduler.h"
#include "platform/async/task.h"
#include "platform/di/service_locator.h"
#include "platform/log/logger.h"
#include "platform/state/state_holder.h"

namespace grv {

namespace {

AppScope* currentAppScope = nullptr;

// The locator's entry, or none (named in a debug line) when it has none.
template <class T>
std::shared_ptr<T> scopeEntry(ServiceLocator& locator, const char* name) {
  if (locator.isRegistered<T>()) return locator.get<T>();
  logger().debug(std::string("App scope: no ") + name + " registered");
  return nullptr;
}

template <class T>
void closeHolder(std::shared_ptr<T>& holder) {
  if (holder) holder->close();
}

}  // namespace

AppScope::AppScope(ServiceLocator& locator, Scheduler& scheduler, AppSettings* settings)
    : locator_(locator), settings_(settings) {
  // The created holders, in the table's order; the places of those still to come are marked.
  authBloc_ = scopeEntry<AuthBloc>(locator, "AuthBloc");  // 1, factory
  if (authBloc_) {
    setAppAuthBloc(authBloc_);
    authBloc_->add(AuthCheckRequestedEvent{});
  }
  reportBloc_ = scopeEntry<ReportBloc>(locator, "ReportBloc");  // 2, factory
  if (locator.isRegistered<UserRepository>())  // 4, new over the repository
    userCacheCubit_ = std::make_shared<UserCacheCubit>(locator.get<UserRepository>());
  if (locator.isRegistered<BackendClient>())  // 5, new over a new data source on the backend client
    userBlocks_ = std::make_shared<UserBlockRepositoryImpl>(
        std::make_shared<UserBlockSupabaseDataSource>(locator.get<BackendClient>()));
  // 6: one GardenBloc per view tree (kept across language changes), for the demo-plant intents too.
  gardenBloc_ = scopeEntry<GardenBloc>(locator, "GardenBloc");
  if (gardenBloc_ && locator.isRegistered<ActiveGardenBlocHolder>())
    locator.get<ActiveGardenBlocHolder>()->setGardenBloc(gardenBloc_);
  plantEvents_ = scopeEntry<GardenPlantEventCubit>(locator, "GardenPlantEventCubit");  // 7
  plantGroups_ = scopeEntry<GardenPlantGroupCubit>(locator, "GardenPlantGroupCubit");  // 8
  futureMode_ = std::make_shared<FutureModeProvider>(                                  // 9
      [&scheduler](std::function<void()> callback) { scheduler.post(std::move(callback)); });
  // 10 MiniPlayerController: a new change notifier.
  noteBloc_ = scopeEntry<NoteBloc>(locator, "NoteBloc");  // 11; LoadNotes comes from AppInitializer
  commentBloc_ = scopeEntry<CommentBloc>(locator, "CommentBloc");  // 12, LoadRecentComments (limit 2) on creation
  if (commentBloc_) commentBloc_->add(LoadRecentComments{2});
  plantRating_ = scopeEntry<PlantRatingBloc>(locator, "PlantRatingBloc");  // 20
  reviewBloc_ = scopeEntry<ReviewBloc>(locator, "ReviewBloc");  // 21, factory
  // 28 MarketRepository: a new MarketRepositoryImpl with a new BlockedUsersHelper.
  currentAppScope = this;
  resolve();
}

AppScope::~AppScope() { close(); }

AppScope* AppScope::current() { return currentAppScope; }

void AppScope::resolve() {
  if (closed_) return;
  userCubit_ = scopeEntry<UserCubit>(locator_, "UserCubit");                            // 3
  commentLikes_ = scopeEntry<CommentLikesCubit>(locator_, "CommentLikesCubit");        // 13
  nurseryOffers_ = scopeEntry<NurseryOfferCubit>(locator_, "NurseryOfferCubit");        // 14
  favorites_ = scopeEntry<FavoritesBloc>(locator_, "FavoritesBloc");                    // 15
  if (favorites_) favorites_->add(ObserveAllFavIDsEvent{});
  observer_ = scopeEntry<ObserverBloc>(locator_, "ObserverBloc");                       // 16; filter from AppInitializer
  badges_ = scopeEntry<BadgeCubit>(locator_, "BadgeCubit");                              // 17
  if (badges_) spawn(badges_->refresh());
  connectivity_ = scopeEntry<ConnectivityCubit>(locator_, "ConnectivityCubit");         // 18
  // 19 GameBloc: the single instance.
  searchFilter_ = scopeEntry<SearchFilterCubit>(locator_, "SearchFilterCubit");         // 22
  results_ = scopeEntry<ResultCubit>(locator_, "ResultCubit");                          // 23
  aiSearch_ = scopeEntry<AiSearchCubit>(locator_, "AiSearchCubit");                     // 24
  searchDomain_ = scopeEntry<SearchDomainCubit>(locator_, "SearchDomainCubit");         // 25
  animalSearch_ = scopeEntry<AnimalSearchCubit>(locator_, "AnimalSearchCubit");         // 26
  gardenAnimals_ = scopeEntry<GardenAnimalsCubit>(locator_, "GardenAnimalsCubit");      // 27
  snackbars_ = scopeEntry<SnackbarMessengerCubit>(locator_, "SnackbarMessengerCubit");  // 29
  onboarding_ = scopeEntry<OnboardingCubit>(locator_, "OnboardingCubit");               // 30
}

void AppScope::close() {
  if (closed_) return;
  closed_ = true;
  if (currentAppScope == this) currentAppScope = nullptr;
  // A later scope has already put its own AuthBloc in place.
  if (authBloc_ && appAuthBloc() == authBloc_) setAppAuthBloc(nullptr);
  closeHolder(authBloc_);
  closeHolder(reportBloc_);
  closeHolder(userCacheCubit_);
  closeHolder(gardenBloc_);
  closeHolder(plantEvents_);
  closeHolder(plantGroups_);
  if (futureMode_) futureMode_->dispose();
  closeHolder(noteBloc_);
  closeHolder(commentBloc_);
  closeHolder(plantRating_);
  closeHolder(reviewBloc_);
}

}  // namespace grv
