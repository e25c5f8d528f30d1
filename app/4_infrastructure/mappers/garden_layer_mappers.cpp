#include "app/4_infrastructure/mappers/garden_layer_mappers.h"

#include "platform/log/logger.h"

namespace grv {

db::GardenLayersCompanion GardenLayerDriftMapper::toCompanion(const models::GardenLayer& l) {
  db::GardenLayersCompanion c;
  c.id = l.id;
  c.gardenId = l.gardenId;
  c.type = l.type;
  c.title = l.title;
  c.subtitle = l.subtitle;
  c.geodata = std::optional<std::string>(toJsonText(l.geodata ? *l.geodata : Json(nullptr)));
  c.color = l.color;
  c.opacity = l.opacity;
  c.width = l.width;
  c.rawJson = std::optional<std::string>(toJsonText(l.raw));
  return c;
}

namespace {
GardenLayer layerOfColumns(const db::GardenLayerRow& row) {
  GardenLayerFields f;
  f.id = row.id;
  f.gardenId = row.gardenId;
  f.type = row.type;
  f.title = row.title;
  f.subtitle = row.subtitle;
  f.geodata = row.geodata;
  f.color = row.color;
  f.opacity = row.opacity;
  f.width = row.width;
  f.displayOrder = 0;
  return GardenLayer(std::move(f));
}
}  // namespace

GardenLayer GardenLayerRowMapper::toEntity(const db::GardenLayerRow& row) {
  if (row.rawJson && !row.rawJson->empty()) {
    const std::string id = std::to_string(row.id);
    auto decoded = parseJson(*row.rawJson);
    if (!decoded) {
      logger().error("Failed to parse rawJson of layer " + id, "the kept row is not JSON text", currentStackTrace());
    } else if (!decoded->is_object()) {
      logger().debug("rawJson of layer " + id + " is not an object — using columns");
    } else if (auto layer = GardenLayer::fromJson(*decoded)) {
      return std::move(*layer);
    } else {
      logger().error("Failed to parse rawJson of layer " + id, layer.error().message(), currentStackTrace());
    }
  }
  return layerOfColumns(row);
}

}  // namespace grv
