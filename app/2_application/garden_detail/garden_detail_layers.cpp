#include "app/2_application/garden_detail/garden_detail_layers.h"

#include <stdexcept>

#include "app/4_infrastructure/daos/garden_layer_dao_local.h"
#include "app/4_infrastructure/daos/garden_layer_sync_service.h"
#include "app/4_infrastructure/mappers/garden_layer_mappers.h"
#include "platform/backend/backend_client.h"
#include "platform/di/service_locator.h"

namespace grv {

namespace {

class StoredGardenDetailLayers final : public GardenDetailLayers {
 public:
  StoredGardenDetailLayers(std::shared_ptr<db::LocalDriftDatabase> database, std::shared_ptr<BackendClient> client)
      : dao_(std::make_shared<GardenLayerDaoLocal>(std::move(database))),
        sync_(std::make_shared<GardenLayerSyncService>(std::move(client), dao_)) {}

  Task<std::vector<GardenLayer>> readLocal(std::int64_t gardenId) override {
    auto dao = dao_;  // held while the read waits
    auto rows = co_await dao->getLayersForGarden(gardenId);
    if (!rows) throw std::runtime_error("garden layers: " + rows.error().message);
    std::vector<GardenLayer> layers;
    layers.reserve(rows->size());
    for (const auto& row : *rows) layers.push_back(GardenLayerRowMapper::toEntity(row));
    co_return layers;
  }

  Task<void> refresh(std::int64_t gardenId) override {
    auto sync = sync_;
    co_await sync->syncGardenLayers(gardenId);
  }

 private:
  std::shared_ptr<GardenLayerDaoLocal> dao_;
  std::shared_ptr<GardenLayerSyncService> sync_;
};

}  // namespace

std::shared_ptr<GardenDetailLayers> makeStoredGardenDetailLayers(std::shared_ptr<db::LocalDriftDatabase> database,
                                                                 std::shared_ptr<BackendClient> client) {
  return std::make_shared<StoredGardenDetailLayers>(std::move(database), std::move(client));
}

std::shared_ptr<GardenDetailLayers> makeStoredGardenDetailLayers(ServiceLocator& locator) {
  if (!locator.isRegistered<db::LocalDriftDatabase>() || !locator.isRegistered<BackendClient>()) return nullptr;
  return makeStoredGardenDetailLayers(locator.get<db::LocalDriftDatabase>(), locator.get<BackendClient>());
}

}  // namespace grv
