#pragma once
// AppScope: the app-wide state holders that every page of one view tree reads.
//
// Two kinds, as the table in app_scope.cpp lists them in order:
// - "created" holders are made when the scope is made (from the locator's factory, or new over
//   the locator's entries), owned by the scope and closed with it; their first event goes out
//   once, on creation (AuthBloc: AuthCheckRequestedEvent). The view tree's GardenBloc is made
//   the same way: one per view tree, kept across language changes, closed with the scope. It is
//   stored in ActiveGardenBlocHolder, and the scope's AuthBloc becomes the app's appAuthBloc().
// - "resolved" holders are looked up in the locator at each build of the app (resolve()): the
//   locator's single instances, never closed by the scope. FavoritesBloc gets
//   ObserveAllFavIDsEvent and BadgeCubit a refresh at each build.
//
// A restart of the view tree closes the scope and makes a new one, so every created holder is
// made anew and gets its first event again. A language change only calls resolve() again.
//
// Pages are built by the router's factories, so they reach the scope of the tree that shows
// them through AppScope::current() (the newest open scope; none before the root view is built).
// An entry the locator lacks stays empty (a debug line names it).
#include <memory>

namespace grv {

class AiSearchCubit;
class AnimalSearchCubit;
class AppSettings;
class AuthBloc;
class BadgeCubit;
class CommentBloc;
class CommentLikesCubit;
class ConnectivityCubit;
class FavoritesBloc;
class FutureModeProvider;
class GardenAnimalsCubit;
class GardenBloc;
class GardenPlantEventCubit;
class GardenPlantGroupCubit;
class NoteBloc;
class NurseryOfferCubit;
class ObserverBloc;
class OnboardingCubit;
class PlantRatingBloc;
class ReportBloc;
class ReviewBloc;
class ResultCubit;
class Scheduler;
class SearchDomainCubit;
class SearchFilterCubit;
class ServiceLocator;
class SnackbarMessengerCubit;
class UserCacheCubit;
class UserBlockRepositoryImpl;
class UserCubit;

class AppScope {
 public:
  // Makes the created holders and sends their first events. `scheduler` runs the future mode's
  // after-frame notifications; `settings` is the tree's AppSettings.
  AppScope(ServiceLocator& locator, Scheduler& scheduler, AppSettings* settings = nullptr);
  // Closes the created holders (close() does it earlier); the current scope is cleared when it
  // is this one.
  ~AppScope();
  AppScope(const AppScope&) = delete;
  AppScope& operator=(const AppScope&) = delete;

  // The scope of the view tree now shown (none before the root view is built).
  static AppScope* current();

  // A build of the app: looks the resolved holders up again, sends FavoritesBloc its
  // ObserveAllFavIDsEvent and refreshes the badge counts.
  void resolve();
  // Closes the created holders and the view tree's GardenBloc; the scope is no longer current.
  void close();
  bool isClosed() const { return closed_; }

  ServiceLocator& locator() const { return locator_; }
  // The interface mode of the tree (none when the scope was made without one).
  AppSettings* appSettings() const { return settings_; }

  // The holders in the table's order (an empty pointer: not in the locator).
  const std::shared_ptr<AuthBloc>& authBloc() const { return authBloc_; }                          // 1
  const std::shared_ptr<ReportBloc>& reportBloc() const { return reportBloc_; }                    // 2
  const std::shared_ptr<UserCubit>& userCubit() const { return userCubit_; }                       // 3
  const std::shared_ptr<UserCacheCubit>& userCacheCubit() const { return userCacheCubit_; }        // 4
  const std::shared_ptr<UserBlockRepositoryImpl>& userBlockRepository() const { return userBlocks_; }  // 5
  const std::shared_ptr<GardenBloc>& gardenBloc() const { return gardenBloc_; }                    // 6
  const std::shared_ptr<GardenPlantEventCubit>& gardenPlantEventCubit() const { return plantEvents_; }  // 7
  const std::shared_ptr<GardenPlantGroupCubit>& gardenPlantGroupCubit() const { return plantGroups_; }  // 8
  const std::shared_ptr<FutureModeProvider>& futureModeProvider() const { return futureMode_; }    // 9
  const std::shared_ptr<NoteBloc>& noteBloc() const { return noteBloc_; }                          // 11
  const std::shared_ptr<CommentBloc>& commentBloc() const { return commentBloc_; }                 // 12
  const std::shared_ptr<CommentLikesCubit>& commentLikesCubit() const { return commentLikes_; }     // 13
  const std::shared_ptr<NurseryOfferCubit>& nurseryOfferCubit() const { return nurseryOffers_; }   // 14
  const std::shared_ptr<FavoritesBloc>& favoritesBloc() const { return favorites_; }               // 15
  const std::shared_ptr<ObserverBloc>& observerBloc() const { return observer_; }                  // 16
  const std::shared_ptr<BadgeCubit>& badgeCubit() const { return badges_; }                        // 17
  const std::shared_ptr<ConnectivityCubit>& connectivityCubit() const { return connectivity_; }    // 18
  const std::shared_ptr<PlantRatingBloc>& plantRatingBloc() const { return plantRating_; }         // 20
  const std::shared_ptr<ReviewBloc>& reviewBloc() const { return reviewBloc_; }                    // 21
  const std::shared_ptr<SearchFilterCubit>& searchFilterCubit() const { return searchFilter_; }    // 22
  const std::shared_ptr<ResultCubit>& resultCubit() const { return results_; }                     // 23
  const std::shared_ptr<AiSearchCubit>& aiSearchCubit() const { return aiSearch_; }                // 24
  const std::shared_ptr<SearchDomainCubit>& searchDomainCubit() const { return searchDomain_; }    // 25
  const std::shared_ptr<AnimalSearchCubit>& animalSearchCubit() const { return animalSearch_; }    // 26
  const std::shared_ptr<GardenAnimalsCubit>& gardenAnimalsCubit() const { return gardenAnimals_; }  // 27
  const std::shared_ptr<SnackbarMessengerCubit>& snackbarMessengerCubit() const { return snackbars_; }  // 29
  const std::shared_ptr<OnboardingCubit>& onboardingCubit() const { return onboarding_; }          // 30

 private:
  ServiceLocator& locator_;
  AppSettings* settings_;
  bool closed_ = false;

  // Created (owned, closed with the scope).
  std::shared_ptr<AuthBloc> authBloc_;
  std::shared_ptr<ReportBloc> reportBloc_;
  std::shared_ptr<UserCacheCubit> userCacheCubit_;
  std::shared_ptr<UserBlockRepositoryImpl> userBlocks_;
  std::shared_ptr<GardenBloc> gardenBloc_;
  std::shared_ptr<GardenPlantEventCubit> plantEvents_;
  std::shared_ptr<GardenPlantGroupCubit> plantGroups_;
  std::shared_ptr<FutureModeProvider> futureMode_;
  std::shared_ptr<NoteBloc> noteBloc_;
  std::shared_ptr<CommentBloc> commentBloc_;
  std::shared_ptr<PlantRatingBloc> plantRating_;
  std::shared_ptr<ReviewBloc> reviewBloc_;

  // Resolved (the locator's, looked up at each build).
  std::shared_ptr<UserCubit> userCubit_;
  std::shared_ptr<CommentLikesCubit> commentLikes_;
  std::shared_ptr<NurseryOfferCubit> nurseryOffers_;
  std::shared_ptr<FavoritesBloc> favorites_;
  std::shared_ptr<ObserverBloc> observer_;
  std::shared_ptr<BadgeCubit> badges_;
  std::shared_ptr<ConnectivityCubit> connectivity_;
  std::shared_ptr<SearchFilterCubit> searchFilter_;
  std::shared_ptr<ResultCubit> results_;
  std::shared_ptr<AiSearchCubit> aiSearch_;
  std::shared_ptr<SearchDomainCubit> searchDomain_;
  std::shared_ptr<AnimalSearchCubit> animalSearch_;
  std::shared_ptr<GardenAnimalsCubit> gardenAnimals_;
  std::shared_ptr<SnackbarMessengerCubit> snackbars_;
  std::shared_ptr<OnboardingCubit> onboarding_;
};

}  // namespace grv
