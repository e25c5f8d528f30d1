#pragma once
// The garden detail page's map layers: read from the local database, and refreshed there from the
// backend. Both throw their failure to the caller; a failed refresh leaves the stored layers.
#include <cstdint>
#include <memory>
#include <vector>

#include "app/3_domain/entities/garden_layer.h"
#include "platform/async/task.h"

namespace grv {

class BackendClient;
class ServiceLocator;
namespace db {
class LocalDriftDatabase;
}

class GardenDetailLayers {
 public:
  virtual ~GardenDetailLayers() = default;
  virtual Task<std::vector<GardenLayer>> readLocal(std::int64_t gardenId) = 0;
  virtual Task<void> refresh(std::int64_t gardenId) = 0;
};

// Over the local layer table and the layer sync of the backend client.
std::shared_ptr<GardenDetailLayers> makeStoredGardenDetailLayers(std::shared_ptr<db::LocalDriftDatabase> database,
                                                                 std::shared_ptr<BackendClient> client);
// The same over the locator's LocalDriftDatabase and BackendClient; none when either is missing.
std::shared_ptr<GardenDetailLayers> makeStoredGardenDetailLayers(ServiceLocator& locator);

}  // namespace grv
