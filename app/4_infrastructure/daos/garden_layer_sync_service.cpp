#include "app/4_infrastructure/daos/garden_layer_sync_service.h"

#include <stdexcept>

#include "platform/backend/backend_client.h"
#include "platform/log/logger.h"

namespace grv {

namespace {
// The row's "id" as text, for messages.
std::string syncedLayerRowId(const Json& row) {
  const Json* id = field(row, "id");
  return id ? toJsonText(*id) : std::string("null");
}
}  // namespace

GardenLayerSyncService::GardenLayerSyncService(std::shared_ptr<BackendClient> client,
                                               std::shared_ptr<GardenLayerDaoLocal> local)
    : client_(std::move(client)), local_(std::move(local)) {}

Task<void> GardenLayerSyncService::syncGardenLayers(std::int64_t gardenId) {
  auto self = shared_from_this();
  const std::string garden = std::to_string(gardenId);
  logger().debug("Syncing garden layers for garden " + garden);
  const Json rows = co_await client_->from("garden_layers").select("*").eq("garden_id", gardenId).execute();
  logger().debug("Fetched " + std::to_string(rows.size()) + " garden layers from Supabase");
  std::vector<models::GardenLayer> layers;
  for (const auto& row : rows) {
    auto layer = models::GardenLayer::fromJson(row);
    if (!layer)
      throw std::runtime_error("Garden layer row " + syncedLayerRowId(row) + " of garden " +
                               garden + " cannot be read: " + layer.error().message());
    layers.push_back(std::move(*layer));
  }
  const std::size_t count = layers.size();
  auto replaced = co_await local_->replaceLayersForGarden(gardenId, std::move(layers));
  if (!replaced) throw sqlite::DbException(replaced.error());
  logger().debug("Garden layer sync finished for garden " + garden + " (" + std::to_string(count) + " layers)");
}

}  // namespace grv
