#pragma once
// PlantRatingBloc: a plant's ratings and average ratings for its detail page, and the signed-in
// user's own rating written or deleted. One per page.
//
// States other than the loaded data compare by kind only: an error that follows an error (or a
// success that follows a success) is not delivered again.
#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "app/3_domain/entities/plant_rating.h"
#include "app/3_domain/repositories/review_repository.h"
#include "platform/async/task.h"
#include "platform/state/bloc.h"

namespace grv {

struct PlantRatingInitial {
  bool operator==(const PlantRatingInitial&) const = default;
};
struct PlantRatingLoading {
  bool operator==(const PlantRatingLoading&) const = default;
};
struct PlantRatingDataLoaded {
  std::vector<PlantRating> ratings;
  AveragePlantRating averages;
  bool operator==(const PlantRatingDataLoaded&) const = default;
};
struct PlantRatingActionSuccess {
  bool operator==(const PlantRatingActionSuccess&) const = default;
};
struct PlantRatingError {
  std::string message;  // "Failed to fetch rating data: <error>" and the like
  bool operator==(const PlantRatingError&) const { return true; }  // by kind only
};
using PlantRatingState =
    std::variant<PlantRatingInitial, PlantRatingLoading, PlantRatingDataLoaded, PlantRatingActionSuccess, PlantRatingError>;

struct FetchPlantRatingData {
  std::int64_t plantId = 0;
};
struct SubmitPlantRating {
  PlantRating rating;
};
struct DeletePlantRating {
  std::string userId;
  std::int64_t plantId = 0;
};
using PlantRatingEvent = std::variant<FetchPlantRatingData, SubmitPlantRating, DeletePlantRating>;

class PlantRatingBloc : public Bloc<PlantRatingEvent, PlantRatingState> {
 public:
  explicit PlantRatingBloc(std::shared_ptr<PlantRatingRepository> ratings);

 private:
  Task<void> fetch(FetchPlantRatingData event, Emitter<PlantRatingState>& emit);
  Task<void> submit(SubmitPlantRating event, Emitter<PlantRatingState>& emit);
  Task<void> remove(DeletePlantRating event, Emitter<PlantRatingState>& emit);

  std::shared_ptr<PlantRatingRepository> ratings_;
};

}  // namespace grv
