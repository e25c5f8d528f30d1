#include "app/4_infrastructure/daos/garden_plant_events_dao.h"

#include "app/4_infrastructure/daos/readable_rows.h"
#include "app/4_infrastructure/daos/table_statements.h"

namespace grv {

using db::DbResult;
using sqlite::Connection;

db::GardenPlantEventsCompanion GardenPlantEventEntityMapper::toCompanion(const GardenPlantEvent& e) {
  db::GardenPlantEventsCompanion c;
  c.id = e.id;
  c.gardenplantId = e.gardenplantId;
  c.type = e.type;
  c.eventDate = e.eventDate;
  c.note = e.note;
  return c;
}

GardenPlantEvent GardenPlantEventRowMapper::toEntity(const db::GardenPlantEventsRow& r) {
  return GardenPlantEvent{r.id, r.gardenplantId, r.type, r.eventDate, r.note};
}

GardenPlantEventsDao::GardenPlantEventsDao(std::shared_ptr<db::LocalDriftDatabase> db) : db_(std::move(db)) {}

Task<DbResult<std::int64_t>> GardenPlantEventsDao::replaceEvent(db::GardenPlantEventsCompanion changeSet) {
  auto* db = db_.get();
  auto write = [db, changeSet = std::move(changeSet)](Connection& c) {
    return db::upsert(c, db->gardenPlantEvents(), changeSet);
  };
  co_return co_await db_->connection().write(shared_from_this(), std::move(write));
}

Task<DbResult<std::vector<db::GardenPlantEventsRow>>> GardenPlantEventsDao::getEventsForPlant(std::int64_t gardenPlantId) {
  auto* db = db_.get();
  auto query = [db, gardenPlantId](Connection& c) -> DbResult<db::ReadableRows<db::GardenPlantEventsRow>> {
    auto rows = c.select(db::selectAllSql(db->gardenPlantEvents(),
                                          "\"gardenplant_id\" = ? ORDER BY \"event_date\" DESC LIMIT 20 OFFSET 0"),
                         {gardenPlantId});
    if (!rows) return fail(rows.error());
    return db::readRows<db::GardenPlantEventsRow>("garden_plant_events", *rows,
                                                  [&](const sqlite::Row& r) { return db->gardenPlantEvents().map(r); });
  };
  auto read = co_await db_->connection().read(shared_from_this(), std::move(query));
  if (!read) co_return fail(read.error());
  db::logSkippedRows(read->skipped);
  co_return std::move(read->rows);
}

namespace {
DbResult<std::optional<db::GardenPlantEventsRow>> eventById(Connection& c, db::LocalDriftDatabase& db, std::int64_t id) {
  auto rows = db::selectRows(c, db.gardenPlantEvents(), "\"id\" = ?", {id});
  if (!rows) return fail(rows.error());
  if (rows->empty()) return std::optional<db::GardenPlantEventsRow>();
  return std::optional<db::GardenPlantEventsRow>(std::move(rows->front()));
}
}  // namespace

Task<DbResult<std::optional<db::GardenPlantEventsRow>>> GardenPlantEventsDao::getEventById(std::int64_t id) {
  auto* db = db_.get();
  auto query = [db, id](Connection& c) { return eventById(c, *db, id); };
  co_return co_await db_->connection().read(shared_from_this(), std::move(query));
}

Task<DbResult<int>> GardenPlantEventsDao::removeEvent(std::int64_t id) {
  auto* db = db_.get();
  auto write = [db, id](Connection& c) { return db::deleteWhere(c, db->gardenPlantEvents(), "\"id\" = ?", {id}); };
  co_return co_await db_->connection().write(shared_from_this(), std::move(write));
}

Task<DbResult<void>> GardenPlantEventsDao::updateEventDate(std::int64_t id, DateTime date) {
  auto write = [id, date](Connection& c) {
    return c.execute("UPDATE \"garden_plant_events\" SET \"event_date\" = ? WHERE \"id\" = ?",
                     {db::values::encode(date), id});
  };
  co_return co_await db_->connection().write(shared_from_this(), std::move(write));
}

Task<DbResult<db::GardenPlantEventsRow>> GardenPlantEventsDao::updateEventNote(std::int64_t id,
                                                                              std::optional<std::string> note) {
  auto* db = db_.get();
  auto write = [db, id, note = std::move(note)](Connection& c) -> DbResult<db::GardenPlantEventsRow> {
    if (auto r = c.execute("UPDATE \"garden_plant_events\" SET \"note\" = ? WHERE \"id\" = ?",
                           {db::values::encode(note), id});
        !r) {
      return fail(r.error());
    }
    if (c.changes() != 1) return fail(db::DbError::of(db::DbError::Kind::misuse, kEventNotFound));
    auto row = eventById(c, *db, id);
    if (!row) return fail(row.error());
    if (!*row) return fail(db::DbError::of(db::DbError::Kind::misuse, kEventNotFound));
    return std::move(**row);
  };
  co_return co_await db_->connection().write(shared_from_this(), std::move(write));
}

Task<DbResult<std::int64_t>> GardenPlantEventsDao::getNextLocalId() {
  auto query = [](Connection& c) { return smallestNegativeId(c, "garden_plant_events"); };
  auto smallest = co_await db_->connection().read(shared_from_this(), std::move(query));
  if (!smallest) co_return fail(smallest.error());
  co_return ids_.next(*smallest);
}

}  // namespace grv
