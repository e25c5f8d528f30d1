#include "app/4_infrastructure/daos/garden_layer_dao_local.h"

#include "app/4_infrastructure/daos/readable_rows.h"
#include "app/4_infrastructure/daos/table_statements.h"
#include "app/4_infrastructure/mappers/garden_layer_mappers.h"
#include "platform/log/logger.h"

namespace grv {

using db::DbResult;
using sqlite::Connection;
using sqlite::Value;

GardenLayerDaoLocal::GardenLayerDaoLocal(std::shared_ptr<db::LocalDriftDatabase> db) : db_(std::move(db)) {}

Task<DbResult<void>> GardenLayerDaoLocal::upsertLayer(models::GardenLayer layer) {
  logger().debug("Upserting local garden layer " + std::to_string(layer.id));
  auto* db = db_.get();
  auto write = [db, values = GardenLayerDriftMapper::toCompanion(layer)](Connection& c) -> DbResult<void> {
    if (auto r = db::upsert(c, db->gardenLayers(), values); !r) return fail(r.error());
    return {};
  };
  co_return co_await db_->connection().write(shared_from_this(), std::move(write));
}

Task<DbResult<void>> GardenLayerDaoLocal::deleteLayer(std::int64_t id) {
  logger().debug("Deleting local garden layer " + std::to_string(id));
  auto write = [id](Connection& c) { return c.execute("DELETE FROM \"garden_layers\" WHERE \"id\" = ?", {id}); };
  co_return co_await db_->connection().write(shared_from_this(), std::move(write));
}

namespace {
struct LayerRows {
  std::vector<db::GardenLayerRow> rows;
  std::vector<std::string> skipped;
};
}  // namespace

Task<DbResult<std::vector<db::GardenLayerRow>>> GardenLayerDaoLocal::getLayersForGarden(std::int64_t gardenId) {
  logger().debug("Fetching local layers for garden " + std::to_string(gardenId));
  auto* db = db_.get();
  auto query = [db, gardenId](Connection& c) -> DbResult<LayerRows> {
    auto rows = c.select(db::selectAllSql(db->gardenLayers(), "\"garden_id\" = ?"), {gardenId});
    if (!rows) return fail(rows.error());
    auto read = db::readRows<db::GardenLayerRow>("garden_layers", *rows,
                                                 [&](const sqlite::Row& r) { return db->gardenLayers().map(r); });
    return LayerRows{std::move(read.rows), std::move(read.skipped)};
  };
  auto read = co_await db_->connection().read(shared_from_this(), std::move(query));
  if (!read) co_return fail(read.error());
  db::logSkippedRows(read->skipped);
  co_return std::move(read->rows);
}

Task<DbResult<int>> GardenLayerDaoLocal::replaceLayersForGarden(std::int64_t gardenId,
                                                                std::vector<models::GardenLayer> layers) {
  logger().debug("Replacing local layer cache of garden " + std::to_string(gardenId) + " with " +
                 std::to_string(layers.size()) + " layers");
  auto* db = db_.get();
  auto write = [db, gardenId, layers = std::move(layers)](Connection& c) -> DbResult<int> {
    std::string keep;
    std::vector<Value> params = {gardenId};
    for (const auto& layer : layers) {
      if (auto r = db::upsert(c, db->gardenLayers(), GardenLayerDriftMapper::toCompanion(layer)); !r)
        return fail(r.error());
      keep += keep.empty() ? "?" : ", ?";
      params.emplace_back(layer.id);
    }
    std::string where = "\"garden_id\" = ?";
    if (!keep.empty()) where += " AND \"id\" NOT IN (" + keep + ")";
    return db::deleteWhere(c, db->gardenLayers(), where, params);
  };
  auto pruned = co_await db_->connection().transaction(shared_from_this(), std::move(write));
  if (pruned && *pruned > 0)
    logger().debug("Pruned " + std::to_string(*pruned) + " stale cached layers of garden " + std::to_string(gardenId));
  co_return pruned;
}

Task<DbResult<std::optional<db::GardenLayerRow>>> GardenLayerDaoLocal::getLayer(std::int64_t id) {
  auto* db = db_.get();
  auto query = [db, id](Connection& c) -> DbResult<std::optional<db::GardenLayerRow>> {
    auto rows = c.select(db::selectAllSql(db->gardenLayers(), "\"id\" = ?"), {id});
    if (!rows) return fail(rows.error());
    if (rows->empty()) return std::optional<db::GardenLayerRow>();
    auto row = db->gardenLayers().map(rows->front());
    if (!row) return fail(row.error());
    return std::optional<db::GardenLayerRow>(std::move(*row));
  };
  co_return co_await db_->connection().read(shared_from_this(), std::move(query));
}

Task<DbResult<void>> GardenLayerDaoLocal::setRawJson(std::int64_t id, std::string rawJson) {
  auto write = [id, rawJson = std::move(rawJson)](Connection& c) {
    return c.execute("UPDATE \"garden_layers\" SET \"raw_json\" = ? WHERE \"id\" = ?", {rawJson, id});
  };
  co_return co_await db_->connection().write(shared_from_this(), std::move(write));
}

}  // namespace grv
