#pragma once
// GardenDao: the garden store's work on the local database, all of it on the database thread:
//   - one garden by id;
//   - the sync's writes: the initial merge of a full sync and the merges of realtime snapshots
//     (each meant to run inside one transaction of the caller's);
//   - the watched rows of the garden list and their mapping into domain gardens.
// What the backend sent is read with the row converters (mappers/garden_row_mappers.h): a row that
// cannot be read fails the whole write with an error naming the table, the row and the key, and
// nothing of it is stored.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "app/3_domain/entities/garden.h"
#include "app/3_domain/entities/garden_enums.h"
#include "app/4_infrastructure/daos/tables.h"
#include "app/4_infrastructure/mappers/local_garden_rows.h"
#include "platform/async/stream.h"
#include "platform/async/task.h"
#include "platform/json/json.h"

namespace grv::db {

class LocalDriftDatabase;

class GardenDao {
 public:
  explicit GardenDao(LocalDriftDatabase& database) : database_(database) {}

  // The gardens row with that id, or none; database errors are passed on. On the database thread.
  static DbResult<std::optional<Garden>> getGardenById(sqlite::Connection& c, const GardensTable& gardens,
                                                       std::int64_t id);
  // The same from the loop; `owner` is kept alive until the caller is resumed.
  Task<DbResult<std::optional<Garden>>> getGardenById(std::int64_t id, std::shared_ptr<const void> owner = nullptr);

 private:
  LocalDriftDatabase& database_;
};

// ---- reads of one garden and one garden plant ----

// One garden with its garden plants (and their catalogue plants and group ids) as domain values,
// read the way `reading` says; none when there is no such garden. A value that cannot be read
// fails the read with a message naming the row; a garden plant whose catalogue plant is missing
// is left out.
DbResult<std::optional<::grv::Garden>> readGardenWithPlants(sqlite::Connection& c, LocalDriftDatabase& tables,
                                                             std::int64_t gardenId, LocalRowReading reading);

// One stored garden plant, its catalogue row (none when missing) and the ids of its groups.
struct StoredGardenPlant {
  std::optional<GardenPlant> row;
  std::optional<PlantsRow> plant;
  std::vector<std::int64_t> groupIds;
};
DbResult<StoredGardenPlant> readGardenPlant(sqlite::Connection& c, LocalDriftDatabase& tables, std::int64_t id);

// ---- garden-plant writes ----

// Whether two times added name the same planting: equal to the millisecond, or, where one of them
// is in whole seconds (stored by an earlier version), equal in whole seconds.
bool sameTimeAdded(const DateTime& a, const DateTime& b);

// Inserts the garden plant under a new temporary id, one below the smallest id in the table, in
// the outbox's queued garden-plant writes and below `smallestTaken` (temporary ids still in use
// elsewhere), else -1; gives the id. So no temporary id is given twice while anything names it.
DbResult<std::int64_t> insertTemporaryGardenPlant(sqlite::Connection& c, LocalDriftDatabase& tables,
                                                  const ::grv::GardenPlant& gardenPlant, std::int64_t smallestTaken);
// Gives a temporary garden plant its server id, with what refers to it, once the backend holds
// it. The queued writes of `userId` (and those that record nobody) follow: the plant's queued add
// goes, its queued edits and removals name the server id. The row stays unsynced while an edit of
// it is queued. When a row with the server id is there already (a sync brought it), the
// temporary row takes its place if an edit of it is queued (its values are the newer), else the
// temporary row goes. Gives how many queued edits and removals now name the server id.
DbResult<int> swapGardenPlantId(sqlite::Connection& c, LocalDriftDatabase& tables, std::int64_t localId,
                                 std::int64_t serverId, const std::optional<std::string>& userId);
// The queued writes of `userId` (and those that record nobody) of a garden plant that the backend
// now holds under `serverId`: its queued add goes, its queued edits and removals name the server
// id.
struct MovedPlantWrites {
  bool editQueued = false;  // an edit of the plant waits in the queue
  int moved = 0;            // queued edits and removals that now name the server id
};
DbResult<MovedPlantWrites> moveQueuedGardenPlantWrites(sqlite::Connection& c, std::int64_t localId, std::int64_t serverId,
                                           const std::optional<std::string>& userId);
// Deletes a temporary garden plant that the backend refused, with its queued add.
DbResult<void> dropRefusedGardenPlant(sqlite::Connection& c, LocalDriftDatabase& tables, std::int64_t localId,
                                      const std::optional<std::string>& userId);
// The id itself when a row has it; else, with a time added, the id (above 0) of the row with the
// same garden, plant and time added (sameTimeAdded); else none.
DbResult<std::optional<std::int64_t>> findGardenPlantId(sqlite::Connection& c, std::int64_t id, std::int64_t gardenId,
                                                        std::int64_t plantId, std::optional<DateTime> addedOn);
// Writes the garden plant's editable columns (not its id, garden, plant or time added) and the
// synced flag into the row with that id; gives the number of rows changed.
DbResult<int> updateGardenPlantColumns(sqlite::Connection& c, LocalDriftDatabase& tables, std::int64_t id,
                                       const ::grv::GardenPlant& gardenPlant, bool isSynced);
// The clearing step of "garden_plants" at sign-out: keeps the rows that a queued add or edit (of
// any user) still needs, marked unsynced so that no sync replaces them, and deletes the others.
// Kept rows belong to gardens that the clearing removes, so no other user's list shows them.
DbResult<void> clearGardenPlantsNotQueued(sqlite::Connection& c);

// ---- the sync's writes ----

// The rows a full sync fetched.
struct InitialSyncRows {
  std::string userId;
  Json gardens = Json::array();
  Json gardenPlants = Json::array();
  Json groupLinks = Json::array();
};

// What the initial merge leaves to do afterwards.
struct InitialMergeOutcome {
  // Gardens whose local unlocked awards the backend lacks: the union to push.
  std::map<std::int64_t, std::vector<std::string>> awardsToPush;
  // Temporary garden plants whose backend row came with the sync, to their server ids.
  std::map<std::int64_t, std::int64_t> recoveredIds;
};

// Replaces gardens, garden plants and group links with the fetched rows, keeping the local
// garden plants whose change the backend has not confirmed, the local roadmap flags (under the
// backend's) and the union of unlocked awards. A kept temporary garden plant whose backend row
// came with the sync (same garden, plant and time added, and no other temporary row with that
// key) takes its server id as swapGardenPlantId says, for the rows' user.
DbResult<InitialMergeOutcome> mergeInitialSync(sqlite::Connection& c, LocalDriftDatabase& tables,
                                               const InitialSyncRows& rows);

// Points what refers to a garden plant (notes, group links, events) from one id to another; a
// group link or event already stored under the new id wins.
DbResult<void> relinkGardenPlantReferences(sqlite::Connection& c, LocalDriftDatabase& tables, std::int64_t fromId,
                                           std::int64_t toId);

// A snapshot of the user's gardens: stores its rows; the user's other gardens (ids 0 and above)
// go, with their synced plants. Gives the snapshot's garden ids.
DbResult<std::vector<std::int64_t>> mergeGardensSnapshot(sqlite::Connection& c, LocalDriftDatabase& tables,
                                                         const Json& rows, const std::string& userId);
// A snapshot of the plants of these gardens: stores its rows; the gardens' other synced plants
// (ids 0 and above) go.
DbResult<void> mergeGardenPlantsSnapshot(sqlite::Connection& c, LocalDriftDatabase& tables, const Json& rows,
                                         const std::vector<std::int64_t>& gardenIds);
// Stores backend garden-plant rows, except over local rows whose change waits for the backend.
DbResult<void> storeGardenPlantRows(sqlite::Connection& c, LocalDriftDatabase& tables, const Json& rows);
// A snapshot of the group links: replaces the links, except those of plants or groups that
// exist only on the device.
DbResult<void> mergeGroupLinksSnapshot(sqlite::Connection& c, LocalDriftDatabase& tables, const Json& rows);

// ---- the watched rows of the garden list ----

// Which gardens the list holds.
struct GardenRowsFilter {
  GardenAccessScope scope = GardenAccessScope::own;
  std::optional<std::int64_t> specificGardenId;  // else: no garden of a survival run
  std::string userId;
};

// The listed gardens in their stored order, and their garden plants.
struct JoinedGardenRows {
  std::vector<Garden> gardens;
  std::vector<GardenPlant> plants;
};
using JoinedGardenRowsPtr = std::shared_ptr<const JoinedGardenRows>;

// The listed gardens and their plants (joined with the catalogue plants), read again after every
// change of gardens, garden plants or plants. Both statements run in one read, so that no write
// comes between them.
Stream<JoinedGardenRowsPtr> watchGardenRows(LocalDriftDatabase& database, const GardenRowsFilter& filter);

// What one watched list keeps from one mapping to the next, so that a change costs the rows it
// touched: the catalogue plants already made (an unchanged plant keeps its shared value, which
// also makes comparing lists cheap), and each garden plant as made from its row, its plant and
// its group ids.
struct WatchedGardenCache {
  std::unordered_map<std::int64_t, PlantRef> plants;
  struct MadeGardenPlant {
    GardenPlant row;
    PlantRef plant;
    std::vector<std::int64_t> groupIds;
    ::grv::GardenPlant made;
  };
  std::unordered_map<std::int64_t, MadeGardenPlant> gardenPlants;
};

// The domain gardens of one result, and the rows that could not be read ((row, why)).
struct MappedGardens {
  std::shared_ptr<const std::vector<::grv::Garden>> gardens;
  std::vector<std::pair<std::string, std::string>> skipped;
};

// Maps one result: group links (one read), catalogue plants not made yet (all after a change of
// the plants table, `plantsChanged`; in slices of 500 ids), gardens as the strict garden read
// does, each garden plant with a catalogue plant into its garden. A row that cannot be read is
// left out and named in `skipped`.
DbResult<MappedGardens> mapGardenRows(sqlite::Connection& c, LocalDriftDatabase& tables, const JoinedGardenRows& rows,
                                      WatchedGardenCache& cache, bool plantsChanged);

}  // namespace grv::db
