#pragma once
// BedPlannerState: what the bed planner of one garden shows: its bed layers and plain drawn
// areas, every planting of all beds and years, the plants those plantings refer to, the crop
// catalogue, the strip layout of each bed and the planning year.
//
// An immutable value; every change publishes a new one (there is no value equality). The large
// parts are shared between values: the plantings list, the plant map, the catalogue and each
// layout are held by pointer and replaced, never changed, so a new plantings list or a new
// layout is a new object (the planner's caches key on that identity).
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "app/3_domain/beds/bed_planting.h"
#include "app/3_domain/entities/garden_layer.h"
#include "app/3_domain/entities/plant.h"

namespace grv {

struct BedLayoutResult;

struct BedPlannerState;

// The arguments of BedPlannerState::copyWith: a field that is not given keeps its value.
struct BedPlannerStatePatch {
  std::optional<bool> loading;
  std::optional<bool> refreshing;
  std::optional<std::vector<GardenLayer>> beds;
  std::optional<std::vector<GardenLayer>> plainAreas;
  std::optional<std::shared_ptr<const std::vector<BedPlanting>>> plantings;
  std::optional<std::shared_ptr<const std::map<std::int64_t, Plant>>> plants;
  std::optional<std::shared_ptr<const std::vector<Plant>>> catalog;
  std::optional<std::map<std::int64_t, std::shared_ptr<const BedLayoutResult>>> layouts;
  std::optional<int> year;
};

struct BedPlannerState {
  using Plantings = std::vector<BedPlanting>;
  using PlantMap = std::map<std::int64_t, Plant>;
  using Layouts = std::map<std::int64_t, std::shared_ptr<const BedLayoutResult>>;

  bool loading = true;      // until the cached data have been published once
  bool refreshing = false;  // while the backend refresh of layers and plantings runs
  std::vector<GardenLayer> beds;        // bed layers, by title
  std::vector<GardenLayer> plainAreas;  // drawn areas without a bed configuration, by title
  std::shared_ptr<const Plantings> plantings;  // never null
  std::shared_ptr<const PlantMap> plants;      // never null: catalogue plants and planting plants by id
  std::shared_ptr<const std::vector<Plant>> catalog;  // never null: the crops the planner offers
  Layouts layouts;  // layer id -> layout, for each bed whose layout could be computed
  int year = 0;     // the planning year shown

  // Loading, nothing read yet, the given year.
  static BedPlannerState initial(int year);
  // A new list makes a new object (and so a new identity).
  static std::shared_ptr<const Plantings> makePlantings(Plantings list);

  BedPlannerState copyWith(BedPlannerStatePatch patch) const;

  // The first bed with that id (plain areas are not searched); none when there is none.
  std::optional<GardenLayer> bed(std::int64_t layerId) const;
  // The layout of a bed; null when it has none.
  const BedLayoutResult* layout(std::int64_t layerId) const;
  // The plantings of the layer, of every year and state, in list order.
  std::vector<BedPlanting> plantingsOf(std::int64_t layerId) const;
};

}  // namespace grv
