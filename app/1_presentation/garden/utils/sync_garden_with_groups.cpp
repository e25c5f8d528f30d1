#include "app/1_presentation/garden/utils/sync_garden_with_groups.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/2_application/core/app_scope.h"
#include "app/2_application/garden_plant_events/garden_plant_group_cubit.h"
#include "app/3_domain/repositories/garden_plant_group_repository.h"
#include "platform/async/completer.h"
#include "platform/log/logger.h"

namespace grv {

Task<Garden> syncGardenWithGroups(QWidget* /*context*/, Garden garden) {
  std::shared_ptr<GardenPlantGroupRepository> groups;
  if (AppScope* scope = AppScope::current(); scope && scope->gardenPlantGroupCubit())
    groups = scope->gardenPlantGroupCubit()->repository();
  if (!groups) {
    logger().warning("Garden not synced with its groups: no group store in this view");
    co_return garden;
  }
  co_return co_await syncGardenWithGroups(std::move(groups), std::move(garden));
}

Task<Garden> syncGardenWithGroups(std::shared_ptr<GardenPlantGroupRepository> groups, Garden garden) {
  const std::int64_t gardenId = garden.id.value_or(0);
  using Plants = Result<std::vector<GardenPlant>, DBFailure>;
  std::function<void(Completion<Plants>)> readPlants = [groups, gardenId](Completion<Plants> done) {
    groups->getGardenPlantsWithGroups(gardenId, std::move(done));
  };
  Plants stored = co_await awaitCallback(std::move(readPlants));
  std::vector<GardenPlant> plants = garden.gardenPlants;
  if (!stored) {
    logger().error("Failed to fetch gardenPlants for syncing: " + stored.error().debugLabel());
  } else {
    std::map<std::int64_t, const GardenPlant*> byId;
    for (const auto& plant : *stored)
      if (plant.id) byId.emplace(*plant.id, &plant);
    for (auto& plant : plants) {
      if (!plant.id) continue;
      if (auto it = byId.find(*plant.id); it != byId.end()) plant = *it->second;
    }
  }

  using Groups = Result<std::vector<GardenPlantGroup>, DBFailure>;
  std::function<void(Completion<Groups>)> refreshGroups = [groups, gardenId](Completion<Groups> done) {
    groups->getGroupsForGarden(gardenId, std::move(done));
  };
  Groups refreshed = co_await awaitCallback(std::move(refreshGroups));
  std::size_t groupCount = 0;
  if (refreshed) groupCount = refreshed->size();
  else logger().error("Failed to refresh the garden's groups: " + refreshed.error().debugLabel());

  logger().debug("✅ Garden synced: " + std::to_string(plants.size()) + " plants, " + std::to_string(groupCount) + " groups");
  garden.gardenPlants = std::move(plants);
  co_return garden;
}

}  // namespace grv
