#include "app/4_infrastructure/repositories/garden_plant_group_repository_impl.h"

#include <map>

#include "app/4_infrastructure/daos/garden_plant_rows.h"
#include "app/4_infrastructure/daos/group_dao.h"
#include "app/4_infrastructure/daos/joined_rows.h"
#include "app/4_infrastructure/daos/plant_rows.h"
#include "app/utils/network_error_classifier.h"
#include "platform/backend/backend_client.h"
#include "platform/log/logger.h"

namespace grv {

namespace {

std::unexpected<DBFailure> groupFailure() { return std::unexpected(DBFailure::unexpected()); }

template <class T>
void groupAnswer(std::function<Task<T>()> start, Completion<T> done) {
  spawnFn([start = std::move(start), done = std::move(done)]() -> Task<void> { done(co_await start()); });
}

// A backend row of "groups"; the reason when a column is unusable.
Result<GardenPlantGroup, std::string> groupFromRow(const Json& row) {
  if (!row.is_object()) return std::unexpected("the row is " + kindName(row));
  const Json* id = field(row, "id");
  const Json* name = field(row, "name");
  if (!id || !id->is_number_integer()) return std::unexpected(std::string("\"id\" is no integer"));
  if (!name || !name->is_string()) return std::unexpected(std::string("\"name\" is no text"));
  GardenPlantGroup g;
  g.id = id->get<std::int64_t>();
  g.name = name->get<std::string>();
  auto garden = strictInt(row, "gardenid");
  auto type = strictString(row, "type");
  auto note = strictString(row, "note");
  if (!garden || !type || !note) return std::unexpected(std::string("\"gardenid\", \"type\" or \"note\" of another kind"));
  g.gardenid = *garden;
  g.type = *type;
  g.note = *note;
  return g;
}

struct GardenPlantsWithGroups {
  std::vector<GardenPlant> plants;
  std::vector<std::string> skipped;  // why a row was left out
};

}  // namespace

GardenPlantGroupRepositoryImpl::GardenPlantGroupRepositoryImpl(std::shared_ptr<GroupDao> dao,
                                                               std::shared_ptr<BackendClient> backend,
                                                               std::shared_ptr<db::LocalDriftDatabase> database)
    : dao_(std::move(dao)), backend_(std::move(backend)), database_(std::move(database)) {}

Task<Result<std::vector<GardenPlantGroup>, DBFailure>> GardenPlantGroupRepositoryImpl::groupsForGarden(std::int64_t gardenId) {
  auto self = shared_from_this();
  try {
    TableQuery query = backend_->from("groups");
    query.select("*").eq("gardenid", gardenId);
    const Json rows = co_await query.execute();
    int synced = 0;
    for (const Json& row : rows) {
      auto group = groupFromRow(row);
      if (!group) {
        logger().error("⚠️ Skipped an unreadable group row", group.error());
        continue;
      }
      auto written = co_await dao_->replaceGroup(GroupEntityMapper::toCompanion(*group));
      if (!written) throw std::runtime_error(written.error().toString());
      ++synced;
    }
    logger().debug("✅ Synced " + std::to_string(synced) + " groups from Supabase");
  } catch (...) {
    logger().warning("⚠️ Failed to sync groups from Supabase", errorText(std::current_exception()));
  }
  auto rows = co_await dao_->getGroupsForGarden(gardenId);
  if (!rows) {
    logger().error("⛔ Failed to get groups for garden " + std::to_string(gardenId), rows.error().toString());
    co_return groupFailure();
  }
  std::vector<GardenPlantGroup> groups;
  for (const auto& row : *rows) groups.push_back(GroupRowMapper::toEntity(row));
  co_return groups;
}

Task<Result<std::vector<GardenPlant>, DBFailure>> GardenPlantGroupRepositoryImpl::plantsWithGroups(std::int64_t gardenId) {
  auto self = shared_from_this();
  auto* db = database_.get();
  auto query = [db, gardenId](sqlite::Connection& c) -> db::DbResult<GardenPlantsWithGroups> {
    auto memberships = c.select("SELECT \"gardenplant_id\", \"group_id\" FROM \"groups_of_garden_plants\"");
    if (!memberships) return fail(memberships.error());
    std::map<std::int64_t, std::vector<std::int64_t>> groupsOf;
    for (const auto& m : *memberships) {
      auto plant = m.get<std::int64_t>(std::size_t{0});
      auto group = m.get<std::int64_t>(std::size_t{1});
      if (plant && group) groupsOf[*plant].push_back(*group);
    }
    const std::string sql = "SELECT " + db::prefixedColumns(db->gardenPlants()) + ", " +
                            db::prefixedColumns(db->plants()) +
                            " FROM \"garden_plants\" INNER JOIN \"plants\" ON \"plants\".\"id\" = "
                            "\"garden_plants\".\"plant_id\" WHERE \"garden_plants\".\"garden_id\" = ? "
                            "ORDER BY \"garden_plants\".\"rowid\"";
    auto rows = c.select(sql, {gardenId});
    if (!rows) return fail(rows.error());
    GardenPlantsWithGroups out;
    for (const auto& row : *rows) {
      auto gardenPlant = db->gardenPlants().map(row, "garden_plants");
      auto plantRow = db->plants().map(row, "plants");
      if (!gardenPlant || !plantRow) {
        out.skipped.push_back(!gardenPlant ? gardenPlant.error().toString() : plantRow.error().toString());
        continue;
      }
      auto domain = db::toDomain(*gardenPlant, db::toDomain(*plantRow), groupsOf[gardenPlant->id]);
      if (!domain) {
        out.skipped.push_back("garden plant " + std::to_string(gardenPlant->id) + ": " + domain.error());
        continue;
      }
      out.plants.push_back(std::move(*domain));
    }
    return out;
  };
  auto read = co_await database_->connection().read(shared_from_this(), std::move(query));
  if (!read) {
    logger().error("⛔ Failed loading GardenPlants with groups", read.error().toString());
    co_return groupFailure();
  }
  for (const std::string& why : read->skipped) logger().error("⛔ Skipped an unreadable garden plant", why);
  co_return std::move(read->plants);
}

Task<Result<std::vector<GardenPlantWithOrder>, DBFailure>> GardenPlantGroupRepositoryImpl::plantsInGroup(std::int64_t groupId) {
  auto self = shared_from_this();
  try {
    co_return co_await dao_->getPlantsInGroup(groupId);
  } catch (...) {
    logger().error("⛔ Failed to load plants for group " + std::to_string(groupId), errorText(std::current_exception()));
  }
  co_return groupFailure();
}

Task<Result<GardenPlantGroup, DBFailure>> GardenPlantGroupRepositoryImpl::add(GardenPlantGroup group) {
  auto self = shared_from_this();
  if (group.id < 0) {
    auto next = co_await dao_->getNextLocalId();
    if (!next) {
      logger().error("⛔ Failed to add group", next.error().toString());
      co_return groupFailure();
    }
    group.id = *next;
  }
  auto local = co_await dao_->replaceGroup(GroupEntityMapper::toCompanion(group));
  if (!local) {
    logger().error("⛔ Failed to add group", local.error().toString());
    co_return groupFailure();
  }
  try {
    Json row = Json::object();
    row["name"] = group.name;
    row["gardenid"] = group.gardenid ? Json(*group.gardenid) : Json(nullptr);
    row["type"] = group.type ? Json(*group.type) : Json(nullptr);
    row["note"] = group.note ? Json(*group.note) : Json(nullptr);
    TableQuery insert = backend_->from("groups");
    insert.insert(std::move(row)).select();
    const Json answer = co_await insert.single();
    const Json* id = field(answer, "id");
    if (!id || !id->is_number_integer()) throw std::runtime_error("the answer has no integer id");
    const std::int64_t serverId = id->get<std::int64_t>();
    auto renamed = co_await dao_->updateGroupId(group.id, serverId);
    if (!renamed) throw std::runtime_error(renamed.error().toString());
    co_return group.copyWith(serverId);
  } catch (...) {
    logger().warning("⚠️ Group " + std::to_string(group.id) + " kept its temporary id",
                     errorText(std::current_exception()));
  }
  co_return group;
}

Task<Result<void, DBFailure>> GardenPlantGroupRepositoryImpl::remove(std::int64_t groupId) {
  auto self = shared_from_this();
  auto local = co_await dao_->removeGroup(groupId);
  if (!local) {
    logger().error("⛔ Local delete failed for group " + std::to_string(groupId), local.error().toString());
    co_return groupFailure();
  }
  try {
    TableQuery query = backend_->from("groups");
    query.remove().eq("id", groupId);
    (void)co_await query.execute();
    logger().debug("✅ Supabase delete success for group " + std::to_string(groupId));
  } catch (...) {
    logger().warning("⚠️ Supabase delete failed for group " + std::to_string(groupId), errorText(std::current_exception()));
  }
  co_return Result<void, DBFailure>();
}

Task<Result<void, DBFailure>> GardenPlantGroupRepositoryImpl::addMember(std::int64_t gardenPlantId, std::int64_t groupId,
                                                                        std::int64_t orderIndex) {
  auto self = shared_from_this();
  const std::string label = std::to_string(gardenPlantId) + " to group " + std::to_string(groupId);
  auto local = co_await dao_->addOrUpdatePlantInGroup(gardenPlantId, groupId, orderIndex);
  if (!local) {
    logger().error("⛔ Failed to add plant " + label, local.error().toString());
    co_return groupFailure();
  }
  try {
    Json row = Json::object();
    row["gardenplantid"] = gardenPlantId;
    row["groupid"] = groupId;
    row["orderindex"] = orderIndex;
    TableQuery insert = backend_->from("groups_of_gardenplants");
    insert.insert(std::move(row));
    (void)co_await insert.execute();
    logger().debug("✅ Supabase add plant " + std::to_string(gardenPlantId) + " → group " + std::to_string(groupId));
  } catch (...) {
    logger().warning("⚠️ Supabase add plant failed " + label, errorText(std::current_exception()));
  }
  co_return Result<void, DBFailure>();
}

Task<Result<void, DBFailure>> GardenPlantGroupRepositoryImpl::removeMember(std::int64_t gardenPlantId, std::int64_t groupId) {
  auto self = shared_from_this();
  const std::string label = std::to_string(gardenPlantId) + " from group " + std::to_string(groupId);
  auto local = co_await dao_->removePlantFromGroup(gardenPlantId, groupId);
  if (!local) {
    logger().error("⛔ Failed to remove plant " + label, local.error().toString());
    co_return groupFailure();
  }
  try {
    TableQuery query = backend_->from("groups_of_gardenplants");
    query.remove().eq("gardenplantid", gardenPlantId).eq("groupid", groupId);
    (void)co_await query.execute();
    logger().debug("✅ Supabase removed plant " + label);
  } catch (...) {
    logger().warning("⚠️ Supabase remove plant failed " + label, errorText(std::current_exception()));
  }
  co_return Result<void, DBFailure>();
}

Task<std::int64_t> GardenPlantGroupRepositoryImpl::nextLocalId() {
  auto self = shared_from_this();
  auto id = co_await dao_->getNextLocalId();
  if (!id) {
    logger().error("⛔ No temporary group id", id.error().toString());
    co_return -1;
  }
  co_return std::int64_t(*id);
}

void GardenPlantGroupRepositoryImpl::getGroupsForGarden(std::int64_t gardenId,
                                                        Completion<Result<std::vector<GardenPlantGroup>, DBFailure>> done) {
  groupAnswer<Result<std::vector<GardenPlantGroup>, DBFailure>>(
      [self = shared_from_this(), gardenId] { return self->groupsForGarden(gardenId); }, std::move(done));
}

void GardenPlantGroupRepositoryImpl::getGardenPlantsWithGroups(std::int64_t gardenId,
                                                               Completion<Result<std::vector<GardenPlant>, DBFailure>> done) {
  groupAnswer<Result<std::vector<GardenPlant>, DBFailure>>(
      [self = shared_from_this(), gardenId] { return self->plantsWithGroups(gardenId); }, std::move(done));
}

void GardenPlantGroupRepositoryImpl::getPlantsInGroup(std::int64_t groupId,
                                                      Completion<Result<std::vector<GardenPlantWithOrder>, DBFailure>> done) {
  groupAnswer<Result<std::vector<GardenPlantWithOrder>, DBFailure>>(
      [self = shared_from_this(), groupId] { return self->plantsInGroup(groupId); }, std::move(done));
}

void GardenPlantGroupRepositoryImpl::addGroup(GardenPlantGroup group, Completion<Result<GardenPlantGroup, DBFailure>> done) {
  groupAnswer<Result<GardenPlantGroup, DBFailure>>([self = shared_from_this(), group] { return self->add(group); },
                                                   std::move(done));
}

void GardenPlantGroupRepositoryImpl::removeGroup(std::int64_t groupId, Completion<Result<void, DBFailure>> done) {
  groupAnswer<Result<void, DBFailure>>([self = shared_from_this(), groupId] { return self->remove(groupId); },
                                       std::move(done));
}

void GardenPlantGroupRepositoryImpl::addPlantToGroup(std::int64_t gardenPlantId, std::int64_t groupId,
                                                     std::int64_t orderIndex, Completion<Result<void, DBFailure>> done) {
  groupAnswer<Result<void, DBFailure>>(
      [self = shared_from_this(), gardenPlantId, groupId, orderIndex] {
        return self->addMember(gardenPlantId, groupId, orderIndex);
      },
      std::move(done));
}

void GardenPlantGroupRepositoryImpl::removePlantFromGroup(std::int64_t gardenPlantId, std::int64_t groupId,
                                                          Completion<Result<void, DBFailure>> done) {
  groupAnswer<Result<void, DBFailure>>(
      [self = shared_from_this(), gardenPlantId, groupId] { return self->removeMember(gardenPlantId, groupId); },
      std::move(done));
}

void GardenPlantGroupRepositoryImpl::getNextLocalId(Completion<std::int64_t> done) {
  groupAnswer<std::int64_t>([self = shared_from_this()] { return self->nextLocalId(); }, std::move(done));
}

}  // namespace grv
