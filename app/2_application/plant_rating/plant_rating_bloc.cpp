#include "app/2_application/plant_rating/plant_rating_bloc.h"

#include <functional>

#include "app/utils/network_error_classifier.h"
#include "platform/async/completer.h"

namespace grv {

namespace {

PlantRatingError ratingErrorState(const char* prefix, const std::exception_ptr& error) {
  PlantRatingError failed;
  failed.message = prefix + errorText(error);
  return failed;
}

}  // namespace

PlantRatingBloc::PlantRatingBloc(std::shared_ptr<PlantRatingRepository> ratings)
    : Bloc(PlantRatingInitial{}), ratings_(std::move(ratings)) {
  on<FetchPlantRatingData>([this](FetchPlantRatingData e, Emitter<PlantRatingState>& emit) { return fetch(e, emit); });
  on<SubmitPlantRating>([this](SubmitPlantRating e, Emitter<PlantRatingState>& emit) { return submit(e, emit); });
  on<DeletePlantRating>([this](DeletePlantRating e, Emitter<PlantRatingState>& emit) { return remove(e, emit); });
}

Task<void> PlantRatingBloc::fetch(FetchPlantRatingData event, Emitter<PlantRatingState>& emit) {
  emit(PlantRatingLoading{});
  auto repo = ratings_;
  std::function<void(Completion<RatingResult<std::vector<PlantRating>>>)> readRatings =
      [repo, plantId = event.plantId](auto done) { repo->getRatingsForPlant(plantId, std::move(done)); };
  auto ratings = co_await awaitCallback(std::move(readRatings));
  if (!ratings) {
    emit(ratingErrorState("Failed to fetch rating data: ", ratings.error()));
    co_return;
  }
  std::function<void(Completion<RatingResult<AveragePlantRating>>)> readAverages =
      [repo, plantId = event.plantId](auto done) { repo->getAverageRatings(plantId, std::move(done)); };
  auto averages = co_await awaitCallback(std::move(readAverages));
  if (!averages) {
    emit(ratingErrorState("Failed to fetch rating data: ", averages.error()));
    co_return;
  }
  PlantRatingDataLoaded loaded;
  loaded.ratings = std::move(*ratings);
  loaded.averages = std::move(*averages);
  emit(std::move(loaded));
}

Task<void> PlantRatingBloc::submit(SubmitPlantRating event, Emitter<PlantRatingState>& emit) {
  auto repo = ratings_;
  std::function<void(Completion<RatingResult<void>>)> write = [repo, rating = std::move(event.rating)](auto done) {
    repo->submitRating(rating, std::move(done));
  };
  auto written = co_await awaitCallback(std::move(write));
  if (!written) {
    emit(ratingErrorState("Failed to submit rating: ", written.error()));
    co_return;
  }
  emit(PlantRatingActionSuccess{});
}

Task<void> PlantRatingBloc::remove(DeletePlantRating event, Emitter<PlantRatingState>& emit) {
  auto repo = ratings_;
  std::function<void(Completion<RatingResult<void>>)> erase = [repo, event](auto done) {
    repo->deleteRating(event.userId, event.plantId, std::move(done));
  };
  auto erased = co_await awaitCallback(std::move(erase));
  if (!erased) {
    emit(ratingErrorState("Failed to delete rating: ", erased.error()));
    co_return;
  }
  emit(PlantRatingActionSuccess{});
}

}  // namespace grv
