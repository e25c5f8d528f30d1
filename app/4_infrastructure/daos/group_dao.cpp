#include "app/4_infrastructure/daos/group_dao.h"

#include "app/4_infrastructure/daos/garden_plant_rows.h"
#include "app/4_infrastructure/daos/joined_rows.h"
#include "app/4_infrastructure/daos/plant_rows.h"
#include "app/4_infrastructure/daos/readable_rows.h"
#include "app/4_infrastructure/daos/table_statements.h"
#include "platform/log/logger.h"

namespace grv {

using db::DbResult;
using sqlite::Connection;

db::GroupsCompanion GroupEntityMapper::toCompanion(const GardenPlantGroup& g) {
  db::GroupsCompanion c;
  c.id = g.id;
  c.name = g.name;
  c.gardenId = g.gardenid;
  c.type = g.type;
  c.note = g.note;
  return c;
}

GardenPlantGroup GroupRowMapper::toEntity(const db::GroupRow& r) {
  return GardenPlantGroup{r.id, r.name, r.gardenId, r.type, r.note};
}

std::int64_t LocalIdCounter::next(std::optional<std::int64_t> smallestNegativeInTable) {
  std::int64_t id = smallestNegativeInTable ? *smallestNegativeInTable - 1 : -1;
  if (lastIssued_ && *lastIssued_ - 1 < id) id = *lastIssued_ - 1;
  lastIssued_ = id;
  return id;
}

DbResult<std::optional<std::int64_t>> smallestNegativeId(Connection& c, const std::string& table) {
  auto row = c.selectOne("SELECT MIN(\"id\") FROM \"" + table + "\" WHERE \"id\" < 0");
  if (!row) return fail(row.error());
  if (!*row) return std::optional<std::int64_t>();
  return (*row)->get<std::optional<std::int64_t>>(std::size_t{0});
}

GroupDao::GroupDao(std::shared_ptr<db::LocalDriftDatabase> db) : db_(std::move(db)) {}

Task<DbResult<std::vector<db::GroupRow>>> GroupDao::getGroupsForGarden(std::int64_t gardenId) {
  auto* db = db_.get();
  auto query = [db, gardenId](Connection& c) -> DbResult<db::ReadableRows<db::GroupRow>> {
    auto rows = c.select(db::selectAllSql(db->groups(), "\"garden_id\" = ?"), {gardenId});
    if (!rows) return fail(rows.error());
    return db::readRows<db::GroupRow>("groups", *rows, [&](const sqlite::Row& r) { return db->groups().map(r); });
  };
  auto read = co_await db_->connection().read(shared_from_this(), std::move(query));
  if (!read) co_return fail(read.error());
  db::logSkippedRows(read->skipped);
  co_return std::move(read->rows);
}

Task<DbResult<std::int64_t>> GroupDao::replaceGroup(db::GroupsCompanion changeSet) {
  auto* db = db_.get();
  auto write = [db, changeSet = std::move(changeSet)](Connection& c) { return db::upsert(c, db->groups(), changeSet); };
  co_return co_await db_->connection().write(shared_from_this(), std::move(write));
}

Task<DbResult<void>> GroupDao::removeGroup(std::int64_t groupId) {
  auto write = [groupId](Connection& c) -> DbResult<void> {
    if (auto r = c.execute("DELETE FROM \"groups\" WHERE \"id\" = ?", {groupId}); !r) return r;
    return c.execute("DELETE FROM \"groups_of_garden_plants\" WHERE \"group_id\" = ?", {groupId});
  };
  co_return co_await db_->connection().write(shared_from_this(), std::move(write));
}

Task<DbResult<void>> GroupDao::updateGroupId(std::int64_t oldId, std::int64_t newId) {
  auto write = [oldId, newId](Connection& c) {
    return c.execute("UPDATE \"groups\" SET \"id\" = ? WHERE \"id\" = ?", {newId, oldId});
  };
  co_return co_await db_->connection().write(shared_from_this(), std::move(write));
}

Task<DbResult<void>> GroupDao::addOrUpdatePlantInGroup(std::int64_t gardenPlantId, std::int64_t groupId,
                                                       std::int64_t orderIndex) {
  auto* db = db_.get();
  auto write = [db, gardenPlantId, groupId, orderIndex](Connection& c) -> DbResult<void> {
    db::GroupsOfGardenPlantsCompanion values;
    values.gardenplantId = gardenPlantId;
    values.groupId = groupId;
    values.orderIndex = orderIndex;
    if (auto r = db::upsert(c, db->groupsOfGardenPlants(), values); !r) return fail(r.error());
    return {};
  };
  co_return co_await db_->connection().write(shared_from_this(), std::move(write));
}

Task<DbResult<void>> GroupDao::removePlantFromGroup(std::int64_t gardenPlantId, std::int64_t groupId) {
  auto write = [gardenPlantId, groupId](Connection& c) {
    return c.execute("DELETE FROM \"groups_of_garden_plants\" WHERE \"gardenplant_id\" = ? AND \"group_id\" = ?",
                     {gardenPlantId, groupId});
  };
  co_return co_await db_->connection().write(shared_from_this(), std::move(write));
}

Task<DbResult<std::int64_t>> GroupDao::getNextLocalId() {
  auto query = [](Connection& c) { return smallestNegativeId(c, "groups"); };
  auto smallest = co_await db_->connection().read(shared_from_this(), std::move(query));
  if (!smallest) co_return fail(smallest.error());
  co_return ids_.next(*smallest);
}

namespace {

struct GroupMembers {
  std::vector<GardenPlantWithOrder> members;
  std::vector<std::pair<std::string, std::string>> failures;  // message, error
};

// The group ids of one garden plant, in result order.
DbResult<std::vector<std::int64_t>> groupIdsOf(Connection& c, std::int64_t gardenPlantId) {
  auto rows = c.select("SELECT \"group_id\" FROM \"groups_of_garden_plants\" WHERE \"gardenplant_id\" = ?",
                       {gardenPlantId});
  if (!rows) return fail(rows.error());
  std::vector<std::int64_t> ids;
  for (const auto& row : *rows) {
    auto id = row.get<std::int64_t>(std::size_t{0});
    if (!id) return fail(id.error());
    ids.push_back(*id);
  }
  return ids;
}

Result<GardenPlantWithOrder, std::string> memberOf(Connection& c, db::LocalDriftDatabase& db, const sqlite::Row& row) {
  auto membership = db.groupsOfGardenPlants().map(row, "groups_of_garden_plants");
  if (!membership) return fail(membership.error().toString());
  auto gardenPlant = db.gardenPlants().map(row, "garden_plants");
  if (!gardenPlant) return fail(gardenPlant.error().toString());
  auto plantRow = db.plants().map(row, "plants");
  if (!plantRow) return fail(plantRow.error().toString());
  auto groupIds = groupIdsOf(c, gardenPlant->id);
  if (!groupIds) return fail(groupIds.error().toString());
  auto domain = db::toDomain(*gardenPlant, db::toDomain(*plantRow), std::move(*groupIds));
  if (!domain) return fail(domain.error());
  return GardenPlantWithOrder{std::move(*domain), membership->orderIndex};
}

}  // namespace

Task<std::vector<GardenPlantWithOrder>> GroupDao::getPlantsInGroup(std::int64_t groupId) {
  logger().debug("🔍 getPlantsInGroupSafe(" + std::to_string(groupId) + ") called");
  auto* db = db_.get();
  const std::string sql =
      "SELECT " + db::prefixedColumns(db->groupsOfGardenPlants()) + ", " + db::prefixedColumns(db->gardenPlants()) +
      ", " + db::prefixedColumns(db->plants()) +
      " FROM \"groups_of_garden_plants\" INNER JOIN \"garden_plants\" ON \"garden_plants\".\"id\" = "
      "\"groups_of_garden_plants\".\"gardenplant_id\" INNER JOIN \"plants\" ON \"plants\".\"id\" = "
      "\"garden_plants\".\"plant_id\" WHERE \"groups_of_garden_plants\".\"group_id\" = ? ORDER BY "
      "\"groups_of_garden_plants\".\"order_index\" ASC";
  auto query = [db, sql, groupId](Connection& c) -> DbResult<GroupMembers> {
    auto rows = c.select(sql, {groupId});
    if (!rows) return fail(rows.error());
    GroupMembers out;
    for (std::size_t i = 0; i < rows->size(); ++i) {
      auto member = memberOf(c, *db, (*rows)[i]);
      if (member) out.members.push_back(std::move(*member));
      else out.failures.emplace_back("⛔ Failed mapping row " + std::to_string(i), member.error());
    }
    return out;
  };
  auto read = co_await db_->connection().read(shared_from_this(), std::move(query));
  if (!read) {
    logger().error("⛔ Failed fetching rows for group " + std::to_string(groupId), read.error().toString(),
                   currentStackTrace());
    co_return std::vector<GardenPlantWithOrder>();
  }
  for (const auto& [message, error] : read->failures) logger().error(message, error, currentStackTrace());
  logger().debug("🔹 Finished mapping " + std::to_string(read->members.size()) + " rows");
  co_return std::move(read->members);
}

}  // namespace grv
