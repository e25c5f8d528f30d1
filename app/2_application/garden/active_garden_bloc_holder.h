#pragma once
// ActiveGardenBlocHolder: the garden state holder that the view tree currently provides, for the
// demo-plant intents. The onboarding overlay host stores it each time it builds and each time
// that holder's state changes; the holder keeps the last one stored (never cleared). Until one
// is stored, there is no active garden.
#include <memory>

#include "app/3_domain/intents/app_intents.h"

namespace grv {

class ActiveGardenBlocHolder final : public ActiveGardenAccess {
 public:
  // The garden state holder of the view tree, seen through what the intents need of it.
  void setGardenBloc(std::shared_ptr<ActiveGardenAccess> gardenBloc) {
    if (gardenBloc) gardenBloc_ = std::move(gardenBloc);
  }
  const std::shared_ptr<ActiveGardenAccess>& gardenBloc() const { return gardenBloc_; }

  std::optional<ActiveGarden> activeGarden() const override;
  void addGardenPlant(GardenPlant plant) override;
  void removeGardenPlants(std::vector<std::int64_t> gardenPlantIds) override;

 private:
  std::shared_ptr<ActiveGardenAccess> gardenBloc_;
};

}  // namespace grv
