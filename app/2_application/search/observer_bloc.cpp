#include "app/2_application/search/observer_bloc.h"

#include <algorithm>
#include <chrono>

#include "app/2_application/search/recommendation_filter.h"
#include "app/2_application/search/search_filter_cubit.h"
#include "app/2_application/search/sort_plant_list.h"
#include "app/3_domain/repositories/app_status.h"
#include "app/3_domain/repositories/plant_repository.h"
#include "app/4_infrastructure/services/plant_photo_credit_service.h"
#include "app/utils/timeout_guard.h"
#include "platform/async/completer.h"
#include "platform/log/logger.h"

namespace grv {

namespace {

using PlantListAnswer = Result<std::vector<Plant>, DBFailure>;

std::vector<Plant> visibleInFilteredList(std::vector<Plant> plants) {
  std::erase_if(plants, [](const Plant& p) { return p.read_permission.find("API") != std::string::npos; });
  return plants;
}

std::vector<Plant> visibleInRecommendations(std::vector<Plant> plants) {
  std::erase_if(plants, [](const Plant& p) { return p.read_permission != "P" && p.read_permission != "S"; });
  return plants;
}

}  // namespace

ObserverState ObserverState::withCode(ObserverStateCode code) const {
  ObserverState next = *this;
  next.state = code;
  return next;
}

std::vector<Plant> ObserverState::plantsSorted(GroupingOption grouping, SortingDirection direction,
                                               SortingOption option) const {
  std::vector<Plant> sorted = plants;
  sortPlantList(grouping, sorted, direction, option);
  return sorted;
}

Task<PlantCardCredits> PhotoCreditServiceSource::cardCreditsFor(std::vector<std::int64_t> plantIds) {
  auto credits = co_await service_->cardCreditsFor(std::move(plantIds));
  co_return credits;
}

std::string PhotoCreditServiceSource::publicUrlFor(const PlantPhotoCredit& credit) const {
  return service_->publicUrlFor(credit);
}

ObserverBloc::ObserverBloc(std::shared_ptr<PlantRepository> plants, std::shared_ptr<PlantCardCreditSource> credits,
                           std::shared_ptr<ConnectivityStatus> connectivity)
    : Bloc(ObserverState::initial()),
      plants_(std::move(plants)),
      credits_(std::move(credits)),
      connectivity_(std::move(connectivity)) {
  on<GetFilteredPlantsEvent>(
      [this](GetFilteredPlantsEvent e, Emitter<ObserverState>& emit) { return loadFiltered(std::move(e), emit); });
  on<GetRecommendedPlantsEvent>(
      [this](GetRecommendedPlantsEvent e, Emitter<ObserverState>& emit) { return loadRecommended(std::move(e), emit); });
  on<CreditsLoadedEvent>([this](CreditsLoadedEvent e, Emitter<ObserverState>& emit) -> Task<void> {
    applyCredits(e, emit);
    co_return;
  });
}

Task<void> ObserverBloc::loadFiltered(GetFilteredPlantsEvent event, Emitter<ObserverState>& emit) {
  emit(state().withCode(ObserverStateCode::LOADING));
  std::function<void(Completion<PlantListAnswer>)> query = [repo = plants_, filter = event.filter](auto done) {
    repo->getFiltered(filter, std::move(done));
  };
  PlantListAnswer answer = co_await awaitCallback(std::move(query));
  if (emit.isDone()) co_return;
  if (!answer) {
    if (!answer.error().is(DBFailure::Kind::NoInternetFailure)) {
      logger().error("Error loading filtered plants (filter: " + event.filter.toJson() + ")", answer.error().debugLabel());
    }
    emit(state().withCode(ObserverStateCode::FAILURE));
    co_return;
  }
  ObserverState next;
  next.state = ObserverStateCode::SUCCESS;
  next.plants = visibleInFilteredList(std::move(*answer));
  logger().debug("Observer success filtered, loaded " + std::to_string(next.plants.size()) + " visible plants");
  emit(next);
  enrichWithCreditsInBackground(next.plants);
}

Task<void> ObserverBloc::loadRecommended(GetRecommendedPlantsEvent event, Emitter<ObserverState>& emit) {
  emit(state().withCode(ObserverStateCode::LOADING));
  std::function<void(Completion<PlantListAnswer>)> query = [repo = plants_](auto done) { repo->getAll(std::move(done)); };
  PlantListAnswer answer = co_await awaitCallback(std::move(query));
  if (emit.isDone()) co_return;
  if (!answer) {
    logger().error("Failed to load plants for recommendations", answer.error().debugLabel());
    emit(state().withCode(ObserverStateCode::FAILURE));
    co_return;
  }
  std::vector<Plant> plants = visibleInRecommendations(std::move(*answer));
  logger().debug("Found " + std::to_string(plants.size()) + " plants with permission 'P'");
  if (const auto* holder = dynamic_cast<const SearchFilterCubit*>(event.filter.get())) {
    applyRecommendationFilter(plants, holder->state());
  }
  ObserverState next;
  next.state = ObserverStateCode::SUCCESS;
  next.plants = std::move(plants);
  emit(next);
  enrichWithCreditsInBackground(next.plants);
  logger().debug("Loaded " + std::to_string(next.plants.size()) + " recommended plants after filtering");
}

void ObserverBloc::applyCredits(const CreditsLoadedEvent& event, Emitter<ObserverState>& emit) {
  if (event.generation != generation_ || state().state != ObserverStateCode::SUCCESS) return;
  ObserverState next = state();
  for (auto& plant : next.plants) {
    const auto credit = event.credits.find(plant.id);
    if (credit == event.credits.end() || !credit->second || !plant.getPriorityImageUrl().empty()) continue;
    PlantPatch patch;
    patch.image_card_url = std::vector<std::string>{credits_->publicUrlFor(*credit->second)};
    patch.cardCredit = credit->second;
    plant = plant.copyWith(patch);
  }
  emit(std::move(next));
}

void ObserverBloc::enrichWithCreditsInBackground(const std::vector<Plant>& plants) {
  const int generation = ++generation_;
  std::vector<std::int64_t> ids;
  for (const auto& plant : plants)
    if (plant.getPriorityImageUrl().empty()) ids.push_back(plant.id);
  if (ids.empty() || !credits_ || isClosed()) return;
  if (connectivity_ && !connectivity_->hasInternetAccess()) return;
  launch([this, ids = std::move(ids), generation](Emitter<ObserverState>& emit) -> Task<void> {
    PlantCardCredits credits;
    try {
      Task<PlantCardCredits> lookup = credits_->cardCreditsFor(ids);
      PlantCardCredits none;
      credits = co_await timeoutGuardOr<PlantCardCredits>(std::move(lookup), std::chrono::seconds(12),
                                                          "plant_photo_credits.cardCreditsFor", std::move(none));
    } catch (...) {
      logger().debug("Photo credits skipped: " + describeException(std::current_exception()));
      co_return;
    }
    if (credits.empty() || emit.isDone() || isClosed() || generation != generation_) co_return;
    CreditsLoadedEvent loaded;
    loaded.credits = std::move(credits);
    loaded.generation = generation;
    add(std::move(loaded));
  });
}

}  // namespace grv
