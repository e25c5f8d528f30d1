#include "app/4_infrastructure/datasources/note_local_data_source.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "app/4_infrastructure/daos/readable_rows.h"
#include "app/4_infrastructure/daos/table_statements.h"

namespace grv {

using db::DbResult;
using sqlite::Connection;
using sqlite::Value;

namespace {

// The notes a user may read: their own and public ones.
constexpr char kVisibleNote[] = "(\"user_id\" = ? OR \"is_public\" = 1)";

DbResult<std::vector<Note>> readNotes(Connection& c, db::NotesTable& table, const std::string& where,
                                      const std::vector<Value>& params, std::vector<std::string>& skipped) {
  auto rows = c.select(db::selectAllSql(table, where), params);
  if (!rows) return fail(rows.error());
  auto read = db::readRows<db::NoteRow>("notes", *rows, [&](const sqlite::Row& r) { return table.map(r); });
  skipped = std::move(read.skipped);
  std::vector<Note> out;
  out.reserve(read.rows.size());
  for (const auto& row : read.rows) out.push_back(NoteLocalDataSource::toEntity(row));
  return out;
}

struct NoteList {
  std::vector<Note> notes;
  std::vector<std::string> skipped;
};

}  // namespace

NoteLocalDataSource::NoteLocalDataSource(std::shared_ptr<db::LocalDriftDatabase> db,
                                         std::shared_ptr<const CurrentUserId> user)
    : db_(std::move(db)), user_(std::move(user)) {}

Note NoteLocalDataSource::toEntity(const db::NoteRow& r) {
  Note n;
  n.id = r.id;
  n.userId = r.userId;
  n.title = r.title;
  n.note = r.content;
  n.createdAt = r.createdAt;
  n.lastModified = r.lastModified;
  n.pinned = r.pinned;
  n.isPublic = r.isPublic;
  n.storySharedAt = r.storySharedAt;
  n.notebookId = r.notebookId;
  n.gardenId = r.gardenId;
  n.gardenPlantId = r.gardenPlantId;
  n.plantId = r.plantId;
  n.animalId = r.animalId;
  n.gardenanimalId = r.gardenanimalId;
  return n;
}

db::NotesCompanion NoteLocalDataSource::toCompanion(const Note& n) {
  db::NotesCompanion c;
  c.id = n.id;
  c.userId = n.userId;
  c.title = n.title;
  c.content = n.note;
  c.createdAt = n.createdAt;
  c.lastModified = n.lastModified;
  c.pinned = n.pinned;
  c.isPublic = n.isPublic;
  c.storySharedAt = n.storySharedAt;
  c.notebookId = n.notebookId;
  c.gardenId = n.gardenId;
  c.gardenPlantId = n.gardenPlantId;
  c.plantId = n.plantId;
  c.animalId = n.animalId;
  c.gardenanimalId = n.gardenanimalId;
  return c;
}

Task<DbResult<void>> NoteLocalDataSource::upsertNote(Note note, bool isSynced, db::InTransaction also) {
  db::NotesCompanion values = toCompanion(note);
  values.isSynced = isSynced;
  values.deletedAt = std::optional<DateTime>();
  auto* db = db_.get();
  auto write = [db, values = std::move(values), also = std::move(also)](Connection& c) -> DbResult<void> {
    if (auto r = db::upsert(c, db->notes(), values); !r) return fail(r.error());
    return also ? also(c) : DbResult<void>();
  };
  co_return co_await db_->connection().transaction(shared_from_this(), std::move(write));
}

Task<DbResult<void>> NoteLocalDataSource::softDelete(std::string id, db::InTransaction also) {
  db::NotesCompanion values;
  values.deletedAt = std::optional<DateTime>(DateTime::now());
  values.isSynced = false;
  auto* db = db_.get();
  auto write = [db, values = std::move(values), id = std::move(id), also = std::move(also)](Connection& c) -> DbResult<void> {
    if (auto r = db::update(c, db->notes(), values, "\"id\" = ?", {id}); !r) return fail(r.error());
    return also ? also(c) : DbResult<void>();
  };
  co_return co_await db_->connection().transaction(shared_from_this(), std::move(write));
}

Task<DbResult<void>> NoteLocalDataSource::hardDelete(std::string id, db::InTransaction also) {
  auto* db = db_.get();
  auto write = [db, id = std::move(id), also = std::move(also)](Connection& c) -> DbResult<void> {
    if (auto r = db::deleteWhere(c, db->notes(), "\"id\" = ?", {id}); !r) return fail(r.error());
    return also ? also(c) : DbResult<void>();
  };
  co_return co_await db_->connection().transaction(shared_from_this(), std::move(write));
}

Task<DbResult<void>> NoteLocalDataSource::takeServerNote(std::string localId, Note stored, db::InTransaction also) {
  db::NotesCompanion values = toCompanion(stored);
  values.isSynced = true;
  values.deletedAt = std::optional<DateTime>();
  auto* db = db_.get();
  auto write = [db, localId = std::move(localId), serverId = stored.id, values = std::move(values),
                also = std::move(also)](Connection& c) -> DbResult<void> {
    if (auto r = db::upsert(c, db->notes(), values); !r) return fail(r.error());
    if (serverId != localId) {
      if (auto r = db::deleteWhere(c, db->notes(), "\"id\" = ?", {localId}); !r) return fail(r.error());
      if (auto r = c.execute("UPDATE \"note_photos\" SET \"note_id\" = ? WHERE \"note_id\" = ?", {serverId, localId}); !r)
        return r;
    }
    return also ? also(c) : DbResult<void>();
  };
  co_return co_await db_->connection().transaction(shared_from_this(), std::move(write));
}

Task<DbResult<DateTime>> NoteLocalDataSource::creationTimeOf(std::string userId, std::string noteId, DateTime wanted) {
  const std::int64_t first = wanted.millisecondsSinceEpoch();
  const bool utc = wanted.isUtc();
  // Times are stored as seconds (a real where they have milliseconds).
  auto millisecondsOf = [](const Value& at) -> std::optional<std::int64_t> {
    if (const auto* real = std::get_if<double>(&at)) return std::llround(*real * 1000.0);
    if (const auto* whole = std::get_if<std::int64_t>(&at)) return *whole * 1000;
    return std::nullopt;
  };
  auto query = [userId = std::move(userId), noteId = std::move(noteId), first,
                millisecondsOf](Connection& c) -> DbResult<std::int64_t> {
    auto own = c.selectOne("SELECT \"created_at\" FROM \"notes\" WHERE \"id\" = ?", {noteId});
    if (!own) return fail(own.error());
    if (*own) {
      if (auto stored = millisecondsOf((*own)->at(0))) return *stored;
    }
    auto rows = c.select("SELECT \"created_at\" FROM \"notes\" WHERE \"user_id\" = ? AND \"id\" <> ? AND "
                         "\"created_at\" BETWEEN ? AND ?",
                         {userId, noteId, static_cast<double>(first) / 1000.0 - 1.0, static_cast<double>(first) / 1000.0 + 60.0});
    if (!rows) return fail(rows.error());
    std::set<std::int64_t> taken;
    for (const auto& row : *rows) {
      if (auto at = millisecondsOf(row.at(0))) taken.insert(*at);
    }
    std::int64_t at = first;
    while (taken.contains(at)) ++at;
    return at;
  };
  auto free = co_await db_->connection().read(shared_from_this(), std::move(query));
  if (!free) co_return fail(free.error());
  co_return DateTime::fromMillisecondsSinceEpoch(*free, utc);
}

Task<DbResult<std::vector<Note>>> NoteLocalDataSource::getNotes(NotesFilter filter) {
  std::string where = std::string("\"deleted_at\" IS NULL AND ") + kVisibleNote;
  std::vector<Value> params = {signedInUser()};
  auto narrow = [&](const char* column, const std::optional<std::string>& value) {
    if (!value) return;
    where += std::string(" AND \"") + column + "\" = ?";
    params.emplace_back(*value);
  };
  narrow("garden_id", filter.gardenId);
  narrow("garden_plant_id", filter.gardenPlantId);
  narrow("plant_id", filter.plantId);
  narrow("gardenanimal_id", filter.gardenanimalId);
  where += " ORDER BY \"pinned\" DESC, \"created_at\" DESC";
  auto* db = db_.get();
  auto query = [db, where = std::move(where), params = std::move(params)](Connection& c) -> DbResult<NoteList> {
    NoteList out;
    auto notes = readNotes(c, db->notes(), where, params, out.skipped);
    if (!notes) return fail(notes.error());
    out.notes = std::move(*notes);
    return out;
  };
  auto read = co_await db_->connection().read(shared_from_this(), std::move(query));
  if (!read) co_return fail(read.error());
  db::logSkippedRows(read->skipped);
  co_return std::move(read->notes);
}

Task<DbResult<void>> NoteLocalDataSource::upsertFromRemote(std::vector<Note> notes) {
  if (notes.empty()) co_return DbResult<void>();
  auto* db = db_.get();
  auto write = [db, notes = std::move(notes)](Connection& c) -> DbResult<void> {
    for (const auto& note : notes) {
      db::NotesCompanion values = toCompanion(note);
      values.isSynced = true;
      if (auto r = db::insert(c, db->notes(), values, db::InsertMode::orReplace); !r) return fail(r.error());
    }
    return {};
  };
  co_return co_await db_->connection().transaction(shared_from_this(), std::move(write));
}

Task<DbResult<std::vector<Note>>> NoteLocalDataSource::getOrphanedTempNotes(std::set<std::string> queuedIds) {
  auto* db = db_.get();
  auto query = [db, user = signedInUser()](Connection& c) -> DbResult<NoteList> {
    NoteList out;
    auto notes = readNotes(c, db->notes(),
                           "\"is_synced\" = 0 AND \"deleted_at\" IS NULL AND \"id\" LIKE '%-%' AND \"user_id\" = ?",
                           {user}, out.skipped);
    if (!notes) return fail(notes.error());
    out.notes = std::move(*notes);
    return out;
  };
  auto read = co_await db_->connection().read(shared_from_this(), std::move(query));
  if (!read) co_return fail(read.error());
  db::logSkippedRows(read->skipped);
  std::vector<Note> orphans;
  for (auto& note : read->notes)
    if (!queuedIds.contains(note.id)) orphans.push_back(std::move(note));
  co_return orphans;
}

Task<DbResult<int>> NoteLocalDataSource::relinkGardenPlant(std::int64_t oldId, std::int64_t newId) {
  auto write = [oldId, newId](Connection& c) -> DbResult<int> {
    if (auto r = c.execute("UPDATE \"notes\" SET \"garden_plant_id\" = ? WHERE \"garden_plant_id\" = ?",
                           {std::to_string(newId), std::to_string(oldId)});
        !r) {
      return fail(r.error());
    }
    return c.changes();
  };
  co_return co_await db_->connection().write(shared_from_this(), std::move(write));
}

Task<DbResult<bool>> NoteLocalDataSource::gardenPlantExistsLocally(std::int64_t gardenPlantId) {
  auto query = [gardenPlantId](Connection& c) -> DbResult<bool> {
    auto row = c.selectOne("SELECT 1 FROM \"garden_plants\" WHERE \"id\" = ? LIMIT 1", {gardenPlantId});
    if (!row) return fail(row.error());
    return row->has_value();
  };
  co_return co_await db_->connection().read(shared_from_this(), std::move(query));
}

Task<DbResult<std::optional<std::string>>> NoteLocalDataSource::currentGardenPlantId(std::string noteId) {
  auto query = [noteId = std::move(noteId), user = signedInUser()](Connection& c) -> DbResult<std::optional<std::string>> {
    auto row = c.selectOne(std::string("SELECT \"garden_plant_id\" FROM \"notes\" WHERE \"id\" = ? AND ") + kVisibleNote,
                           {noteId, user});
    if (!row) return fail(row.error());
    if (!*row) return std::optional<std::string>();
    auto link = (*row)->get<std::optional<std::string>>(std::size_t{0});
    if (!link) return fail(link.error());
    return *link;
  };
  co_return co_await db_->connection().read(shared_from_this(), std::move(query));
}

}  // namespace grv
