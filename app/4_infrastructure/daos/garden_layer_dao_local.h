#pragma once
// GardenLayerDaoLocal: the local cache of garden map layers (table "garden_layers"), so that the
// map, the bed planner, the exports and the photo gallery can show a garden's layers offline.
// Each cached row holds the few columns plain queries need and the whole backend row.
//
// Make it with std::make_shared: calls keep the store alive while they wait.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/4_infrastructure/daos/local_drift_database.h"
#include "app/4_infrastructure/models/garden_layer_model.h"

namespace grv {

class GardenLayerDaoLocal : public std::enable_shared_from_this<GardenLayerDaoLocal> {
 public:
  explicit GardenLayerDaoLocal(std::shared_ptr<db::LocalDriftDatabase> db);

  // Inserts the layer or updates the cached row with its id (every column but the time stamps).
  Task<db::DbResult<void>> upsertLayer(models::GardenLayer layer);
  // No such row is no error.
  Task<db::DbResult<void>> deleteLayer(std::int64_t id);
  // The garden's cached rows, unsorted. A row that cannot be read is logged and left out.
  Task<db::DbResult<std::vector<db::GardenLayerRow>>> getLayersForGarden(std::int64_t gardenId);
  // Makes the garden's cache hold exactly the given layers, in one transaction: each is upserted,
  // then the garden's other rows are deleted (other gardens' rows are untouched). Returns the
  // number of rows deleted.
  Task<db::DbResult<int>> replaceLayersForGarden(std::int64_t gardenId, std::vector<models::GardenLayer> layers);
  // The cached row with this id (none when there is none).
  Task<db::DbResult<std::optional<db::GardenLayerRow>>> getLayer(std::int64_t id);
  // Writes the kept row's JSON text of the cached row with this id; no other column changes.
  Task<db::DbResult<void>> setRawJson(std::int64_t id, std::string rawJson);

 private:
  std::shared_ptr<db::LocalDriftDatabase> db_;
};

}  // namespace grv
