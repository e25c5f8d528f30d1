#include "app/4_infrastructure/datasources/note_photo_local_data_source.h"

#include "app/4_infrastructure/daos/joined_rows.h"
#include "app/4_infrastructure/daos/readable_rows.h"
#include "app/4_infrastructure/daos/table_statements.h"

namespace grv {

using db::DbResult;
using sqlite::Connection;
using sqlite::Value;

namespace {

// The photos a user may read: their own and those of public notes.
constexpr char kVisiblePhoto[] =
    "(\"note_photos\".\"user_id\" = ? OR EXISTS (SELECT 1 FROM \"notes\" AS \"visible_note\" WHERE "
    "\"visible_note\".\"id\" = \"note_photos\".\"note_id\" AND \"visible_note\".\"is_public\" = 1))";

// "?, ?, ?" for n values.
std::string placeholders(std::size_t n) {
  std::string out;
  for (std::size_t i = 0; i < n; ++i) out += i ? ", ?" : "?";
  return out;
}

template <class T>
void appendValues(std::vector<Value>& params, const std::vector<T>& values) {
  for (const auto& v : values) params.emplace_back(v);
}

template <class R>
struct PhotoList {
  std::vector<R> rows;
  std::vector<std::string> skipped;
};

// The photo rows of a select over note_photos joined with notes (columns prefixed by table).
DbResult<PhotoList<db::NotePhotoRow>> readJoinedPhotos(Connection& c, db::LocalDriftDatabase& db,
                                                       const std::string& sql, const std::vector<Value>& params) {
  auto rows = c.select(sql, params);
  if (!rows) return fail(rows.error());
  auto read = db::readRows<db::NotePhotoRow>(
      "note_photos", *rows, [&](const sqlite::Row& r) { return db.notePhotos().map(r, "note_photos"); },
      "note_photos.id");
  return PhotoList<db::NotePhotoRow>{std::move(read.rows), std::move(read.skipped)};
}

}  // namespace

NotePhotoLocalDataSource::NotePhotoLocalDataSource(std::shared_ptr<db::LocalDriftDatabase> db,
                                                   std::shared_ptr<const CurrentUserId> user)
    : db_(std::move(db)), user_(std::move(user)) {}

NotePhoto NotePhotoLocalDataSource::toEntity(const db::NotePhotoRow& r) {
  NotePhoto p;
  p.id = r.id;
  p.noteId = r.noteId;
  p.photoPath = r.remotePath ? *r.remotePath : r.localPath.value_or("");
  p.subtitle = r.subtitle;
  p.uploadTime = r.uploadTime;
  p.userId = r.userId;
  p.kind = NotePhotoKindX::fromString(r.kind);
  p.sizeBytes = r.sizeBytes;
  return p;
}

db::NotePhotosCompanion NotePhotoLocalDataSource::toCompanion(const NotePhoto& p) {
  db::NotePhotosCompanion c;
  c.id = p.id;
  c.noteId = p.noteId;
  c.userId = p.userId;
  c.subtitle = p.subtitle;
  c.uploadTime = p.uploadTime;
  c.sizeBytes = p.sizeBytes;
  c.kind = std::string(toName(p.kind));
  return c;
}

Task<DbResult<void>> NotePhotoLocalDataSource::upsertPhoto(NotePhoto photo, bool isSynced,
                                                           std::optional<std::string> localPath,
                                                           std::optional<std::string> remotePath,
                                                           db::InTransaction also) {
  db::NotePhotosCompanion values = toCompanion(photo);
  values.localPath = std::move(localPath);
  values.remotePath = std::optional<std::string>(remotePath ? std::move(*remotePath) : photo.photoPath);
  values.isSynced = isSynced;
  values.deletedAt = std::optional<DateTime>();
  auto* db = db_.get();
  auto write = [db, values = std::move(values), also = std::move(also)](Connection& c) -> DbResult<void> {
    if (auto r = db::upsert(c, db->notePhotos(), values); !r) return fail(r.error());
    return also ? also(c) : DbResult<void>();
  };
  co_return co_await db_->connection().transaction(shared_from_this(), std::move(write));
}

Task<DbResult<void>> NotePhotoLocalDataSource::updateRow(std::string id, db::NotePhotosCompanion values,
                                                        db::InTransaction also) {
  auto* db = db_.get();
  auto write = [db, id = std::move(id), values = std::move(values), also = std::move(also)](Connection& c) -> DbResult<void> {
    if (auto r = db::update(c, db->notePhotos(), values, "\"id\" = ?", {id}); !r) return fail(r.error());
    return also ? also(c) : DbResult<void>();
  };
  co_return co_await db_->connection().transaction(shared_from_this(), std::move(write));
}

Task<DbResult<void>> NotePhotoLocalDataSource::markSynced(std::string id, std::string remotePath,
                                                          std::optional<std::int64_t> sizeBytes, db::InTransaction also) {
  db::NotePhotosCompanion values;
  values.remotePath = std::optional<std::string>(std::move(remotePath));
  values.isSynced = true;
  if (sizeBytes) values.sizeBytes = sizeBytes;
  co_return co_await updateRow(std::move(id), std::move(values), std::move(also));
}

Task<DbResult<void>> NotePhotoLocalDataSource::setLocalPath(std::string id, std::string localPath) {
  db::NotePhotosCompanion values;
  values.localPath = std::optional<std::string>(std::move(localPath));
  co_return co_await updateRow(std::move(id), std::move(values));
}

Task<DbResult<void>> NotePhotoLocalDataSource::relinkNote(std::string oldNoteId, std::string newNoteId) {
  auto write = [oldNoteId = std::move(oldNoteId), newNoteId = std::move(newNoteId)](Connection& c) -> DbResult<void> {
    if (auto r = c.execute("UPDATE \"note_photos\" SET \"note_id\" = ? WHERE \"note_id\" = ?", {newNoteId, oldNoteId}); !r)
      return fail(r.error());
    return {};
  };
  co_return co_await db_->connection().write(shared_from_this(), std::move(write));
}

Task<DbResult<void>> NotePhotoLocalDataSource::clearLocalPath(std::string id) {
  db::NotePhotosCompanion values;
  values.localPath = std::optional<std::string>();
  co_return co_await updateRow(std::move(id), std::move(values));
}

Task<DbResult<void>> NotePhotoLocalDataSource::clearRemote(std::string id) {
  db::NotePhotosCompanion values;
  values.remotePath = std::optional<std::string>();
  values.isSynced = false;
  values.sizeBytes = std::optional<std::int64_t>();
  co_return co_await updateRow(std::move(id), std::move(values));
}

Task<DbResult<void>> NotePhotoLocalDataSource::clearAllLocalPaths() {
  auto write = [](Connection& c) { return c.execute("UPDATE \"note_photos\" SET \"local_path\" = NULL"); };
  co_return co_await db_->connection().write(shared_from_this(), std::move(write));
}

Task<DbResult<void>> NotePhotoLocalDataSource::hardDelete(std::string id) {
  auto* db = db_.get();
  auto write = [db, id = std::move(id)](Connection& c) -> DbResult<void> {
    if (auto r = db::deleteWhere(c, db->notePhotos(), "\"id\" = ?", {id}); !r) return fail(r.error());
    return {};
  };
  co_return co_await db_->connection().write(shared_from_this(), std::move(write));
}

Task<DbResult<std::map<std::string, std::vector<NotePhoto>>>> NotePhotoLocalDataSource::getPhotosForNotes(
    std::vector<std::string> noteIds) {
  using ByNote = std::map<std::string, std::vector<NotePhoto>>;
  if (noteIds.empty()) co_return ByNote();
  std::vector<Value> params;
  appendValues(params, noteIds);
  params.emplace_back(signedInUser());
  auto* db = db_.get();
  const std::string sql = "SELECT " + db::prefixedColumns(db->notePhotos()) +
                          " FROM \"note_photos\" WHERE \"note_photos\".\"note_id\" IN (" +
                          placeholders(noteIds.size()) + ") AND \"note_photos\".\"deleted_at\" IS NULL AND " +
                          kVisiblePhoto;
  auto query = [db, sql, params = std::move(params)](Connection& c) { return readJoinedPhotos(c, *db, sql, params); };
  auto read = co_await db_->connection().read(shared_from_this(), std::move(query));
  if (!read) co_return fail(read.error());
  db::logSkippedRows(read->skipped);
  ByNote out;
  for (const auto& row : read->rows) out[row.noteId].push_back(toEntity(row));
  co_return out;
}

Task<DbResult<int>> NotePhotoLocalDataSource::pruneDeletedRemote(std::vector<std::string> noteIds,
                                                                 std::set<std::string> remotePaths) {
  if (noteIds.empty()) co_return 0;
  std::string where = "\"note_id\" IN (" + placeholders(noteIds.size()) + ") AND \"is_synced\" = 1";
  std::vector<Value> params;
  appendValues(params, noteIds);
  if (!remotePaths.empty()) {
    where += " AND (\"remote_path\" IS NULL OR \"remote_path\" NOT IN (" + placeholders(remotePaths.size()) + "))";
    for (const auto& p : remotePaths) params.emplace_back(p);
  }
  auto* db = db_.get();
  auto write = [db, where = std::move(where), params = std::move(params)](Connection& c) {
    return db::deleteWhere(c, db->notePhotos(), where, params);
  };
  co_return co_await db_->connection().write(shared_from_this(), std::move(write));
}

Task<DbResult<void>> NotePhotoLocalDataSource::upsertFromRemote(std::vector<NotePhoto> photos) {
  if (photos.empty()) co_return DbResult<void>();
  auto* db = db_.get();
  auto write = [db, photos = std::move(photos)](Connection& c) -> DbResult<void> {
    auto& table = db->notePhotos();
    for (const auto& photo : photos) {
      auto existing = db::selectRows(c, table, "\"id\" = ?", {photo.id});
      if (!existing) return fail(existing.error());
      auto duplicates = db::selectRows(c, table, "\"remote_path\" = ? AND \"id\" <> ?", {photo.photoPath, photo.id});
      if (!duplicates) return fail(duplicates.error());
      std::optional<std::string> carried;
      for (const auto& d : *duplicates) {
        if (d.localPath) {
          carried = d.localPath;
          break;
        }
      }
      for (const auto& d : *duplicates)
        if (auto r = db::deleteWhere(c, table, "\"id\" = ?", {d.id}); !r) return fail(r.error());
      db::NotePhotosCompanion values = toCompanion(photo);
      values.remotePath = std::optional<std::string>(photo.photoPath);
      const bool keepsOwn = !existing->empty() && existing->front().localPath;
      values.localPath = keepsOwn ? existing->front().localPath : carried;
      values.isSynced = true;
      if (auto r = db::upsert(c, table, values); !r) return fail(r.error());
    }
    return {};
  };
  co_return co_await db_->connection().transaction(shared_from_this(), std::move(write));
}

Task<DbResult<std::optional<std::string>>> NotePhotoLocalDataSource::localPathForRemote(std::string remotePath) {
  auto query = [remotePath = std::move(remotePath), user = signedInUser()](Connection& c)
      -> DbResult<std::optional<std::string>> {
    auto row = c.selectOne(std::string("SELECT \"local_path\" FROM \"note_photos\" WHERE \"remote_path\" = ? AND "
                                       "\"local_path\" IS NOT NULL AND ") +
                               kVisiblePhoto + " LIMIT 1",
                           {remotePath, user});
    if (!row) return fail(row.error());
    if (!*row) return std::optional<std::string>();
    auto path = (*row)->get<std::string>(std::size_t{0});
    if (!path) return fail(path.error());
    return std::optional<std::string>(std::move(*path));
  };
  co_return co_await db_->connection().read(shared_from_this(), std::move(query));
}

Task<DbResult<std::optional<db::NotePhotoRow>>> NotePhotoLocalDataSource::getPhotoRow(std::string id) {
  auto* db = db_.get();
  auto query = [db, id = std::move(id), user = signedInUser()](Connection& c) -> DbResult<std::optional<db::NotePhotoRow>> {
    auto rows = db::selectRows(c, db->notePhotos(), std::string("\"id\" = ? AND ") + kVisiblePhoto, {id, user});
    if (!rows) return fail(rows.error());
    if (rows->empty()) return std::optional<db::NotePhotoRow>();
    return std::optional<db::NotePhotoRow>(std::move(rows->front()));
  };
  co_return co_await db_->connection().read(shared_from_this(), std::move(query));
}

Task<DbResult<std::vector<NotePhotoExportRow>>> NotePhotoLocalDataSource::photosForGarden(
    std::int64_t gardenId, std::vector<std::int64_t> gardenPlantIds) {
  std::string where = "(\"notes\".\"garden_id\" = ?";
  std::vector<Value> params = {std::to_string(gardenId)};
  if (!gardenPlantIds.empty()) {
    where += " OR \"notes\".\"garden_plant_id\" IN (" + placeholders(gardenPlantIds.size()) + ")";
    for (auto id : gardenPlantIds) params.emplace_back(std::to_string(id));
  }
  where += ") AND \"notes\".\"deleted_at\" IS NULL AND \"note_photos\".\"deleted_at\" IS NULL AND ";
  where += kVisiblePhoto;
  params.emplace_back(signedInUser());
  auto* db = db_.get();
  const std::string sql = "SELECT " + db::prefixedColumns(db->notePhotos()) +
                          ", \"notes\".\"title\" AS \"note_title\", \"notes\".\"created_at\" AS \"note_created_at\", "
                          "\"notes\".\"garden_plant_id\" AS \"note_garden_plant_id\" FROM \"note_photos\" INNER JOIN "
                          "\"notes\" ON \"notes\".\"id\" = \"note_photos\".\"note_id\" WHERE " +
                          where + " ORDER BY \"note_photos\".\"upload_time\" DESC";
  auto query = [db, sql, params = std::move(params)](Connection& c) -> DbResult<PhotoList<NotePhotoExportRow>> {
    auto rows = c.select(sql, params);
    if (!rows) return fail(rows.error());
    auto read = db::readRows<NotePhotoExportRow>(
        "note_photos", *rows,
        [&](const sqlite::Row& r) -> DbResult<NotePhotoExportRow> {
          auto photo = db->notePhotos().map(r, "note_photos");
          if (!photo) return fail(photo.error());
          auto title = r.get<std::optional<std::string>>("note_title");
          if (!title) return fail(title.error());
          const Value* created = r.find("note_created_at");
          if (!created) return fail(db::DbError::of(db::DbError::Kind::misuse, "no note_created_at"));
          auto createdAt = db::values::decodeDateTime(*created);
          if (!createdAt) return fail(createdAt.error());
          auto link = r.get<std::optional<std::string>>("note_garden_plant_id");
          if (!link) return fail(link.error());
          return NotePhotoExportRow{std::move(*photo), std::move(*title), *createdAt, std::move(*link)};
        },
        "note_photos.id");
    return PhotoList<NotePhotoExportRow>{std::move(read.rows), std::move(read.skipped)};
  };
  auto read = co_await db_->connection().read(shared_from_this(), std::move(query));
  if (!read) co_return fail(read.error());
  db::logSkippedRows(read->skipped);
  co_return std::move(read->rows);
}

Task<DbResult<std::vector<db::NotePhotoRow>>> NotePhotoLocalDataSource::rowsNeedingCacheForGarden(std::int64_t gardenId) {
  auto* db = db_.get();
  const std::string sql = "SELECT " + db::prefixedColumns(db->notePhotos()) +
                          " FROM \"note_photos\" INNER JOIN \"notes\" ON \"notes\".\"id\" = \"note_photos\".\"note_id\" "
                          "WHERE \"notes\".\"garden_id\" = ? AND \"note_photos\".\"local_path\" IS NULL AND "
                          "\"note_photos\".\"remote_path\" IS NOT NULL AND \"note_photos\".\"deleted_at\" IS NULL AND " +
                          std::string(kVisiblePhoto);
  std::vector<Value> params = {std::to_string(gardenId), signedInUser()};
  auto query = [db, sql, params = std::move(params)](Connection& c) { return readJoinedPhotos(c, *db, sql, params); };
  auto read = co_await db_->connection().read(shared_from_this(), std::move(query));
  if (!read) co_return fail(read.error());
  db::logSkippedRows(read->skipped);
  co_return std::move(read->rows);
}

}  // namespace grv
