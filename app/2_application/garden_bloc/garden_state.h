#pragma once
// The states and events of GardenBloc, and LastGardenList, the last gardens list that pages keep
// showing while the holder shows a loading, success or failure state.
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "app/3_domain/core/failures/db_failures.h"
#include "app/3_domain/entities/garden.h"
#include "app/3_domain/entities/garden_enums.h"
#include "app/3_domain/entities/garden_plant.h"
#include "app/3_domain/entities/search_filter_plants.h"

namespace grv {

// ---- states ----
struct GardenInitial {
  bool operator==(const GardenInitial&) const = default;
};
// A load, watch or write is under way.
struct NewGardenLoading {
  bool operator==(const NewGardenLoading&) const = default;
};
struct GardenListLoaded {
  std::vector<Garden> gardens;
  std::set<std::int64_t> expandedGardenIds;
  bool isInitialLoad = false;
  std::optional<Garden> selectedGarden;
  // Per garden id, its garden plants that match the last plant filter.
  std::map<std::int64_t, std::vector<GardenPlant>> searchFilteredGardenPlants;

  // Replaces the given fields and keeps the rest; the selection cannot be cleared this way.
  GardenListLoaded copyWith(std::optional<std::vector<Garden>> newGardens,
                            std::optional<Garden> newSelection = std::nullopt,
                            std::optional<std::map<std::int64_t, std::vector<GardenPlant>>> newSearch = std::nullopt) const;
  bool operator==(const GardenListLoaded&) const = default;
};
// The garden stream delivered an empty list.
struct GardenListEmpty {
  bool operator==(const GardenListEmpty&) const = default;
};
// One garden loaded by id (someone else's, or a garden shown on its own).
struct GardenLoaded {
  Garden garden;
  bool operator==(const GardenLoaded&) const = default;
};
struct GardenFailure {
  DBFailure failure;
  bool operator==(const GardenFailure&) const = default;
};
struct GardenPlantAddedSuccessfully {
  GardenPlant gardenPlant;  // as stored: a negative id while the backend has not confirmed it
  bool operator==(const GardenPlantAddedSuccessfully&) const = default;
};
struct GardenCreatedSuccessfully {
  Garden garden;
  bool operator==(const GardenCreatedSuccessfully&) const = default;
};
// A simulated garden (garden) or garden plant (gardenId) was not saved.
struct GardenSimulationWriteBlocked {
  std::optional<Garden> garden;
  std::optional<std::int64_t> gardenId;
  bool operator==(const GardenSimulationWriteBlocked&) const = default;
};

using GardenState = std::variant<GardenInitial, NewGardenLoading, GardenListLoaded, GardenListEmpty, GardenLoaded,
                                 GardenFailure, GardenPlantAddedSuccessfully, GardenCreatedSuccessfully,
                                 GardenSimulationWriteBlocked>;

// "GardenListLoaded", "GardenFailure", ...
std::string gardenStateName(const GardenState& state);

// ---- events ----
// Waits for the first sync (at most 4 s), then follows the stored gardens (scope own).
struct LoadGardensEvent {};
struct WatchAllGardensEvent {
  GardenAccessScope scope = GardenAccessScope::own;
  std::optional<std::int64_t> specificGardenId;
};
struct LoadGardenByIdEvent {
  std::int64_t gardenId = 0;
};
struct SetSelectedGardenByIdEvent {
  std::int64_t gardenId = 0;
};
struct ClearSelectedGardenEvent {};
struct ToggleGardenExpansionEvent {
  std::int64_t gardenId = 0;
};
struct ResetGardensEvent {};
struct GardenPlantSearchFilterEvent {
  SearchFilterPlants searchFilter;
};
struct AddGardenPlantEvent {
  GardenPlant gardenPlant;
};
struct EditGardenPlantEvent {
  GardenPlant gardenPlant;
};
struct RemoveGardenPlantEvent {
  std::int64_t gardenPlantId = 0;
};
struct RemoveGardenPlantsEvent {
  std::vector<std::int64_t> gardenPlantIds;
};
struct UpdateGardenPlantsEvent {
  std::int64_t gardenId = 0;
  std::vector<GardenPlant> gardenPlants;
};
struct CreateGardenEvent {
  Garden garden;
};
struct EditGardenEvent {
  Garden garden;
  bool overrideSimulation = false;  // the user confirmed replacing the garden by its simulated future
};
struct RemoveGardenEvent {
  std::int64_t gardenId = 0;
};
struct UpdateGardenAwardsEvent {
  std::int64_t gardenId = 0;
  std::vector<std::string> awards;
};

using GardenEvent =
    std::variant<LoadGardensEvent, WatchAllGardensEvent, LoadGardenByIdEvent, SetSelectedGardenByIdEvent,
                 ClearSelectedGardenEvent, ToggleGardenExpansionEvent, ResetGardensEvent, GardenPlantSearchFilterEvent,
                 AddGardenPlantEvent, EditGardenPlantEvent, RemoveGardenPlantEvent, RemoveGardenPlantsEvent,
                 UpdateGardenPlantsEvent, CreateGardenEvent, EditGardenEvent, RemoveGardenEvent, UpdateGardenAwardsEvent>;

// ---- the last gardens list of the pages ----
// One slot for the process (loop thread only).
struct LastGardenList {
  // The list state a page shows for the holder's state: a list state is remembered and given
  // back; GardenListEmpty and GardenInitial forget it and give none; any other state gives the
  // remembered list (none when nothing is remembered).
  static std::optional<GardenListLoaded> resolve(const GardenState& state);
  static void forget();
};

}  // namespace grv
