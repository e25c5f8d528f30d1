#include "app/2_application/bed_planner/bed_planner_state.h"

#include <utility>

namespace grv {

BedPlannerState BedPlannerState::initial(int year) {
  BedPlannerState state;
  state.plantings = makePlantings({});
  state.plants = std::make_shared<const PlantMap>();
  state.catalog = std::make_shared<const std::vector<Plant>>();
  state.year = year;
  return state;
}

std::shared_ptr<const BedPlannerState::Plantings> BedPlannerState::makePlantings(Plantings list) {
  return std::make_shared<const Plantings>(std::move(list));
}

BedPlannerState BedPlannerState::copyWith(BedPlannerStatePatch patch) const {
  BedPlannerState next = *this;
  if (patch.loading) next.loading = *patch.loading;
  if (patch.refreshing) next.refreshing = *patch.refreshing;
  if (patch.beds) next.beds = std::move(*patch.beds);
  if (patch.plainAreas) next.plainAreas = std::move(*patch.plainAreas);
  if (patch.plantings && *patch.plantings) next.plantings = std::move(*patch.plantings);
  if (patch.plants && *patch.plants) next.plants = std::move(*patch.plants);
  if (patch.catalog && *patch.catalog) next.catalog = std::move(*patch.catalog);
  if (patch.layouts) next.layouts = std::move(*patch.layouts);
  if (patch.year) next.year = *patch.year;
  return next;
}

std::optional<GardenLayer> BedPlannerState::bed(std::int64_t layerId) const {
  for (const auto& layer : beds)
    if (layer->id == layerId) return layer;
  return std::nullopt;
}

const BedLayoutResult* BedPlannerState::layout(std::int64_t layerId) const {
  const auto it = layouts.find(layerId);
  return it == layouts.end() ? nullptr : it->second.get();
}

std::vector<BedPlanting> BedPlannerState::plantingsOf(std::int64_t layerId) const {
  std::vector<BedPlanting> out;
  for (const auto& planting : *plantings)
    if (planting.layerId == layerId) out.push_back(planting);
  return out;
}

}  // namespace grv
