#pragma once
// GroupDao: the device's copy of plant groups (local table "groups": named groups of garden
// plants within a garden, such as a row, a guild or an area) and of their members (table
// "groups_of_garden_plants": which garden plant belongs to which group, at which position). The
// group repository writes here first, then sends the row to the backend and renames a temporary
// id to the backend's.
//
// Temporary ids: a group created on the device gets a negative id from getNextLocalId, below
// every negative id in the table and below every id this object handed out before, so that two
// groups created in quick succession never share an id.
//
// Make it with std::make_shared: calls keep the object alive while they wait.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "app/3_domain/entities/garden_plant_group.h"
#include "app/3_domain/entities/gardenplant_with_order.h"
#include "app/4_infrastructure/daos/local_drift_database.h"

namespace grv {

struct GroupEntityMapper {
  // The five columns, each present (also when none).
  static db::GroupsCompanion toCompanion(const GardenPlantGroup& group);
};
struct GroupRowMapper {
  static GardenPlantGroup toEntity(const db::GroupRow& row);
};

// The next temporary id: below the smallest negative id in the table (-1 when there is none)
// and below the last one handed out.
class LocalIdCounter {
 public:
  std::int64_t next(std::optional<std::int64_t> smallestNegativeInTable);

 private:
  std::optional<std::int64_t> lastIssued_;
};

class GroupDao : public std::enable_shared_from_this<GroupDao> {
 public:
  explicit GroupDao(std::shared_ptr<db::LocalDriftDatabase> db);

  // The garden's groups, unsorted; a row that cannot be read is logged and left out.
  Task<db::DbResult<std::vector<db::GroupRow>>> getGroupsForGarden(std::int64_t gardenId);
  // Inserts the group or updates the row with its id (present columns only); the row id.
  Task<db::DbResult<std::int64_t>> replaceGroup(db::GroupsCompanion changeSet);
  // Deletes the group, then its memberships (two statements).
  Task<db::DbResult<void>> removeGroup(std::int64_t groupId);
  // Renames the group; memberships keep naming the old id.
  Task<db::DbResult<void>> updateGroupId(std::int64_t oldId, std::int64_t newId);
  // The group's garden plants by position, each listing every group it is in. A member whose
  // garden plant or catalogue plant has no local row is left out; a row that cannot be read is
  // skipped and reported; a failed query gives an empty list and an error line. Never fails.
  Task<std::vector<GardenPlantWithOrder>> getPlantsInGroup(std::int64_t groupId);
  // Adds the membership, or sets the position of an existing one.
  Task<db::DbResult<void>> addOrUpdatePlantInGroup(std::int64_t gardenPlantId, std::int64_t groupId,
                                                   std::int64_t orderIndex);
  Task<db::DbResult<void>> removePlantFromGroup(std::int64_t gardenPlantId, std::int64_t groupId);
  Task<db::DbResult<std::int64_t>> getNextLocalId();

 private:
  std::shared_ptr<db::LocalDriftDatabase> db_;
  LocalIdCounter ids_;
};

// The smallest negative id of a table, none when it has none. `table` comes from code.
db::DbResult<std::optional<std::int64_t>> smallestNegativeId(sqlite::Connection& c, const std::string& table);

}  // namespace grv
