#pragma once
// ObserverBloc: the plant list the result views show, either the plants that match a search
// filter or the plants recommended for a garden (or for no garden). Only plants the user may see
// are published (see the visibility rules below). After each list, plants without a picture get
// a credited free photo in the background; the generation number keeps the credits of an older
// list off a newer one, and credits apply only while the state is SUCCESS.
//
// Visibility: a filtered list keeps the plants whose read permission does not contain "API"; a
// recommended list those whose read permission is exactly "P" or "S".
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "app/2_application/result/result_options.h"
#include "app/3_domain/entities/get_recommended_plants_event.h"
#include "app/3_domain/entities/plant.h"
#include "app/3_domain/entities/plant_photo_credit.h"
#include "app/3_domain/entities/search_filter_plants.h"
#include "platform/async/task.h"
#include "platform/state/bloc.h"
#include "app/core/app_semantics/app_ui_map.h"

namespace grv {

class ConnectivityStatus;
class PlantRepository;
class PlantPhotoCreditService;

// ObserverStateCode (INITIAL, LOADING, FAILURE, SUCCESS, SUCCESS_FILTERED) is the one the app
// semantics name the search states with.

// No value equality: every new state is published.
struct ObserverState {
  ObserverStateCode state = ObserverStateCode::INITIAL;
  std::vector<Plant> plants;

  static ObserverState initial() { return {}; }
  ObserverState withCode(ObserverStateCode code) const;
  // The plants sorted by sortPlantList (a sorted copy; the state stays as it is).
  std::vector<Plant> plantsSorted(GroupingOption grouping, SortingDirection direction, SortingOption option) const;
};

using PlantCardCredits = std::map<std::int64_t, std::shared_ptr<const PlantPhotoCredit>>;

// Where the card credits of plants without a picture come from.
class PlantCardCreditSource {
 public:
  virtual ~PlantCardCreditSource() = default;
  virtual Task<PlantCardCredits> cardCreditsFor(std::vector<std::int64_t> plantIds) = 0;
  virtual std::string publicUrlFor(const PlantPhotoCredit& credit) const = 0;
};

// The credits of the photo credit service (the backend's "plant_photo_credits").
class PhotoCreditServiceSource final : public PlantCardCreditSource {
 public:
  explicit PhotoCreditServiceSource(std::shared_ptr<PlantPhotoCreditService> service) : service_(std::move(service)) {}
  Task<PlantCardCredits> cardCreditsFor(std::vector<std::int64_t> plantIds) override;
  std::string publicUrlFor(const PlantPhotoCredit& credit) const override;

 private:
  std::shared_ptr<PlantPhotoCreditService> service_;
};

struct GetFilteredPlantsEvent {
  SearchFilterPlants filter;
};
// Internal: photo credits arrived for one generation of the list.
struct CreditsLoadedEvent {
  PlantCardCredits credits;
  int generation = 0;
};
using ObserverEvent = std::variant<GetFilteredPlantsEvent, GetRecommendedPlantsEvent, CreditsLoadedEvent>;

class ObserverBloc : public Bloc<ObserverEvent, ObserverState> {
 public:
  // `connectivity` null counts as online.
  ObserverBloc(std::shared_ptr<PlantRepository> plants, std::shared_ptr<PlantCardCreditSource> credits,
               std::shared_ptr<ConnectivityStatus> connectivity);

  // The generation of the latest enrichment run (0 before the first list).
  int enrichmentGeneration() const { return generation_; }

 private:
  Task<void> loadFiltered(GetFilteredPlantsEvent event, Emitter<ObserverState>& emit);
  Task<void> loadRecommended(GetRecommendedPlantsEvent event, Emitter<ObserverState>& emit);
  void applyCredits(const CreditsLoadedEvent& event, Emitter<ObserverState>& emit);
  void enrichWithCreditsInBackground(const std::vector<Plant>& plants);

  std::shared_ptr<PlantRepository> plants_;
  std::shared_ptr<PlantCardCreditSource> credits_;
  std::shared_ptr<ConnectivityStatus> connectivity_;
  int generation_ = 0;
};

}  // namespace grv
