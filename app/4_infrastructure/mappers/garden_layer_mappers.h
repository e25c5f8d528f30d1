#pragma once
// Between the layer model, the cached "garden_layers" row and the domain's GardenLayer.
#include "app/3_domain/entities/garden_layer.h"
#include "app/4_infrastructure/daos/tables.h"
#include "app/4_infrastructure/models/garden_layer_model.h"

namespace grv {

struct GardenLayerDriftMapper {
  // Every column but the two time stamps: the geometry as JSON text (the text null without one)
  // and the kept row as JSON text.
  static db::GardenLayersCompanion toCompanion(const models::GardenLayer& layer);
};

struct GardenLayerRowMapper {
  // The domain layer of the kept row; when the row keeps none, or one that is no object or that
  // the domain cannot read, the layer of the columns (display order 0, the rest at defaults).
  // Never fails; a kept row that cannot be read is logged.
  static GardenLayer toEntity(const db::GardenLayerRow& row);
};

}  // namespace grv
