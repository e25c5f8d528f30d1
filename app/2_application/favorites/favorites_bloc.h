#pragma once
// FavoritesBloc: the user's favourite plants, app-wide. It follows the favourites repository's
// list of ids, turns them into catalogue plants, adds and removes favourites with an undo offer
// in a snack bar, and keeps the favourites that are also in ObserverBloc's current plant list.
//
// Adding and removing change a working list of ids at once and save it; the saved list comes
// back through the repository's stream and only then changes the state. The working list starts
// from the state's ids and follows each list that comes back while no save is under way, so
// quick changes made before earlier ones came back all build on each other and none is lost.
#include <cstdint>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

#include "app/2_application/result/result_options.h"
#include "app/2_application/search/observer_bloc.h"
#include "app/3_domain/entities/plant.h"
#include "platform/async/stream.h"
#include "platform/state/bloc.h"

namespace grv {

class FavoritePlantsRepository;
class PlantRepository;
class SnackbarMessengerCubit;

struct FavoritesState {
  ObserverStateCode state = ObserverStateCode::INITIAL;
  std::vector<std::int64_t> favoriteIDs;
  std::vector<Plant> favoritePlants;
  std::vector<Plant> filteredFavoritePlants;  // favourites also in ObserverBloc's current list

  static FavoritesState initial() { return {}; }
  // The filtered favourites sorted by sortPlantList (a sorted copy).
  std::vector<Plant> filteredFavoritePlantsSorted(GroupingOption grouping, SortingDirection direction,
                                                  SortingOption option) const;
  bool operator==(const FavoritesState&) const = default;
};

struct ObserveAllFavIDsEvent {};
struct FavoritesUpdatedEvent {
  std::vector<std::int64_t> ids;
};
struct AddToFavoritesEvent {
  Plant plant;
};
struct RemoveFromFavoritesEvent {
  Plant plant;
};
struct NewFilterAppliedEvent {};
using FavoritesEvent = std::variant<ObserveAllFavIDsEvent, FavoritesUpdatedEvent, AddToFavoritesEvent,
                                    RemoveFromFavoritesEvent, NewFilterAppliedEvent>;

class FavoritesBloc : public Bloc<FavoritesEvent, FavoritesState> {
 public:
  FavoritesBloc(std::shared_ptr<FavoritePlantsRepository> favorites, std::shared_ptr<ObserverBloc> observer,
                std::shared_ptr<PlantRepository> plants, std::shared_ptr<SnackbarMessengerCubit> snackbars);
  ~FavoritesBloc() override;

  // Ends both subscriptions, then closes the holder.
  void close();

 private:
  void observe(Emitter<FavoritesState>& emit);
  Task<void> loadPlants(std::vector<std::int64_t> ids, Emitter<FavoritesState>& emit);
  void change(const Plant& plant, bool adding);
  void persist(std::vector<std::int64_t> ids);
  std::vector<Plant> alsoObserved(const std::vector<Plant>& plants) const;

  std::shared_ptr<FavoritePlantsRepository> favorites_;
  std::shared_ptr<ObserverBloc> observer_;
  std::shared_ptr<PlantRepository> plants_;
  std::shared_ptr<SnackbarMessengerCubit> snackbars_;
  Subscription observerStates_;
  std::shared_ptr<void> favoritesWatch_;
  std::optional<std::vector<std::int64_t>> workingIds_;
  int savesUnderWay_ = 0;
};

}  // namespace grv
