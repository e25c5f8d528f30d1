#pragma once
// GardenLayerDao: the backend table "garden_layers" (a garden's drawn map layers). Backend
// failures reach the caller as thrown BackendExceptions. Layers whose geometry holds non-finite
// coordinates ("NaN", "Infinity") are refused before anything is sent.
//
// Make it with std::make_shared: calls keep the object alive while they wait.
#include <cstdint>
#include <memory>
#include <vector>

#include "app/3_domain/entities/garden_layer.h"
#include "platform/async/task.h"

namespace grv {

class BackendClient;

inline constexpr char kNonFiniteLayerGeodata[] = "Layer geodata contains non-finite coordinates";

class GardenLayerDao : public std::enable_shared_from_this<GardenLayerDao> {
 public:
  static constexpr const char* kTable = "garden_layers";
  explicit GardenLayerDao(std::shared_ptr<BackendClient> client);

  // The garden's layers, oldest first. A row the domain cannot read fails the whole read with
  // a text naming the row.
  Task<std::vector<GardenLayer>> getByGardenId(std::int64_t gardenId);
  // The inserted layer as the backend returns it.
  Task<GardenLayer> insert(GardenLayer layer);
  // Updates the row with the layer's id; a layer without id fails before anything is sent.
  Task<void> update(GardenLayer layer);
  Task<void> remove(std::int64_t id);

 private:
  std::shared_ptr<BackendClient> client_;
};

}  // namespace grv
