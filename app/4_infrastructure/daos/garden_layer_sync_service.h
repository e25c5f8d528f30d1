#pragma once
// GardenLayerSyncService: refreshes one garden's cached map layers from the backend. The cache
// is replaced in one transaction only after every backend row has been read, so a failure (no
// connection, a backend error, a row the layer model cannot read, a local failure) leaves the
// cache as it was; the failure is thrown to the caller.
//
// Make it with std::make_shared: calls keep the object alive while they wait.
#include <cstdint>
#include <memory>

#include "app/4_infrastructure/daos/garden_layer_dao_local.h"

namespace grv {

class BackendClient;

class GardenLayerSyncService : public std::enable_shared_from_this<GardenLayerSyncService> {
 public:
  GardenLayerSyncService(std::shared_ptr<BackendClient> client, std::shared_ptr<GardenLayerDaoLocal> local);

  // Completes when the garden's cache equals the backend's rows.
  Task<void> syncGardenLayers(std::int64_t gardenId);

 private:
  std::shared_ptr<BackendClient> client_;
  std::shared_ptr<GardenLayerDaoLocal> local_;
};

}  // namespace grv
