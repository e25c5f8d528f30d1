#include "app/4_infrastructure/daos/garden_layer_dao.h"

#include <stdexcept>

#include "platform/backend/backend_client.h"
#include "platform/log/logger.h"

namespace grv {

namespace {

// The row's "id" as text, for messages.
std::string layerDaoRowId(const Json& row) {
  const Json* id = field(row, "id");
  return id ? toJsonText(*id) : std::string("null");
}

void assertValidGeodata(const GardenLayer& layer) {
  const auto& geodata = layer->geodata;
  if (GardenLayer::geodataIsValid(geodata ? std::optional<std::string_view>(*geodata) : std::nullopt)) return;
  logger().error("Refusing to persist layer with non-finite geodata: " + geodata.value_or(""));
  throw std::invalid_argument(kNonFiniteLayerGeodata);
}

GardenLayer readBackendLayer(const Json& row) {
  auto layer = GardenLayer::fromJson(row);
  if (!layer)
    throw std::runtime_error("Garden layer row " + layerDaoRowId(row) +
                             " cannot be read: " + layer.error().message());
  return std::move(*layer);
}

}  // namespace

GardenLayerDao::GardenLayerDao(std::shared_ptr<BackendClient> client) : client_(std::move(client)) {}

Task<std::vector<GardenLayer>> GardenLayerDao::getByGardenId(std::int64_t gardenId) {
  auto self = shared_from_this();
  const Json rows = co_await client_->from(kTable).select("*").eq("garden_id", gardenId).order("created_at").execute();
  std::vector<GardenLayer> out;
  for (const auto& row : rows) out.push_back(readBackendLayer(row));
  co_return out;
}

Task<GardenLayer> GardenLayerDao::insert(GardenLayer layer) {
  auto self = shared_from_this();
  assertValidGeodata(layer);
  const Json row = co_await client_->from(kTable).insert(layer.toJson()).select().single();
  co_return readBackendLayer(row);
}

Task<void> GardenLayerDao::update(GardenLayer layer) {
  auto self = shared_from_this();
  assertValidGeodata(layer);
  if (!layer->id) throw std::invalid_argument("A layer without id cannot be updated");
  co_await client_->from(kTable).update(layer.toJson()).eq("id", *layer->id).execute();
}

Task<void> GardenLayerDao::remove(std::int64_t id) {
  auto self = shared_from_this();
  co_await client_->from(kTable).remove().eq("id", id).execute();
}

}  // namespace grv
