#include "app/2_application/bed_planner/bed_planner_work.h"

#include <functional>
#include <utility>

#include "app/3_domain/repositories/bed_planner_store.h"
#include "platform/log/logger.h"

namespace grv {

std::optional<BedConfig> bedConfigOfLayer(const GardenLayer& layer) {
  return layer.bed<BedConfig>(&BedConfig::tryParse);
}

Task<bool> waitForBedPlannerAnswer(Completer<bool> done) { co_return co_await done.future(); }

Task<bool> bedPlannerAnswer(bool answer) { co_return answer; }

Task<void> bedPlannerNothing() { co_return; }

Task<bool> storeBedConfig(std::shared_ptr<BedPlannerStore> store, GardenLayer layer, BedConfig config) {
  using Answer = Result<GardenLayer, content::Failure>;
  std::function<void(Completion<Answer>)> save = [store, layer, config](auto answer) {
    store->saveBedConfig(layer, config, std::move(answer));
  };
  Answer answer = co_await awaitCallback(std::move(save));
  if (answer) co_return true;
  logger().warning("Bed config not saved: " + answer.error().toString());
  co_return false;
}

Task<void> writeBedPlantings(std::shared_ptr<BedPlannerStore> store, std::vector<BedPlanting> upserts,
                             std::optional<BedPlanting> removal) {
  for (auto& planting : upserts) {
    std::function<void(std::function<void(bool)>)> upsert = [store, planting](auto answer) {
      store->upsertPlanting(planting, [answer] { answer(true); });
    };
    (void)co_await awaitCallback(std::move(upsert));
  }
  if (removal) {
    std::function<void(std::function<void(bool)>)> remove = [store, planting = *removal](auto answer) {
      store->deletePlanting(planting, [answer] { answer(true); });
    };
    (void)co_await awaitCallback(std::move(remove));
  }
}

}  // namespace grv
