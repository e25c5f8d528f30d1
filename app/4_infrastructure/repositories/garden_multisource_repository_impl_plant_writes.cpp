// The garden repository's garden-plant writes and removals: local first, temporary ids until the
// backend accepts a new plant, edits and removals queued in the outbox while they cannot reach
// the backend.
#include <algorithm>
#include <utility>

#include "app/4_infrastructure/daos/garden_dao.h"
#include "app/4_infrastructure/daos/local_drift_database.h"
#include "app/4_infrastructure/daos/table_statements.h"
#include "app/4_infrastructure/models/garden_plant_model.h"
#include "app/4_infrastructure/repositories/garden_multisource_repository_impl.h"
#include "app/4_infrastructure/repositories/outbox_repository.h"
#include "app/4_infrastructure/repositories/pending_operations.h"
#include "app/utils/network_error_classifier.h"
#include "app/utils/postgres_rule_rejection.h"
#include "platform/backend/backend_client.h"
#include "platform/i18n/translations.h"
#include "platform/log/logger.h"

namespace grv {

namespace {

constexpr std::size_t kRemapLimit = 500;

// The backend row of a garden plant: never its (possibly temporary) id.
Json backendRowOf(const GardenPlant& g) {
  Json row = GardenPlantModel::fromEntity(g).toDbMap();
  row.erase("id");
  return row;
}

// The backend error inside a failure, if it is one.
std::optional<BackendException> backendErrorOf(const std::exception_ptr& failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const BackendException& e) {
    return e;
  } catch (...) {
    return std::nullopt;
  }
}

std::string codeOf(const std::optional<BackendException>& e) {
  return e && e->code() ? *e->code() : std::string();
}

// The constraint a check violation names (`constraint "name"`), else the whole message.
std::string checkConstraintName(const std::string& message) {
  constexpr std::string_view kMarker = "constraint \"";
  const std::size_t start = message.find(kMarker);
  if (start == std::string::npos) return message;
  const std::size_t from = start + kMarker.size();
  const std::size_t end = message.find('"', from);
  if (end == std::string::npos || end == from) return message;
  return message.substr(from, end - from);
}

// The time to the millisecond: the precision the time added keeps on the device and the backend.
DateTime toWholeMilliseconds(const DateTime& t) {
  const DateTime cut = DateTime::fromMillisecondsSinceEpoch(t.millisecondsSinceEpoch(), t.isUtc());
  return cut;
}

std::string idListText(const std::vector<std::int64_t>& ids) {
  std::string out = "[";
  for (std::size_t i = 0; i < ids.size(); ++i) out += (i ? ", " : "") + std::to_string(ids[i]);
  return out + "]";
}

}  // namespace

// ---- steps ----

Task<std::int64_t> GardenMultisourceRepositoryImpl::insertTemporaryGardenPlant(GardenPlant gardenPlant) {
  auto self = shared_from_this();
  auto guard = co_await writeLock_.lock();
  db::LocalDriftDatabase* tables = database_.get();
  // A temporary id that the remap still knows would resolve to the plant it used to name: new
  // ids go below those too, so that none is given twice while the app runs.
  const std::int64_t smallestRemapped = gardenPlantIdRemap_.empty() ? 0 : gardenPlantIdRemap_.begin()->first;
  std::optional<std::string> user;
  if (std::string id = currentUserId(); !id.empty()) user = std::move(id);
  // Write-ahead: the row and its queued add in one transaction, before any backend call, so that
  // a stop at any later step leaves an add that the outbox replays.
  auto insert = [tables, gardenPlant, smallestRemapped, user](sqlite::Connection& c) -> sqlite::DbResult<std::int64_t> {
    auto id = db::insertTemporaryGardenPlant(c, *tables, gardenPlant, smallestRemapped);
    if (!id) return id;
    GardenPlant queued = gardenPlant;
    queued.id = *id;
    auto row = OutboxRepository::enqueueWithin(c, *tables, PendingAddGardenPlantOperation(std::move(queued)), user);
    if (!row) return fail(row.error());
    return id;
  };
  std::function<Task<sqlite::DbResult<std::int64_t>>()> attempt = [self, insert]() {
    return self->sql().transaction(self, insert);
  };
  auto id = co_await db::retryOnDbLock<std::int64_t>(std::move(attempt), "addGardenPlant local insert", scheduler_);
  if (!id) throw sqlite::DbException(id.error());
  // Marked as running while the lock is held: a replay of the queued add looks under the lock.
  addsInFlight_.reserve(*id);
  co_return std::move(*id);
}

Task<void> GardenMultisourceRepositoryImpl::swapInServerId(std::int64_t localId, std::int64_t serverId) {
  auto self = shared_from_this();
  db::LocalDriftDatabase* tables = database_.get();
  std::optional<std::string> user;
  if (std::string id = currentUserId(); !id.empty()) user = std::move(id);
  auto swap = [tables, localId, serverId, user](sqlite::Connection& c) {
    return db::swapGardenPlantId(c, *tables, localId, serverId, user);
  };
  std::function<Task<sqlite::DbResult<int>>()> attempt = [self, swap]() { return self->sql().transaction(self, swap); };
  auto swapped = co_await db::retryOnDbLock<int>(std::move(attempt), "addGardenPlant id swap", scheduler_);
  if (!swapped) throw sqlite::DbException(swapped.error());
  // A replay pass that read the moved rows before cannot remove them by their old payload: they
  // get a pass of their own.
  if (*swapped > 0) retrySoon();
}

void GardenMultisourceRepositoryImpl::rememberGardenPlantIdRemap(std::int64_t temporaryId, std::int64_t serverId) {
  if (temporaryId >= 0) return;
  if (!gardenPlantIdRemap_.contains(temporaryId)) {
    if (gardenPlantIdRemap_.size() >= kRemapLimit && !remapOrder_.empty()) {
      gardenPlantIdRemap_.erase(remapOrder_.front());
      remapOrder_.erase(remapOrder_.begin());
    }
    remapOrder_.push_back(temporaryId);
  }
  gardenPlantIdRemap_[temporaryId] = serverId;
}

Task<std::int64_t> GardenMultisourceRepositoryImpl::resolveGardenPlantId(std::int64_t id, GardenPlant gardenPlant) {
  auto self = shared_from_this();
  if (id >= 0) co_return id;
  if (auto it = gardenPlantIdRemap_.find(id); it != gardenPlantIdRemap_.end()) {
    logger().debug("♻️ Resolved stale temp gardenPlant id " + std::to_string(id) + " → " + std::to_string(it->second));
    co_return std::int64_t(it->second);
  }
  std::optional<DateTime> addedOn = gardenPlant.addedOn;
  const std::int64_t gardenId = gardenPlant.gardenId, plantId = gardenPlant.plant->id;
  auto lookup = [id, addedOn, gardenId, plantId](sqlite::Connection& c) {
    return db::findGardenPlantId(c, id, gardenId, plantId, addedOn);
  };
  auto resolved = co_await sql().read(self, std::move(lookup));
  if (!resolved) throw sqlite::DbException(resolved.error());
  if (*resolved && **resolved != id) {
    rememberGardenPlantIdRemap(id, **resolved);
    logger().debug("♻️ Recovered gardenPlant id " + std::to_string(id) + " → " + std::to_string(**resolved) +
                   " via natural key");
    co_return std::move(**resolved);
  }
  if (!*resolved && addedOn)
    logger().debug("Stale temp gardenPlant id " + std::to_string(id) + " — no local row to remap to");
  co_return id;
}

Task<void> GardenMultisourceRepositoryImpl::writeLocalGardenPlantUpdate(std::int64_t id, GardenPlant gardenPlant,
                                                                        bool isSynced, db::InTransaction also) {
  auto self = shared_from_this();
  db::LocalDriftDatabase* tables = database_.get();
  auto write = [tables, id, gardenPlant, isSynced, also](sqlite::Connection& c) -> sqlite::DbResult<void> {
    if (auto r = db::updateGardenPlantColumns(c, *tables, id, gardenPlant, isSynced); !r) return fail(r.error());
    return also ? also(c) : sqlite::DbResult<void>();
  };
  auto written = co_await sql().transaction(self, std::move(write));
  if (!written) throw sqlite::DbException(written.error());
}

Task<void> GardenMultisourceRepositoryImpl::undoRefusedEdit(std::int64_t id, std::optional<db::GardenPlant> before) {
  auto self = shared_from_this();
  db::LocalDriftDatabase* tables = database_.get();
  auto undo = [tables, id, before, dropQueued = unqueueStep(PendingEditGardenPlantOperation(id))](
                  sqlite::Connection& c) -> sqlite::DbResult<void> {
    if (before) {
      if (auto r = db::deleteWhere(c, tables->gardenPlants(), "\"id\" = ?", {sqlite::Value(id)}); !r)
        return fail(r.error());
      if (auto r = db::insert(c, tables->gardenPlants(), *before); !r) return fail(r.error());
    }
    // An edit queued before this one (the row was unsynced) stays: its row is back as it was.
    return before && !before->isSynced ? sqlite::DbResult<void>() : dropQueued(c);
  };
  auto undone = co_await sql().transaction(self, std::move(undo));
  if (!undone) logger().error("editGardenPlant: the refused edit could not be undone locally", undone.error().toString());
}

Task<bool> GardenMultisourceRepositoryImpl::deleteLocalGardenPlantRow(std::int64_t id, db::InTransaction also) {
  auto self = shared_from_this();
  db::LocalDriftDatabase* tables = database_.get();
  auto remove = [tables, id, also](sqlite::Connection& c) -> sqlite::DbResult<int> {
    auto deleted = db::deleteWhere(c, tables->gardenPlants(), "\"id\" = ?", {sqlite::Value(id)});
    if (!deleted) return deleted;
    if (also) {
      if (auto r = also(c); !r) return fail(r.error());
    }
    return deleted;
  };
  auto deleted = co_await sql().transaction(self, std::move(remove));
  if (!deleted) throw sqlite::DbException(deleted.error());
  const bool removed = *deleted > 0;
  co_return removed;
}

Task<void> GardenMultisourceRepositoryImpl::followRemovedAdd(GardenPlant pending) {
  auto self = shared_from_this();
  if (!pending.id || *pending.id >= 0 || !isOnline()) co_return;
  std::optional<Json> stored;
  try {
    stored = co_await findBackendRowByNaturalKey(pending);
  } catch (...) {
    logger().debug("addGardenPlant replay: the backend could not be asked for removed local row " +
                   std::to_string(*pending.id) + ": " + describeException(std::current_exception()));
    co_return;
  }
  const Json* id = stored ? field(*stored, "id") : nullptr;
  if (!id || !id->is_number_integer()) co_return;
  const std::int64_t from = *pending.id, to = id->get<std::int64_t>();
  std::optional<std::string> user;
  if (std::string signedIn = currentUserId(); !signedIn.empty()) user = std::move(signedIn);
  auto move = [from, to, user](sqlite::Connection& c) -> sqlite::DbResult<int> {
    auto moved = db::moveQueuedGardenPlantWrites(c, from, to, user);
    if (!moved) return fail(moved.error());
    return moved->moved;
  };
  auto moved = co_await sql().transaction(self, std::move(move));
  if (!moved) throw sqlite::DbException(moved.error());
  rememberGardenPlantIdRemap(from, to);
  logger().debug("addGardenPlant replay: removed local row " + std::to_string(from) + " is " + std::to_string(to) +
                 " on the backend; its queued writes follow");
  if (*moved > 0) retrySoon();
}

Task<std::optional<Json>> GardenMultisourceRepositoryImpl::findBackendRowByNaturalKey(GardenPlant gardenPlant) {
  if (!gardenPlant.addedOn) co_return std::nullopt;
  Json rows = co_await backend_->from("gardenPlants")
                  .select("*")
                  .eq("garden_id", gardenPlant.gardenId)
                  .eq("plant_id", gardenPlant.plant->id)
                  .execute();
  for (const Json& row : rows) {
    const Json* created = field(row, "created_at");
    if (!created || !created->is_string()) continue;
    auto at = DateTime::parse(created->get_ref<const std::string&>());
    if (at && db::sameTimeAdded(*at, *gardenPlant.addedOn)) co_return row;
  }
  co_return std::nullopt;
}

Task<void> GardenMultisourceRepositoryImpl::dropLocalGhostGardenPlant(std::int64_t id) {
  auto self = shared_from_this();
  try {
    db::LocalDriftDatabase* tables = database_.get();
    auto read = [tables, id](sqlite::Connection& c) {
      return db::selectRows(c, tables->gardenPlants(), "\"id\" = ? LIMIT 1", {sqlite::Value(id)});
    };
    auto rows = co_await sql().read(self, std::move(read));
    if (!rows) throw sqlite::DbException(rows.error());
    if (rows->empty()) co_return;
    if (!rows->front().isSynced && id <= 0) co_return;
    Json found = co_await backend_->from("gardenPlants").select("id").eq("id", id).limit(1).execute();
    if (!found.empty()) co_return;
    co_await deleteLocalGardenPlantRow(id);
    logger().debug("Dropped ghost garden plant " + std::to_string(id) + " locally (gone remotely)");
  } catch (...) {
    logger().debug("Ghost cleanup failed for garden plant " + std::to_string(id) + ": " +
                   describeException(std::current_exception()));
  }
}

Task<std::optional<Result<void, DBFailure>>> GardenMultisourceRepositoryImpl::queueFailedDelete(
    std::shared_ptr<const PendingOperation> operation, std::string error, bool queueOnFailure) {
  auto self = shared_from_this();
  const bool temporary = isTemporaryBackendFailure(error);
  if (temporary) {
    logger().debug(operation->type() + ": backend unavailable");
  } else {
    logger().error(operation->type() + ": remote delete failed", error);
  }
  if (!queueOnFailure)
    co_return Result<void, DBFailure>(
        std::unexpected(temporary ? DBFailure::noInternet() : DBFailure::unexpected()));
  co_await enqueue(std::move(operation));
  retrySoon();
  co_return std::nullopt;
}

// ---- add ----

Task<Result<GardenPlant, DBFailure>> GardenMultisourceRepositoryImpl::addGardenPlant(GardenPlant gardenPlant) {
  auto self = shared_from_this();
  if (currentUserId().empty()) {
    logger().error("No authenticated user");
    co_return std::unexpected(DBFailure::unexpected());
  }
  std::int64_t localId = 0;
  bool replay = false;
  GardenPlant pending = gardenPlant;
  WritesInFlight<std::int64_t>::Mark inFlight;
  std::exception_ptr localFailure;
  try {
    if (gardenPlant.id) {
      const std::int64_t givenId = *gardenPlant.id;
      // The same add may still be on its way to the backend from the call that made it: its row,
      // queued add and running mark are made under the write lock.
      { auto written = co_await writeLock_.lock(); }
      co_await addsInFlight_.settled(givenId);
      db::LocalDriftDatabase* tables = database_.get();
      auto find = [tables, givenId](sqlite::Connection& c) {
        return c.selectOne("SELECT \"id\" FROM \"" + tables->gardenPlants().actualTableName() + "\" WHERE \"id\" = ?",
                           {sqlite::Value(givenId)});
      };
      auto row = co_await sql().read(self, std::move(find));
      if (!row) throw sqlite::DbException(row.error());
      if (!*row) {
        logger().debug("addGardenPlant replay: local row " + std::to_string(givenId) + " gone, dropping");
        co_await followRemovedAdd(gardenPlant);
        co_return gardenPlant;
      }
      logger().debug("addGardenPlant: re-syncing existing local row " + std::to_string(givenId) + " (replay)");
      replay = true;
      localId = givenId;
    } else {
      // The time added is the planting's natural key, by which a restart finds it on the backend;
      // it is kept to the millisecond everywhere.
      pending.addedOn = toWholeMilliseconds(pending.addedOn.value_or(scheduler_->now().toLocal()));
      localId = co_await insertTemporaryGardenPlant(pending);  // its queued add with it
      inFlight = addsInFlight_.mark(localId);
      logger().debug("Local gardenPlant inserted with temporary id: " + std::to_string(localId));
    }
    pending.id = localId;
    if (!isOnline()) {
      if (replay) co_return std::unexpected(DBFailure::unexpected());
      co_return pending;
    }
  } catch (...) {
    localFailure = std::current_exception();
  }
  if (localFailure) {
    logger().fatal("Fatal error adding garden plant", describeException(localFailure));
    co_return std::unexpected(DBFailure::unexpected());
  }

  // Online: the backend insert. Once the backend holds the row it is never sent again.
  std::optional<std::int64_t> serverId;
  std::optional<GardenPlant> saved;
  std::exception_ptr remoteFailure;
  try {
    std::optional<Json> stored;
    // A replay whose insert reached the backend before the device could record it (the app was
    // stopped in between) finds that row instead of making a second one.
    if (replay) stored = co_await findBackendRowByNaturalKey(pending);
    if (stored) {
      logger().debug("addGardenPlant replay: the backend already holds local row " + std::to_string(localId));
    } else {
      Json row = backendRowOf(pending);
      stored = co_await backend_->from("gardenPlants").insert(std::move(row)).select().single();
    }
    if (const Json* id = field(*stored, "id"); id && id->is_number_integer()) serverId = id->get<std::int64_t>();
    auto model = GardenPlantModel::fromDbMap(*stored, pending.plant);
    if (model) saved = model->toEntity();
    if (serverId) logger().debug("Supabase gardenPlant created with id: " + std::to_string(*serverId));
    if (!saved) logger().error("addGardenPlant: the backend's row cannot be read", model.error().message());
  } catch (...) {
    remoteFailure = std::current_exception();
  }

  if (remoteFailure && !serverId) {
    const auto backendError = backendErrorOf(remoteFailure);
    const std::string code = codeOf(backendError);
    const std::string text = describeException(remoteFailure);
    if (code == "42501" || (backendError && isPermanentRuleRejection(code, backendError->message()))) {
      const bool denied = code == "42501";
      logger().debug(denied ? "⚠️ addGardenPlant denied by RLS (garden " + std::to_string(pending.gardenId) +
                                  ") — dropping local row " + std::to_string(localId) + " instead of queueing"
                            : "⚠️ addGardenPlant rejected by rule (garden " + std::to_string(pending.gardenId) +
                                  "): " + backendError->message() + " — dropping local row " +
                                  std::to_string(localId) + " instead of queueing");
      db::LocalDriftDatabase* tables = database_.get();
      std::optional<std::string> user;
      if (std::string id = currentUserId(); !id.empty()) user = std::move(id);
      auto drop = [tables, localId, user](sqlite::Connection& c) {
        return db::dropRefusedGardenPlant(c, *tables, localId, user);
      };
      auto dropped = co_await sql().transaction(self, std::move(drop));
      if (!dropped) logger().error("addGardenPlant: could not drop the refused local row", dropped.error().toString());
      if (denied) co_return std::unexpected(DBFailure::insufficientPermissions());
      co_return std::unexpected(DBFailure::ruleDenied(backendError->message()));
    }
    logger().error("Supabase error", text);
    if (replay)
      co_return std::unexpected(isTemporaryBackendFailure(text) ? DBFailure::noInternet() : DBFailure::unexpected());
    retrySoon();  // its add was queued with the temporary row
    co_return pending;
  }

  if (serverId) {
    // Swap in the server id, with the plant's queued writes (a second try after a failure); else
    // the temporary row and its queued add go, so that nothing sends it again: the next sync
    // brings the backend's row.
    std::exception_ptr swapFailure;
    for (int attempt = 0; attempt < 2; ++attempt) {
      swapFailure = nullptr;
      try {
        co_await swapInServerId(localId, *serverId);
      } catch (...) {
        swapFailure = std::current_exception();
      }
      if (!swapFailure) break;
      logger().error("addGardenPlant: local id swap " + std::to_string(localId) + " → " + std::to_string(*serverId) +
                         " failed",
                     describeException(swapFailure));
    }
    if (swapFailure) {
      db::LocalDriftDatabase* tables = database_.get();
      const std::int64_t from = localId, to = *serverId;
      std::optional<std::string> user;
      if (std::string id = currentUserId(); !id.empty()) user = std::move(id);
      auto drop = [tables, from, to, user](sqlite::Connection& c) -> sqlite::DbResult<void> {
        auto deleted = db::deleteWhere(c, tables->gardenPlants(), "\"id\" = ?", {sqlite::Value(from)});
        if (!deleted) return fail(deleted.error());
        if (auto moved = db::moveQueuedGardenPlantWrites(c, from, to, user); !moved) return fail(moved.error());
        return from < 0 ? db::relinkGardenPlantReferences(c, *tables, from, to) : sqlite::DbResult<void>();
      };
      auto dropped = co_await sql().transaction(self, std::move(drop));
      if (!dropped) logger().error("addGardenPlant: could not drop temporary row " + std::to_string(localId),
                                   dropped.error().toString());
    }
    rememberGardenPlantIdRemap(localId, *serverId);
    logger().debug("Local gardenPlant id updated from " + std::to_string(localId) + " → " + std::to_string(*serverId));
  }
  if (saved) co_return std::move(*saved);
  GardenPlant fallback = pending;
  fallback.id = serverId;
  co_return fallback;
}

// ---- edit ----

Task<Result<GardenPlant, DBFailure>> GardenMultisourceRepositoryImpl::editGardenPlant(GardenPlant gardenPlant,
                                                                                        bool queueOnFailure) {
  auto self = shared_from_this();
  if (!gardenPlant.id) co_return std::unexpected(DBFailure::unexpected());
  const std::int64_t givenId = *gardenPlant.id;
  std::optional<GardenPlant> edited;
  std::optional<db::GardenPlant> before;  // the local row before a user's edit (to undo a refusal)
  bool written = false;                   // the edit is in the local row, with its queued copy
  WritesInFlight<std::int64_t>::Mark running;
  std::exception_ptr failure;
  try {
    // One write of a plant at a time: an add or edit of it still on its way to the backend ends
    // first (a new plant's id is the server's after that).
    co_await addsInFlight_.settled(givenId);
    const std::int64_t id = co_await resolveGardenPlantId(givenId, gardenPlant);
    if (id != givenId) co_await addsInFlight_.settled(id);
    running = addsInFlight_.mark(id);
    edited = gardenPlant;
    edited->id = id;
    edited->lastEditOn = scheduler_->now().toLocal();
    const bool online = isOnline();
    if (queueOnFailure) {
      // Write-ahead: the edit and its queued copy land together before any backend call.
      db::LocalDriftDatabase* tables = database_.get();
      auto read = [tables, id](sqlite::Connection& c) {
        return db::selectRows(c, tables->gardenPlants(), "\"id\" = ? LIMIT 1", {sqlite::Value(id)});
      };
      auto local = co_await sql().read(self, std::move(read));
      if (!local) throw sqlite::DbException(local.error());
      if (!local->empty()) before = local->front();
      co_await writeLocalGardenPlantUpdate(id, *edited, false, queueStep(PendingEditGardenPlantOperation(id)));
      written = true;
      if (!online) {
        logger().debug("editGardenPlant offline → queued (id=" + std::to_string(id) + ")");
        co_return std::move(*edited);
      }
      if (before && !before->isSynced) {
        retrySoon();
        logger().debug("editGardenPlant on unsynced row → queued (id=" + std::to_string(id) + ")");
        co_return std::move(*edited);
      }
    }
    if (!online) co_return std::unexpected(DBFailure::noInternet());
    Json row = backendRowOf(*edited);
    row.erase("created_at");  // an edit never changes the time added (the backend's is the exact one)
    Json updated = co_await backend_->from("gardenPlants").update(std::move(row)).eq("id", id).select().execute();
    if (updated.empty()) {
      logger().debug("editGardenPlant: 0 rows updated for id=" + std::to_string(id) +
                     " (stale local id, RLS deny, or race with delete)");
      if (written) co_await undoRefusedEdit(id, before);
      co_await dropLocalGhostGardenPlant(id);
      co_return std::unexpected(
          DBFailure::notFound("Garden plant not found remotely — possibly not yet synced or deleted elsewhere."));
    }
    auto model = GardenPlantModel::fromDbMap(updated.front(), edited->plant);
    if (!model) throw std::runtime_error("the backend's garden plant row cannot be read: " + model.error().message());
    GardenPlant stored = model->toEntity();
    stored.groupIds = edited->groupIds;
    db::InTransaction settle;
    if (written) settle = unqueueStep(PendingEditGardenPlantOperation(id));
    co_await writeLocalGardenPlantUpdate(id, stored, true, std::move(settle));
    logger().debug("Garden plant updated: " + std::to_string(id));
    co_return stored;
  } catch (...) {
    failure = std::current_exception();
  }

  const auto backendError = backendErrorOf(failure);
  const std::string text = describeException(failure);
  if (edited && edited->id && isTemporaryBackendFailure(text)) {
    if (written) {
      // Its queued copy is written: the outbox sends it once the backend answers again.
      retrySoon();
      logger().debug("editGardenPlant: backend unavailable → queued (id=" + std::to_string(*edited->id) + ")");
      co_return std::move(*edited);
    }
    if (!queueOnFailure) {
      logger().debug("editGardenPlant replay: backend unavailable (id=" + std::to_string(*edited->id) + ")");
      co_return std::unexpected(DBFailure::noInternet());
    }
  }
  if (written && edited && edited->id) co_await undoRefusedEdit(*edited->id, before);
  if (codeOf(backendError) == "23514") {
    const std::string constraint = checkConstraintName(backendError->message());
    logger().debug("⚠️ editGardenPlant verletzt CHECK-Constraint \"" + constraint + "\" (id=" +
                   std::to_string(givenId) + ")");
    if (constraint.find("nickname") != std::string::npos)
      co_return std::unexpected(DBFailure::unexpectedWithMessage(tr("tNICKNAME_TOO_LONG")));
  }
  logger().error("Error editing garden plant", text);
  co_return std::unexpected(DBFailure::unexpected());
}

// ---- removals ----

Task<Result<void, DBFailure>> GardenMultisourceRepositoryImpl::removeGardenPlant(std::int64_t gardenPlantId,
                                                                                 bool queueOnFailure) {
  auto self = shared_from_this();
  std::exception_ptr unexpected;
  try {
    co_await addsInFlight_.settled(gardenPlantId);
    auto remapped = gardenPlantIdRemap_.find(gardenPlantId);
    const std::int64_t id = remapped == gardenPlantIdRemap_.end() ? gardenPlantId : remapped->second;
    if (id != gardenPlantId) co_await addsInFlight_.settled(id);
    auto running = addsInFlight_.mark(id);
    logger().debug("🐛 RemoveGardenPlant: gardenPlantId=" + std::to_string(id));
    const PendingRemoveGardenPlantOperation removal(id);
    // Write-ahead: the local removal and its queued copy land together before any backend call.
    db::InTransaction queued;
    if (queueOnFailure) queued = queueStep(removal);
    const bool deleted = co_await deleteLocalGardenPlantRow(id, std::move(queued));
    logger().debug(deleted ? "✅ Garden plant removed locally: " + std::to_string(id)
                           : "Garden plant already gone locally: " + std::to_string(id));
    if (isOnline()) {
      std::exception_ptr remote;
      try {
        Json answer = co_await backend_->from("gardenPlants").remove().eq("id", id).execute();
        logger().debug("✅ Garden plant removed on Supabase: " + toJsonText(answer));
      } catch (...) {
        remote = std::current_exception();
      }
      const auto backendError = remote ? backendErrorOf(remote) : std::nullopt;
      if (remote && backendError && backendError->kind() == BackendException::Kind::realtime) {
        logger().debug("⚠️ Realtime error during delete: " + describeException(remote));
        remote = nullptr;
      }
      if (!remote) {
        if (queueOnFailure) co_await runInTransaction(unqueueStep(removal));
        co_return Result<void, DBFailure>();
      }
      const std::string error = describeException(remote);
      const bool temporary = isTemporaryBackendFailure(error);
      if (temporary) {
        logger().debug(std::string(removal.type()) + ": backend unavailable");
      } else {
        logger().error(std::string(removal.type()) + ": remote delete failed", error);
      }
      if (!queueOnFailure)
        co_return Result<void, DBFailure>(
            std::unexpected(temporary ? DBFailure::noInternet() : DBFailure::unexpected()));
      retrySoon();  // its queued copy was written with the local removal
      co_return Result<void, DBFailure>();
    }
    if (!queueOnFailure) co_return std::unexpected(DBFailure::noInternet());
    logger().debug("Offline → queuing remove for replay (id=" + std::to_string(id) + ")");
    co_return Result<void, DBFailure>();
  } catch (...) {
    unexpected = std::current_exception();
  }
  logger().fatal("❌ Unexpected failure removing garden plant", describeException(unexpected));
  co_return std::unexpected(DBFailure::unexpected());
}

Task<Result<void, DBFailure>> GardenMultisourceRepositoryImpl::removeGardenPlants(std::vector<std::int64_t> gardenPlantIds) {
  auto self = shared_from_this();
  if (gardenPlantIds.empty()) co_return Result<void, DBFailure>();
  std::exception_ptr unexpected;
  try {
    std::vector<std::int64_t> ids;
    for (auto id : gardenPlantIds) {
      auto remapped = gardenPlantIdRemap_.find(id);
      ids.push_back(remapped == gardenPlantIdRemap_.end() ? id : remapped->second);
    }
    logger().debug("🐛 RemoveGardenPlants: gardenPlantIds=" + idListText(ids));
    db::LocalDriftDatabase* tables = database_.get();
    // Write-ahead: the local removals and their queued copies land together before the backend
    // call; they leave the queue once the backend confirms them.
    std::vector<db::InTransaction> queued, confirmed;
    for (auto id : ids) {
      queued.push_back(queueStep(PendingRemoveGardenPlantOperation(id)));
      confirmed.push_back(unqueueStep(PendingRemoveGardenPlantOperation(id)));
    }
    auto remove = [tables, ids, queued](sqlite::Connection& c) -> sqlite::DbResult<int> {
      std::string marks;
      std::vector<sqlite::Value> params;
      for (auto id : ids) {
        marks += marks.empty() ? "?" : ", ?";
        params.emplace_back(id);
      }
      auto deleted = db::deleteWhere(c, tables->gardenPlants(), "\"id\" IN (" + marks + ")", params);
      if (!deleted) return deleted;
      for (const auto& step : queued)
        if (auto r = step(c); !r) return fail(r.error());
      return deleted;
    };
    auto deleted = co_await sql().transaction(self, std::move(remove));
    if (!deleted) throw sqlite::DbException(deleted.error());
    logger().debug("✅ " + std::to_string(*deleted) + " gardenPlants removed locally");
    bool queueEach = false;
    if (isOnline()) {
      std::exception_ptr remote;
      try {
        Json list = Json::array();
        for (auto id : ids) list.push_back(id);
        Json answer = co_await backend_->from("gardenPlants").remove().in("id", std::move(list)).execute();
        logger().debug("✅ GardenPlants removed on Supabase: " + toJsonText(answer));
      } catch (...) {
        remote = std::current_exception();
      }
      if (remote) {
        const auto backendError = backendErrorOf(remote);
        const auto kind = backendError ? backendError->kind() : BackendException::Kind::service;
        if (backendError && kind == BackendException::Kind::realtime) {
          logger().debug("⚠️ Realtime error during delete: " + describeException(remote));
        } else if (backendError && kind == BackendException::Kind::network) {
          logger().debug("⚠️ Network lost during bulk delete, queuing each: " + describeException(remote));
          queueEach = true;
        } else {
          logger().error("❌ Unexpected error during Supabase bulk delete", describeException(remote));
          queueEach = true;
        }
      }
      if (queueEach) {
        retrySoon();
      } else {
        auto settle = [confirmed](sqlite::Connection& c) -> sqlite::DbResult<void> {
          for (const auto& step : confirmed)
            if (auto r = step(c); !r) return r;
          return {};
        };
        co_await runInTransaction(std::move(settle));
      }
    } else {
      logger().debug("Offline → queuing bulk remove for replay (ids=" + idListText(ids) + ")");
    }
    co_return Result<void, DBFailure>();
  } catch (...) {
    unexpected = std::current_exception();
  }
  logger().fatal("❌ Unexpected failure removing garden plants", describeException(unexpected));
  co_return std::unexpected(DBFailure::unexpected());
}

}  // namespace grv
