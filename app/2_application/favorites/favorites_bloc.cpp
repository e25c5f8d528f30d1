#include "app/2_application/favorites/favorites_bloc.h"

#include <algorithm>
#include <set>

#include "app/2_application/search/sort_plant_list.h"
#include "app/2_application/snackbar_messenger/snackbar_messenger_cubit.h"
#include "app/3_domain/repositories/favorite_plants_repository.h"
#include "app/3_domain/repositories/plant_repository.h"
#include "platform/async/completer.h"
#include "platform/i18n/translations.h"
#include "platform/log/logger.h"

namespace grv {

namespace {

std::string favoriteIdList(const std::vector<std::int64_t>& ids) {
  std::string out = "[";
  for (std::size_t i = 0; i < ids.size(); ++i) out += (i ? ", " : "") + std::to_string(ids[i]);
  return out + "]";
}

}  // namespace

std::vector<Plant> FavoritesState::filteredFavoritePlantsSorted(GroupingOption grouping, SortingDirection direction,
                                                                SortingOption option) const {
  logger().debug("favorites state: " + std::string(groupingOptionName(grouping)));
  std::vector<Plant> sorted = filteredFavoritePlants;
  sortPlantList(grouping, sorted, direction, option);
  return sorted;
}

FavoritesBloc::FavoritesBloc(std::shared_ptr<FavoritePlantsRepository> favorites, std::shared_ptr<ObserverBloc> observer,
                             std::shared_ptr<PlantRepository> plants, std::shared_ptr<SnackbarMessengerCubit> snackbars)
    : Bloc(FavoritesState::initial()),
      favorites_(std::move(favorites)),
      observer_(std::move(observer)),
      plants_(std::move(plants)),
      snackbars_(std::move(snackbars)) {
  on<ObserveAllFavIDsEvent>([this](ObserveAllFavIDsEvent, Emitter<FavoritesState>& emit) -> Task<void> {
    observe(emit);
    co_return;
  });
  on<FavoritesUpdatedEvent>(
      [this](FavoritesUpdatedEvent e, Emitter<FavoritesState>& emit) { return loadPlants(std::move(e.ids), emit); });
  on<AddToFavoritesEvent>([this](AddToFavoritesEvent e, Emitter<FavoritesState>&) -> Task<void> {
    change(e.plant, true);
    co_return;
  });
  on<RemoveFromFavoritesEvent>([this](RemoveFromFavoritesEvent e, Emitter<FavoritesState>&) -> Task<void> {
    change(e.plant, false);
    co_return;
  });
  on<NewFilterAppliedEvent>([this](NewFilterAppliedEvent, Emitter<FavoritesState>& emit) -> Task<void> {
    FavoritesState next = state();
    next.filteredFavoritePlants = alsoObserved(next.favoritePlants);
    emit(std::move(next));
    co_return;
  });
  if (observer_) {
    observerStates_ = observer_->stream().listen([this](const ObserverState&) {
      if (!isClosed()) add(NewFilterAppliedEvent{});
    });
  }
}

FavoritesBloc::~FavoritesBloc() { close(); }

void FavoritesBloc::close() {
  observerStates_.cancel();
  favoritesWatch_.reset();
  Bloc::close();
}

std::vector<Plant> FavoritesBloc::alsoObserved(const std::vector<Plant>& plants) const {
  std::set<std::int64_t> observed;
  if (observer_)
    for (const auto& p : observer_->state().plants) observed.insert(p.id);
  std::vector<Plant> out;
  for (const auto& p : plants)
    if (observed.contains(p.id)) out.push_back(p);
  return out;
}

void FavoritesBloc::observe(Emitter<FavoritesState>& emit) {
  if (favoritesWatch_) return;
  FavoritesState loading = state();
  loading.state = ObserverStateCode::LOADING;
  loading.favoriteIDs.clear();
  loading.favoritePlants.clear();
  emit(std::move(loading));
  std::weak_ptr<StateHolderBase> weak = weak_from_this();
  favoritesWatch_ = favorites_->watchFavoritePlants([this, weak](const FavoriteList& list) {
    const auto self = weak.lock();
    if (!self || isClosed()) return;
    if (!list) {
      logger().debug("⚠️ favorite plants stream failure: " + list.error().debugLabel());
      return;
    }
    // While no save is under way, the list that came back is what later changes build on.
    if (savesUnderWay_ == 0) workingIds_ = *list;
    add(FavoritesUpdatedEvent{*list});
  });
}

Task<void> FavoritesBloc::loadPlants(std::vector<std::int64_t> ids, Emitter<FavoritesState>& emit) {
  std::function<void(Completion<Result<std::vector<Plant>, DBFailure>>)> lookup = [repo = plants_, ids](auto done) {
    repo->getAllByIDs(ids, std::move(done));
  };
  auto plants = co_await awaitCallback(std::move(lookup));
  if (emit.isDone()) co_return;
  if (!plants) {
    FavoritesState failed = state();  // the lists stay
    failed.state = ObserverStateCode::FAILURE;
    emit(std::move(failed));
    co_return;
  }
  FavoritesState next;
  next.state = ObserverStateCode::SUCCESS;
  next.favoriteIDs = std::move(ids);
  next.filteredFavoritePlants = alsoObserved(*plants);
  next.favoritePlants = std::move(*plants);
  emit(std::move(next));
}

void FavoritesBloc::change(const Plant& plant, bool adding) {
  std::vector<std::int64_t> ids = workingIds_ ? *workingIds_ : state().favoriteIDs;
  if (adding) {
    if (std::find(ids.begin(), ids.end(), plant.id) != ids.end()) {
      logger().debug("plant id " + std::to_string(plant.id) + " already contained in favorites: " +
                     favoriteIdList(ids) + ". skipping...");
      return;
    }
    ids.push_back(plant.id);
  } else if (auto it = std::find(ids.begin(), ids.end(), plant.id); it != ids.end()) {
    ids.erase(it);
  }
  workingIds_ = ids;
  persist(std::move(ids));
  if (!snackbars_) return;
  std::weak_ptr<StateHolderBase> weak = weak_from_this();
  auto undo = [weak, plant, adding] {
    const auto self = std::static_pointer_cast<FavoritesBloc>(weak.lock());
    if (!self || self->isClosed()) return;
    if (adding) {
      self->add(RemoveFromFavoritesEvent{plant});
    } else {
      self->add(AddToFavoritesEvent{plant});
    }
  };
  snackbars_->showSnackbar(tr(adding ? "tADDEDFAVORITE" : "tREMOVEDFAVORITE", {{"plantname", plant.name_common}}),
                           tr("tUNDO"), std::move(undo));
}

void FavoritesBloc::persist(std::vector<std::int64_t> ids) {
  ++savesUnderWay_;
  const std::size_t count = ids.size();
  std::weak_ptr<StateHolderBase> weak = weak_from_this();
  try {
    favorites_->updateFavoritePlants(std::move(ids), DateTime::now().toUtc(), [this, weak, count](Result<void, DBFailure> saved) {
      const auto self = weak.lock();
      if (!self) return;
      --savesUnderWay_;
      if (!saved) {
        logger().debug("⚠️ saving favorite plants failed: " + saved.error().debugLabel());
      } else {
        logger().debug("favorite plants saved (" + std::to_string(count) + " entries)");
      }
    });
  } catch (...) {
    --savesUnderWay_;
    logger().error("saving favorite plants threw", describeException(std::current_exception()), currentStackTrace());
  }
}

}  // namespace grv
