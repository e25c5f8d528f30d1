#include "app/4_infrastructure/daos/garden_dao.h"

#include <algorithm>
#include <set>
#include <tuple>

#include "app/4_infrastructure/daos/local_drift_database.h"
#include "app/4_infrastructure/daos/plant_rows.h"
#include "app/4_infrastructure/daos/safe_json_decode.h"
#include "app/4_infrastructure/daos/table_statements.h"
#include "app/4_infrastructure/mappers/garden_row_mappers.h"
#include "app/4_infrastructure/mappers/local_garden_rows.h"

namespace grv::db {

namespace {

constexpr std::size_t kPlantIdSlice = 500;

// The garden-plant ids that the outbox's queued adds and edits name (column v; NULL for a payload
// without one). The kinds' payloads: an add holds the plant with its "id", an edit and a removal
// its "gardenPlantId".
constexpr char kQueuedAddsAndEdits[] =
    "SELECT CAST(json_extract(payload_json, '$.id') AS INTEGER) AS v FROM pending_ops "
    "WHERE op_type = 'addGardenPlant' AND json_valid(payload_json) UNION ALL "
    "SELECT CAST(json_extract(payload_json, '$.gardenPlantId') AS INTEGER) FROM pending_ops "
    "WHERE op_type = 'editGardenPlant' AND json_valid(payload_json)";
// The same with the queued removals.
constexpr char kQueuedGardenPlantIds[] =
    "SELECT CAST(json_extract(payload_json, '$.id') AS INTEGER) AS v FROM pending_ops "
    "WHERE op_type = 'addGardenPlant' AND json_valid(payload_json) UNION ALL "
    "SELECT CAST(json_extract(payload_json, '$.gardenPlantId') AS INTEGER) FROM pending_ops "
    "WHERE op_type IN ('editGardenPlant', 'removeGardenPlant') AND json_valid(payload_json)";
// The queued rows of the user bound first, and those that record nobody.
constexpr char kQueuedByUser[] = "(user_id IS ? OR user_id IS NULL)";

sqlite::DbError mergeError(const std::string& table, std::size_t index, const Json& row, const ParseFailure& failure) {
  const Json* id = field(row, "id");
  return sqlite::DbError::of(sqlite::DbError::Kind::decode, "cannot store backend row " + std::to_string(index) + " of \"" + table +
                                                "\" (id " + (id ? toJsonText(*id) : std::string("none")) +
                                                "): " + failure.message());
}

// The union of two award lists: the backend's in its order, then the local ones it lacks.
std::vector<std::string> unionOfAwards(const std::vector<std::string>& backend, const std::vector<std::string>& local,
                                       bool& backendLacksSome) {
  std::vector<std::string> out = backend;
  backendLacksSome = false;
  for (const auto& a : local)
    if (std::find(out.begin(), out.end(), a) == out.end()) {
      out.push_back(a);
      backendLacksSome = true;
    }
  return out;
}


std::string valueMarks(std::size_t n) {
  std::string out;
  for (std::size_t i = 0; i < n; ++i) out += i ? ", ?" : "?";
  return out;
}

sqlite::DbError snapshotError(const std::string& table, std::size_t index, const Json& row, const ParseFailure& f) {
  const Json* id = field(row, "id");
  return sqlite::DbError::of(sqlite::DbError::Kind::decode, "cannot store row " + std::to_string(index) + " of the \"" + table +
                                                "\" snapshot (id " + (id ? toJsonText(*id) : std::string("none")) +
                                                "): " + f.message());
}

// "t"."a", "t"."b", ...: the table's columns under their own names.
std::string qualifiedColumns(const TableBase& table) {
  std::string out;
  for (const auto& col : table.columns()) {
    if (!out.empty()) out += ", ";
    out += "\"" + table.actualTableName() + "\".\"" + col.name + "\"";
  }
  return out;
}

std::string marks(std::size_t n) {
  std::string out;
  for (std::size_t i = 0; i < n; ++i) out += i ? ", ?" : "?";
  return out;
}

// The text of a value, or none.
template <class T, class F>
std::optional<std::string> optionalText(const std::optional<T>& value, F text) {
  std::optional<std::string> out;
  if (value) out.emplace(text(*value));
  return out;
}

// The columns every local write of a garden plant takes from it (not id, garden, plant, added).
void setEditableColumns(GardenPlantsCompanion& c, const ::grv::GardenPlant& g) {
  c.variant = g.variant;
  c.plantVariety = g.plantVariety;
  c.germYear = g.germYear;
  c.diameter = g.diameter;
  c.lastEditOn = g.lastEditOn;
  c.sublayerPossible = g.sublayerPossible;
  c.isPlanted = g.isPlanted;
  c.isHedge = g.isHedge;
  c.hedgeLength = g.hedgeLength;
  c.copies = g.copies;
  c.layer = optionalText(g.layer, [](PlantLayer l) { return std::string(toCode(l)); });
  c.plantStatus = std::string(toCode(g.plantStatus));
  c.geoData = optionalText(g.geoData, [](const Json& j) { return toJsonText(j); });
  c.trunkDiameter = g.trunkDiameter;
  c.height = g.height;
  c.harvestPricePerKg = g.harvestPricePerKg;
  c.future_event = g.futureEvent;
  c.realYieldKg = g.realYieldKg;
  c.maxWidth = g.maxWidth;
  c.maxHeight = g.maxHeight;
  c.careVisits = g.careVisits;
  c.harvestVisits = g.harvestVisits;
  c.careMinutes = g.careMinutes;
  c.harvestMinutes = g.harvestMinutes;
  c.moreInfo = optionalText(g.moreInfo, [](const Json& j) { return toJsonText(j); });
}

}  // namespace

// ---- one garden ----

DbResult<std::optional<Garden>> GardenDao::getGardenById(sqlite::Connection& c, const GardensTable& gardens,
                                                         std::int64_t id) {
  auto row = c.selectOne(selectAllSql(gardens, "\"id\" = ?") + " LIMIT 1", {Value(id)});
  if (!row) return fail(row.error());
  if (!*row) return std::optional<Garden>();
  auto garden = gardens.map(**row);
  if (!garden) return fail(garden.error());
  return std::optional<Garden>(std::move(*garden));
}

Task<DbResult<std::optional<Garden>>> GardenDao::getGardenById(std::int64_t id, std::shared_ptr<const void> owner) {
  const GardensTable* gardens = &database_.gardens();
  auto query = [gardens, id](sqlite::Connection& c) { return getGardenById(c, *gardens, id); };
  return database_.connection().read(std::move(owner), std::move(query));
}

// ---- reads of one garden and one garden plant ----

DbResult<std::optional<::grv::Garden>> readGardenWithPlants(sqlite::Connection& c, LocalDriftDatabase& tables,
                                                             std::int64_t gardenId, LocalRowReading reading) {
  using Found = std::optional<::grv::Garden>;
  auto garden = GardenDao::getGardenById(c, tables.gardens(), gardenId);
  if (!garden) return fail(garden.error());
  if (!*garden) return Found();
  auto plants = selectRows(c, tables.gardenPlants(), "\"garden_id\" = ?", {Value(gardenId)});
  if (!plants) return fail(plants.error());
  std::set<std::int64_t> catalogueIds;
  std::vector<Value> plantIds;
  for (const auto& p : *plants) {
    catalogueIds.insert(p.plantId);
    plantIds.emplace_back(p.id);
  }
  std::unordered_map<std::int64_t, PlantRef> catalogue;
  if (!catalogueIds.empty()) {
    std::vector<Value> ids(catalogueIds.begin(), catalogueIds.end());
    auto rows = selectRows(c, tables.plants(), "\"id\" IN (" + valueMarks(ids.size()) + ")", ids);
    if (!rows) return fail(rows.error());
    for (const auto& row : *rows) catalogue.emplace(row.id, PlantRef(toDomain(row)));
  }
  std::unordered_map<std::int64_t, std::vector<std::int64_t>> groupIds;
  if (!plantIds.empty()) {
    auto links = selectRows(c, tables.groupsOfGardenPlants(), "\"gardenplant_id\" IN (" + valueMarks(plantIds.size()) + ")",
                            plantIds);
    if (!links) return fail(links.error());
    for (const auto& l : *links) groupIds[l.gardenplantId].push_back(l.groupId);
  }
  auto unreadable = [](const std::string& what, const ParseFailure& f) {
    return DbError::of(DbError::Kind::decode, what + ": " + f.message());
  };
  std::vector<::grv::GardenPlant> out;
  for (const auto& p : *plants) {
    auto plant = catalogue.find(p.plantId);
    if (plant == catalogue.end()) {
      debugLog("Missing Plant for GardenPlant " + std::to_string(p.id));
      continue;
    }
    auto links = groupIds.find(p.id);
    auto model = gardenPlantModelFromRow(p, plant->second,
                                         links == groupIds.end() ? std::vector<std::int64_t>{} : links->second, reading);
    if (!model) return fail(unreadable("garden plant " + std::to_string(p.id), model.error()));
    out.push_back(model->toEntity());
  }
  auto model = gardenModelFromRow(**garden, reading);
  if (!model) return fail(unreadable("garden " + std::to_string(gardenId), model.error()));
  return Found(model->toEntity(std::move(out)));
}

DbResult<StoredGardenPlant> readGardenPlant(sqlite::Connection& c, LocalDriftDatabase& tables, std::int64_t id) {
  StoredGardenPlant out;
  auto rows = selectRows(c, tables.gardenPlants(), "\"id\" = ? LIMIT 1", {Value(id)});
  if (!rows) return fail(rows.error());
  if (rows->empty()) return out;
  out.row = rows->front();
  auto plants = selectRows(c, tables.plants(), "\"id\" = ? LIMIT 1", {Value(out.row->plantId)});
  if (!plants) return fail(plants.error());
  if (plants->empty()) return out;
  out.plant = plants->front();
  auto links = selectRows(c, tables.groupsOfGardenPlants(), "\"gardenplant_id\" = ?", {Value(id)});
  if (!links) return fail(links.error());
  for (const auto& l : *links) out.groupIds.push_back(l.groupId);
  return out;
}

// ---- garden-plant writes ----

bool sameTimeAdded(const DateTime& a, const DateTime& b) {
  const std::int64_t ma = a.millisecondsSinceEpoch(), mb = b.millisecondsSinceEpoch();
  if (ma == mb) return true;
  return (ma % 1000 == 0 || mb % 1000 == 0) && a.secondsSinceEpoch() == b.secondsSinceEpoch();
}

DbResult<std::int64_t> insertTemporaryGardenPlant(sqlite::Connection& c, LocalDriftDatabase& tables,
                                                  const ::grv::GardenPlant& gardenPlant, std::int64_t smallestTaken) {
  auto min = c.selectOne("SELECT MIN(m) AS m FROM (SELECT MIN(\"id\") AS m FROM \"garden_plants\" UNION ALL "
                         "SELECT MIN(v) FROM (" + std::string(kQueuedGardenPlantIds) + "))");
  if (!min) return fail(min.error());
  std::int64_t smallest = smallestTaken;
  if (*min) {
    auto m = (*min)->get<std::optional<std::int64_t>>("m");
    if (!m) return fail(m.error());
    smallest = std::min(smallest, m->value_or(0));
  }
  const std::int64_t newId = (smallest < 0 ? smallest : 0) - 1;
  GardenPlantsCompanion row;
  row.id = newId;
  row.gardenId = gardenPlant.gardenId;
  row.plantId = gardenPlant.plant->id;
  row.addedOn = gardenPlant.addedOn;
  setEditableColumns(row, gardenPlant);
  row.isSynced = false;
  auto inserted = insert(c, tables.gardenPlants(), row);
  if (!inserted) return fail(inserted.error());
  return newId;
}

DbResult<int> swapGardenPlantId(sqlite::Connection& c, LocalDriftDatabase& tables, std::int64_t localId,
                                std::int64_t serverId, const std::optional<std::string>& userId) {
  auto& plants = tables.gardenPlants();
  auto moved = moveQueuedGardenPlantWrites(c, localId, serverId, userId);
  if (!moved) return fail(moved.error());
  const bool editQueued = moved->editQueued;
  auto existing = selectRows(c, plants, "\"id\" = ?", {Value(serverId)});
  if (!existing) return fail(existing.error());
  if (!existing->empty() && !editQueued) {
    if (auto r = deleteWhere(c, plants, "\"id\" = ?", {Value(localId)}); !r) return fail(r.error());
  } else {
    if (!existing->empty()) {
      if (auto r = deleteWhere(c, plants, "\"id\" = ?", {Value(serverId)}); !r) return fail(r.error());
    }
    GardenPlantsCompanion change;
    change.id = serverId;
    change.isSynced = !editQueued;
    if (auto r = update(c, plants, change, "\"id\" = ?", {Value(localId)}); !r) return fail(r.error());
  }
  if (localId < 0)
    if (auto r = relinkGardenPlantReferences(c, tables, localId, serverId); !r) return fail(r.error());
  return moved->moved;
}

DbResult<MovedPlantWrites> moveQueuedGardenPlantWrites(sqlite::Connection& c, std::int64_t localId, std::int64_t serverId,
                                           const std::optional<std::string>& userId) {
  const Value user = sqlite::toValue(userId);
  auto edit = c.selectOne("SELECT 1 AS one FROM pending_ops WHERE " + std::string(kQueuedByUser) +
                              " AND op_type = 'editGardenPlant' AND json_valid(payload_json) "
                              "AND json_extract(payload_json, '$.gardenPlantId') = ? LIMIT 1",
                          {user, Value(localId)});
  if (!edit) return fail(edit.error());
  if (auto r = c.execute("DELETE FROM pending_ops WHERE " + std::string(kQueuedByUser) +
                             " AND op_type = 'addGardenPlant' AND json_valid(payload_json) "
                             "AND json_extract(payload_json, '$.id') = ?",
                         {user, Value(localId)});
      !r)
    return fail(r.error());
  // The key of these kinds is "<kind>:<garden plant id>" and follows the id.
  if (auto r = c.execute("UPDATE pending_ops SET payload_json = json_set(payload_json, '$.gardenPlantId', ?1), "
                         "op_key = op_type || ':' || ?1 WHERE " +
                             std::string(kQueuedByUser) +
                             " AND op_type IN ('editGardenPlant', 'removeGardenPlant') AND json_valid(payload_json) "
                             "AND json_extract(payload_json, '$.gardenPlantId') = ?",
                         {Value(serverId), user, Value(localId)});
      !r)
    return fail(r.error());
  return MovedPlantWrites{edit->has_value(), c.changes()};
}

DbResult<void> dropRefusedGardenPlant(sqlite::Connection& c, LocalDriftDatabase& tables, std::int64_t localId,
                                      const std::optional<std::string>& userId) {
  if (auto r = deleteWhere(c, tables.gardenPlants(), "\"id\" = ?", {Value(localId)}); !r) return fail(r.error());
  return c.execute("DELETE FROM pending_ops WHERE " + std::string(kQueuedByUser) +
                       " AND op_type = 'addGardenPlant' AND json_valid(payload_json) "
                       "AND json_extract(payload_json, '$.id') = ?",
                   {sqlite::toValue(userId), Value(localId)});
}

DbResult<std::optional<std::int64_t>> findGardenPlantId(sqlite::Connection& c, std::int64_t id, std::int64_t gardenId,
                                                        std::int64_t plantId, std::optional<DateTime> addedOn) {
  auto own = c.selectOne("SELECT \"id\" FROM \"garden_plants\" WHERE \"id\" = ? LIMIT 1", {Value(id)});
  if (!own) return fail(own.error());
  if (*own) return std::optional<std::int64_t>(id);
  if (!addedOn) return std::optional<std::int64_t>();
  // The rows of that garden, plant and second; then the time to the millisecond where both have it.
  auto found = c.select(
      "SELECT \"id\", \"added_on\" FROM \"garden_plants\" WHERE \"garden_id\" = ? AND \"plant_id\" = ? "
      "AND CAST(\"added_on\" AS INTEGER) = ? AND \"id\" > 0 ORDER BY \"id\"",
      {Value(gardenId), Value(plantId), Value(addedOn->secondsSinceEpoch())});
  if (!found) return fail(found.error());
  for (const auto& row : *found) {
    auto added = values::decodeDateTime(row.at(1));
    if (!added || !sameTimeAdded(*added, *addedOn)) continue;
    auto foundId = row.get<std::int64_t>("id");
    if (!foundId) return fail(foundId.error());
    return std::optional<std::int64_t>(*foundId);
  }
  return std::optional<std::int64_t>();
}

DbResult<int> updateGardenPlantColumns(sqlite::Connection& c, LocalDriftDatabase& tables, std::int64_t id,
                                       const ::grv::GardenPlant& gardenPlant, bool isSynced) {
  GardenPlantsCompanion change;
  setEditableColumns(change, gardenPlant);
  change.isSynced = isSynced;
  return update(c, tables.gardenPlants(), change, "\"id\" = ?", {Value(id)});
}

DbResult<void> clearGardenPlantsNotQueued(sqlite::Connection& c) {
  const std::string needed = "SELECT v FROM (" + std::string(kQueuedAddsAndEdits) + ") WHERE v IS NOT NULL";
  if (auto r = c.execute("UPDATE \"garden_plants\" SET \"is_synced\" = 0 WHERE \"id\" IN (" + needed + ")"); !r)
    return fail(r.error());
  return c.execute("DELETE FROM \"garden_plants\" WHERE \"id\" NOT IN (" + needed + ")");
}

// ---- the initial merge ----

DbResult<InitialMergeOutcome> mergeInitialSync(sqlite::Connection& c, LocalDriftDatabase& tables,
                                               const InitialSyncRows& rows) {
  auto& gardens = tables.gardens();
  auto& gardenPlants = tables.gardenPlants();
  auto& links = tables.groupsOfGardenPlants();
  InitialMergeOutcome outcome;

  // What the device keeps: roadmap flags, unlocked awards, garden plants not yet confirmed.
  auto localGardens = selectRows(c, gardens);
  if (!localGardens) return fail(localGardens.error());
  std::map<std::int64_t, Json> localRoadmaps;
  std::map<std::int64_t, std::vector<std::string>> localAwards;
  for (const auto& g : *localGardens) {
    if (auto roadmap = safeJsonDecode(g.roadmap); roadmap && !roadmap->empty()) localRoadmaps[g.id] = *roadmap;
    if (!g.unlockedAwards.empty()) localAwards[g.id] = g.unlockedAwards;
  }
  auto preserved = selectRows(c, gardenPlants, "\"is_synced\" = 0");
  if (!preserved) return fail(preserved.error());

  // The backend's rows as change sets; any row that cannot be read fails the whole merge.
  std::vector<GardensCompanion> gardenRows;
  for (std::size_t i = 0; i < rows.gardens.size(); ++i) {
    const Json& row = rows.gardens[i];
    auto converted = GardenMapper::fromJson(row, rows.userId);
    if (!converted) return fail(mergeError("gardens", i, row, converted.error()));
    const std::int64_t id = converted->id.value();
    if (auto local = localRoadmaps.find(id); local != localRoadmaps.end()) {
      Json merged = local->second;
      if (const Json* remote = field(row, "roadmap"); remote && remote->is_object())
        for (const auto& [key, value] : remote->items()) merged[key] = value;
      converted->roadmap = std::optional<std::string>(toJsonText(merged));
    }
    if (auto local = localAwards.find(id); local != localAwards.end()) {
      bool backendLacksSome = false;
      auto awards = unionOfAwards(converted->unlockedAwards.value(), local->second, backendLacksSome);
      if (backendLacksSome) outcome.awardsToPush[id] = awards;
      converted->unlockedAwards = std::move(awards);
    }
    gardenRows.push_back(std::move(*converted));
  }
  std::vector<GardenPlantsCompanion> plantRows;
  // (garden, plant, second added) of each backend plant: a temporary row with the same garden,
  // plant and time added (sameTimeAdded) is the same planting, whose insert reached the backend
  // before the device could swap its id. A backend row that two temporary rows match, or a
  // temporary row that two backend rows match, decides nothing: those rows are kept.
  using NaturalKey = std::tuple<std::int64_t, std::int64_t, std::int64_t>;
  std::map<NaturalKey, std::vector<std::pair<std::int64_t, DateTime>>> backendByNaturalKey;
  for (std::size_t i = 0; i < rows.gardenPlants.size(); ++i) {
    const Json& row = rows.gardenPlants[i];
    auto converted = GardenPlantMapper::fromJson(row);
    if (!converted) return fail(mergeError("gardenPlants", i, row, converted.error()));
    if (const auto& added = converted->addedOn.value())
      backendByNaturalKey[{converted->gardenId.value(), converted->plantId.value(), added->secondsSinceEpoch()}]
          .emplace_back(converted->id.value(), *added);
    plantRows.push_back(std::move(*converted));
  }
  std::map<std::int64_t, std::int64_t> matchOf;   // temporary id → the one backend id it matches
  std::map<std::int64_t, int> temporaryMatches;   // backend id → how many temporary rows match it
  for (const auto& p : *preserved) {
    if (p.id >= 0 || !p.addedOn) continue;
    auto candidates = backendByNaturalKey.find({p.gardenId, p.plantId, p.addedOn->secondsSinceEpoch()});
    if (candidates == backendByNaturalKey.end()) continue;
    std::vector<std::int64_t> matches;
    for (const auto& [id, added] : candidates->second)
      if (sameTimeAdded(added, *p.addedOn)) matches.push_back(id);
    for (auto id : matches) ++temporaryMatches[id];
    if (matches.size() == 1) matchOf[p.id] = matches.front();
  }
  for (const auto& [temporaryId, serverId] : matchOf)
    if (temporaryMatches[serverId] == 1) outcome.recoveredIds[temporaryId] = serverId;
  std::vector<GroupsOfGardenPlantsCompanion> linkRows;
  for (std::size_t i = 0; i < rows.groupLinks.size(); ++i) {
    auto converted = groupLinkFromRow(rows.groupLinks[i]);
    if (!converted) return fail(mergeError("groups_of_gardenplants", i, rows.groupLinks[i], converted.error()));
    if (*converted) linkRows.push_back(std::move(**converted));
  }

  // Replace the three tables.
  for (const TableBase* table : {static_cast<const TableBase*>(&gardenPlants),
                                     static_cast<const TableBase*>(&gardens),
                                     static_cast<const TableBase*>(&links)}) {
    if (auto r = c.execute("DELETE FROM \"" + table->actualTableName() + "\""); !r) return fail(r.error());
  }
  for (const auto& g : gardenRows)
    if (auto r = insert(c, gardens, g, InsertMode::orReplace); !r) return fail(r.error());
  for (const auto& p : plantRows)
    if (auto r = insert(c, gardenPlants, p, InsertMode::orReplace); !r) return fail(r.error());
  for (const auto& p : *preserved)
    if (auto r = insert(c, gardenPlants, p, InsertMode::orReplace); !r) return fail(r.error());
  for (const auto& l : linkRows)
    if (auto r = insert(c, links, l, InsertMode::orReplace); !r) return fail(r.error());
  for (const auto& [temporaryId, serverId] : outcome.recoveredIds)
    if (auto r = swapGardenPlantId(c, tables, temporaryId, serverId, rows.userId); !r) return fail(r.error());
  return outcome;
}

DbResult<void> relinkGardenPlantReferences(sqlite::Connection& c, LocalDriftDatabase& tables, std::int64_t fromId,
                                           std::int64_t toId) {
  const std::string from = std::to_string(fromId), to = std::to_string(toId);
  auto notes = c.execute("UPDATE \"" + tables.notes().actualTableName() +
                             "\" SET \"garden_plant_id\" = ? WHERE \"garden_plant_id\" = ?",
                         {sqlite::Value(to), sqlite::Value(from)});
  if (!notes) return fail(notes.error());
  // A link or event already stored under the server id wins over its temporary twin.
  for (const TableBase* table : {static_cast<const TableBase*>(&tables.groupsOfGardenPlants()),
                                     static_cast<const TableBase*>(&tables.gardenPlantEvents())}) {
    auto moved = c.execute("UPDATE OR IGNORE \"" + table->actualTableName() +
                               "\" SET \"gardenplant_id\" = ? WHERE \"gardenplant_id\" = ?",
                           {sqlite::Value(toId), sqlite::Value(fromId)});
    if (!moved) return fail(moved.error());
    auto left = c.execute("DELETE FROM \"" + table->actualTableName() + "\" WHERE \"gardenplant_id\" = ?",
                          {sqlite::Value(fromId)});
    if (!left) return fail(left.error());
  }
  return {};
}

// ---- realtime snapshots ----

DbResult<std::vector<std::int64_t>> mergeGardensSnapshot(sqlite::Connection& c, LocalDriftDatabase& tables,
                                                         const Json& rows, const std::string& userId) {
  std::vector<GardensCompanion> converted;
  std::vector<std::int64_t> ids;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    auto row = RealtimeGardenMapper::fromRealtime(rows[i], userId);
    if (!row) return fail(snapshotError("gardens", i, rows[i], row.error()));
    ids.push_back(row->id.value());
    converted.push_back(std::move(*row));
  }
  std::vector<Value> params{Value(userId)};
  for (auto id : ids) params.emplace_back(id);
  const std::string gone = "\"user_id\" = ? AND \"id\" >= 0" +
                           (ids.empty() ? std::string() : " AND \"id\" NOT IN (" + valueMarks(ids.size()) + ")");
  auto plants = c.execute("DELETE FROM \"garden_plants\" WHERE \"id\" >= 0 AND \"is_synced\" = 1 AND "
                          "\"garden_id\" IN (SELECT \"id\" FROM \"gardens\" WHERE " + gone + ")",
                          params);
  if (!plants) return fail(plants.error());
  auto gardens = deleteWhere(c, tables.gardens(), gone, params);
  if (!gardens) return fail(gardens.error());
  for (const auto& row : converted)
    if (auto r = insert(c, tables.gardens(), row, InsertMode::orReplace); !r) return fail(r.error());
  return ids;
}

DbResult<void> mergeGardenPlantsSnapshot(sqlite::Connection& c, LocalDriftDatabase& tables, const Json& rows,
                                         const std::vector<std::int64_t>& gardenIds) {
  std::vector<std::int64_t> keep;
  for (const Json& row : rows)
    if (const Json* id = field(row, "id"); id && id->is_number_integer()) keep.push_back(id->get<std::int64_t>());
  if (!gardenIds.empty()) {
    std::vector<Value> params;
    for (auto id : gardenIds) params.emplace_back(id);
    for (auto id : keep) params.emplace_back(id);
    std::string where = "\"garden_id\" IN (" + valueMarks(gardenIds.size()) + ") AND \"id\" >= 0 AND \"is_synced\" = 1";
    if (!keep.empty()) where += " AND \"id\" NOT IN (" + valueMarks(keep.size()) + ")";
    if (auto r = deleteWhere(c, tables.gardenPlants(), where, params); !r) return fail(r.error());
  }
  return storeGardenPlantRows(c, tables, rows);
}

DbResult<void> storeGardenPlantRows(sqlite::Connection& c, LocalDriftDatabase& tables, const Json& rows) {
  const char* table = "gardenPlants";
  std::vector<GardenPlantsCompanion> converted;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    auto row = RealtimeGardenPlantMapper::fromRealtime(rows[i]);
    if (!row) return fail(snapshotError(table, i, rows[i], row.error()));
    if (!row->id.present()) continue;
    converted.push_back(std::move(*row));
  }
  auto unsynced = c.select("SELECT \"id\" FROM \"garden_plants\" WHERE \"is_synced\" = 0");
  if (!unsynced) return fail(unsynced.error());
  std::set<std::int64_t> waiting;
  for (const auto& r : *unsynced)
    if (auto id = r.get<std::int64_t>("id")) waiting.insert(*id);
  for (const auto& row : converted) {
    if (waiting.contains(row.id.value())) continue;
    if (auto r = insert(c, tables.gardenPlants(), row, InsertMode::orReplace); !r) return fail(r.error());
  }
  return {};
}


DbResult<void> mergeGroupLinksSnapshot(sqlite::Connection& c, LocalDriftDatabase& tables, const Json& rows) {
  std::vector<GroupsOfGardenPlantsCompanion> converted;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    auto link = groupLinkFromRow(rows[i]);
    if (!link) return fail(snapshotError("groups_of_gardenplants", i, rows[i], link.error()));
    if (*link) converted.push_back(std::move(**link));
  }
  if (auto r = deleteWhere(c, tables.groupsOfGardenPlants(), "\"gardenplant_id\" >= 0 AND \"group_id\" >= 0", {}); !r)
    return fail(r.error());
  for (const auto& link : converted)
    if (auto r = insert(c, tables.groupsOfGardenPlants(), link, InsertMode::orReplace); !r) return fail(r.error());
  return {};
}

// ---- the watched rows ----

Stream<JoinedGardenRowsPtr> watchGardenRows(LocalDriftDatabase& database, const GardenRowsFilter& filter) {
  LocalDriftDatabase* tables = &database;
  std::vector<std::string> conditions;
  std::vector<Value> params;
  if (filter.scope == GardenAccessScope::own) {
    conditions.push_back("\"gardens\".\"user_id\" = ?");
    params.emplace_back(filter.userId);
  }
  if (filter.specificGardenId) {
    conditions.push_back("\"gardens\".\"id\" = ?");
    params.emplace_back(*filter.specificGardenId);
  } else {
    conditions.push_back("\"gardens\".\"survival_run_id\" IS NULL");
  }
  std::string where;
  for (std::size_t i = 0; i < conditions.size(); ++i) where += (i ? " AND " : " WHERE ") + conditions[i];
  // The garden plants are the outer loop, the gardens found by their key: with the gardens
  // outside, the database would build an index of every garden plant's columns for each read.
  // Gardens come in their stored order, each garden's plants in theirs.
  const std::string gardensOnly = selectAllSql(tables->gardens()) + where;
  const std::string joined = "SELECT " + qualifiedColumns(tables->gardenPlants()) +
                             " FROM \"garden_plants\" CROSS JOIN \"gardens\" ON \"gardens\".\"id\" = "
                             "\"garden_plants\".\"garden_id\" LEFT OUTER JOIN \"plants\" ON \"plants\".\"id\" = "
                             "\"garden_plants\".\"plant_id\"" + where;
  std::function<DbResult<JoinedGardenRowsPtr>(sqlite::Connection&)> query =
      [tables, joined, gardensOnly, params](sqlite::Connection& c) -> DbResult<JoinedGardenRowsPtr> {
    auto rows = std::make_shared<JoinedGardenRows>();
    auto gardens = c.selectMapped(gardensOnly, params, [&](const sqlite::Row& r) { return tables->gardens().map(r); });
    if (!gardens) return fail(gardens.error());
    rows->gardens = std::move(*gardens);
    auto plants = c.selectMapped(joined, params, [&](const sqlite::Row& r) { return tables->gardenPlants().map(r); });
    if (!plants) return fail(plants.error());
    rows->plants = std::move(*plants);
    return JoinedGardenRowsPtr(std::move(rows));
  };
  return database.connection().watch<JoinedGardenRowsPtr>({"gardens", "garden_plants", "plants"}, std::move(query));
}

DbResult<MappedGardens> mapGardenRows(sqlite::Connection& c, LocalDriftDatabase& tables, const JoinedGardenRows& rows,
                                      WatchedGardenCache& cache, bool plantsChanged) {
  MappedGardens out;
  // Group links of the listed garden plants: the table holds few rows, read it whole.
  std::unordered_map<std::int64_t, std::vector<std::int64_t>> groupIds;
  if (!rows.plants.empty()) {
    auto links = selectRows(c, tables.groupsOfGardenPlants());
    if (!links) return fail(links.error());
    for (const auto& l : *links) groupIds[l.gardenplantId].push_back(l.groupId);
  }
  // Catalogue plants not made yet (all of them after a change of the plants table), in slices
  // of 500 ids.
  if (plantsChanged) cache.plants.clear();
  std::set<std::int64_t> missing;
  for (const auto& p : rows.plants)
    if (!cache.plants.contains(p.plantId)) missing.insert(p.plantId);
  std::vector<std::int64_t> ids(missing.begin(), missing.end());
  for (std::size_t from = 0; from < ids.size(); from += kPlantIdSlice) {
    const std::size_t to = std::min(ids.size(), from + kPlantIdSlice);
    std::vector<sqlite::Value> slice;
    for (std::size_t i = from; i < to; ++i) slice.emplace_back(ids[i]);
    auto plants = selectRows(c, tables.plants(), "\"id\" IN (" + marks(slice.size()) + ")", slice);
    if (!plants) return fail(plants.error());
    for (const auto& row : *plants) cache.plants.insert_or_assign(row.id, PlantRef(toDomain(row)));
  }
  // Gardens, then their plants.
  std::vector<GardenModel> gardens;
  std::unordered_map<std::int64_t, std::size_t> gardenIndex;
  for (const auto& g : rows.gardens) {
    auto model = gardenModelFromRow(g, LocalRowReading::watchedList);
    if (!model) {
      out.skipped.emplace_back("garden " + std::to_string(g.id), model.error().message());
      continue;
    }
    gardenIndex.emplace(g.id, gardens.size());
    gardens.push_back(std::move(*model));
  }
  std::vector<std::vector<::grv::GardenPlant>> plantsOf(gardens.size());
  std::unordered_map<std::int64_t, WatchedGardenCache::MadeGardenPlant> made;
  static const std::vector<std::int64_t> kNoGroups;
  for (const auto& p : rows.plants) {
    auto plant = cache.plants.find(p.plantId);
    if (plant == cache.plants.end()) continue;
    auto garden = gardenIndex.find(p.gardenId);
    if (garden == gardenIndex.end()) continue;
    auto links = groupIds.find(p.id);
    const auto& groups = links == groupIds.end() ? kNoGroups : links->second;
    auto known = cache.gardenPlants.find(p.id);
    if (known != cache.gardenPlants.end() && known->second.row == p && known->second.plant == plant->second &&
        known->second.groupIds == groups) {
      plantsOf[garden->second].push_back(known->second.made);
      made.emplace(p.id, std::move(known->second));
      continue;
    }
    auto model = gardenPlantModelFromRow(p, plant->second, groups, LocalRowReading::watchedList);
    if (!model) {
      out.skipped.emplace_back("garden plant " + std::to_string(p.id), model.error().message());
      continue;
    }
    ::grv::GardenPlant entity = model->toEntity();
    plantsOf[garden->second].push_back(entity);
    made.emplace(p.id, WatchedGardenCache::MadeGardenPlant{p, plant->second, groups, std::move(entity)});
  }
  cache.gardenPlants = std::move(made);  // rows that are gone leave the cache
  auto list = std::make_shared<std::vector<::grv::Garden>>();
  list->reserve(gardens.size());
  for (std::size_t i = 0; i < gardens.size(); ++i) list->push_back(gardens[i].toEntity(std::move(plantsOf[i])));
  out.gardens = std::move(list);
  return out;
}


}  // namespace grv::db
