#include "app/2_application/garden/active_garden_bloc_holder.h"

namespace grv {

std::optional<ActiveGarden> ActiveGardenBlocHolder::activeGarden() const {
  if (!gardenBloc_) return std::nullopt;
  return gardenBloc_->activeGarden();
}

void ActiveGardenBlocHolder::addGardenPlant(GardenPlant plant) {
  if (gardenBloc_) gardenBloc_->addGardenPlant(std::move(plant));
}

void ActiveGardenBlocHolder::removeGardenPlants(std::vector<std::int64_t> gardenPlantIds) {
  if (gardenBloc_) gardenBloc_->removeGardenPlants(std::move(gardenPlantIds));
}

}  // namespace grv
