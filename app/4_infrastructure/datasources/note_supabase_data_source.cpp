#include "app/4_infrastructure/datasources/note_supabase_data_source.h"

#include <QFile>
#include <cctype>

#include "app/3_domain/core/failures/data_exceptions.h"
#include "app/3_domain/core/map_reader.h"
#include "app/4_infrastructure/daos/local_drift_database.h"
#include "platform/async/background_executor.h"
#include "platform/backend/backend_client.h"
#include "platform/json/json.h"
#include "platform/log/logger.h"
#include "platform/prefs/preferences.h"

namespace grv {

namespace {

// The text of a failure as the messages carry it.
std::string noteRemoteErrorText(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "unknown error";
  }
}

// The id as the backend's integer; a text that is no whole number fails.
std::int64_t noteRemoteInteger(const std::string& id, const char* what) {
  if (auto whole = noteIdAsInteger(id)) return *whole;
  throw std::invalid_argument(std::string("FormatException: ") + what + " is not an integer: " + id);
}

Json noteFilterJson(const NotesFilter& f) {
  Json m = Json::object();
  m["garden_id"] = orNull(f.gardenId);
  m["plant_id"] = orNull(f.plantId);
  m["gardenPlant_id"] = orNull(f.gardenPlantId);
  m["gardenanimal_id"] = orNull(f.gardenanimalId);
  m["plant_comments"] = f.plantComments;
  return m;
}

NotesFilter noteFilterFromJson(const Json& m) {
  NotesFilter f;
  f.gardenId = readString(m, "garden_id");
  f.plantId = readString(m, "plant_id");
  f.gardenPlantId = readString(m, "gardenPlant_id");
  f.gardenanimalId = readString(m, "gardenanimal_id");
  f.plantComments = readBool(m, "plant_comments").value_or(false);
  return f;
}

bool noteSameId(const std::optional<std::string>& a, const std::optional<std::string>& b) {
  if (!a || !b) return a == b;
  const auto ia = noteIdAsInteger(a);
  const auto ib = noteIdAsInteger(b);
  return ia && ib ? *ia == *ib : *a == *b;
}

// Whether the answer to `cached` holds every note that `wanted` asks for.
bool noteCacheCovers(const NotesFilter& cached, const NotesFilter& wanted) {
  auto covers = [](const std::optional<std::string>& c, const std::optional<std::string>& w) {
    return !c || noteSameId(c, w);
  };
  if (wanted.plantComments && !cached.plantComments) return false;
  return covers(cached.gardenId, wanted.gardenId) && covers(cached.plantId, wanted.plantId) &&
         covers(cached.gardenPlantId, wanted.gardenPlantId) && covers(cached.gardenanimalId, wanted.gardenanimalId);
}

// Whether a note belongs in the answer to the filter for this user.
bool noteMatches(const NoteModel& n, const NotesFilter& f, const std::string& user) {
  if (f.plantComments) return noteSameId(n.plantId, f.plantId) && (n.isPublic || n.userId == user);
  auto narrows = [](const std::optional<std::string>& want, const std::optional<std::string>& have) {
    return !want || noteSameId(want, have);
  };
  return n.userId == user && narrows(f.gardenId, n.gardenId) && narrows(f.plantId, n.plantId) &&
         narrows(f.gardenPlantId, n.gardenPlantId) && narrows(f.gardenanimalId, n.gardenanimalId);
}

std::string notePhotoContentType(const std::string& extension) {
  if (extension == "jpg" || extension == "jpeg") return "image/jpeg";
  if (extension == "png") return "image/png";
  if (extension == "webp") return "image/webp";
  if (extension == "heic") return "image/heic";
  return "application/octet-stream";
}

}  // namespace

NoteSupabaseDataSource::NoteSupabaseDataSource(std::shared_ptr<BackendClient> backend,
                                               std::shared_ptr<const ConnectivityStatus> connectivity,
                                               std::shared_ptr<const CurrentUserId> user,
                                               std::shared_ptr<Preferences> preferences)
    : backend_(std::move(backend)), connectivity_(std::move(connectivity)), user_(std::move(user)),
      preferences_(std::move(preferences)) {}

std::string NoteSupabaseDataSource::sessionUserId() const {
  const auto user = backend_->auth().currentUser();
  return user ? user->id : std::string();
}

std::string NoteSupabaseDataSource::photoExtension(std::string_view localFilePath) {
  const auto slash = localFilePath.find_last_of("/\\");
  const std::string_view name = slash == std::string_view::npos ? localFilePath : localFilePath.substr(slash + 1);
  const auto dot = name.rfind('.');
  std::string extension;
  if (dot != std::string_view::npos)
    for (char c : name.substr(dot + 1))
      if (std::isalnum(static_cast<unsigned char>(c))) extension += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return extension.empty() ? "jpg" : extension;
}

ParseResult<NoteModel> NoteSupabaseDataSource::decodeRow(const Json& row) {
  if (!row.is_object()) return fail(ParseFailure::notAMap(row));
  std::optional<NoteTaskModel> task;
  if (const Json* tasks = field(row, "noteTasks")) {
    if (!tasks->is_array()) return fail(ParseFailure{"noteTasks", "list", kindName(*tasks)});
    if (!tasks->empty()) {
      auto read = NoteTaskModel::fromJson(tasks->front());
      if (!read) return fail(read.error());
      task = std::move(*read);
    }
  }
  std::vector<NotePhotoModel> photos;
  if (const Json* list = field(row, "notesPhotos")) {
    if (!list->is_array()) return fail(ParseFailure{"notesPhotos", "list", kindName(*list)});
    for (const auto& element : *list) {
      auto read = NotePhotoModel::fromJson(element);
      if (!read) return fail(read.error());
      photos.push_back(std::move(*read));
    }
  }
  std::string nickname = "unknown";
  if (const Json* users = field(row, "users"); users && users->is_object())
    if (const Json* name = field(*users, "nickname"); name && name->is_string()) nickname = name->get<std::string>();
  return NoteModel::fromJson(row, std::move(task), std::move(photos), std::move(nickname));
}

std::vector<NoteModel> NoteSupabaseDataSource::decodeRows(const Json& rows) const {
  std::vector<NoteModel> out;
  if (!rows.is_array()) throw std::runtime_error("the notes answer is no list but " + kindName(rows));
  for (const auto& row : rows) {
    auto read = decodeRow(row);
    if (!read) {
      logger().warning("RemoteDS: skipping an unreadable note row (id " + readString(row, "id").value_or("none") + ")",
                       read.error().message());
      continue;
    }
    out.push_back(std::move(*read));
  }
  return out;
}

std::optional<std::vector<NoteModel>> NoteSupabaseDataSource::cachedNotes(const NotesFilter& filter) const {
  if (!preferences_) return std::nullopt;
  const auto cache = preferences_->getJson(kCacheKey);
  const std::string user = user_ ? user_->currentUserId() : std::string();
  // An older form (a bare list) does not say whose it is: it counts as none.
  if (!cache || !cache->is_object() || user.empty() || readString(*cache, "user_id").value_or("") != user)
    return std::nullopt;
  const Json* cachedFilter = field(*cache, "filter");
  if (!cachedFilter || !noteCacheCovers(noteFilterFromJson(*cachedFilter), filter)) return std::nullopt;
  const Json* rows = field(*cache, "rows");
  if (!rows || !rows->is_array()) return std::nullopt;
  std::vector<NoteModel> notes;
  for (const auto& row : *rows) {
    auto read = decodeRow(row);
    if (!read) {
      logger().warning("RemoteDS: skipping an unreadable cached note row (id " +
                           readString(row, "id").value_or("none") + ")",
                       read.error().message());
      continue;
    }
    if (noteMatches(*read, filter, user)) notes.push_back(std::move(*read));
  }
  if (notes.empty()) return std::nullopt;
  return notes;
}

void NoteSupabaseDataSource::storeCache(const Json& rows, const NotesFilter& filter) const {
  if (!preferences_) return;
  Json cache = Json::object();
  cache["user_id"] = user_ ? user_->currentUserId() : std::string();
  cache["filter"] = noteFilterJson(filter);
  cache["rows"] = rows;
  if (auto stored = preferences_->setJson(kCacheKey, std::move(cache)); !stored)
    logger().warning("RemoteDS: the notes cache could not be stored");
}

Task<std::vector<NoteModel>> NoteSupabaseDataSource::getNotes(NotesFilter filter) {
  auto self = shared_from_this();
  if (connectivity_ && !connectivity_->hasInternetAccess()) {
    auto cached = cachedNotes(filter);
    if (!cached) throw ServerException("No internet connection and no cached notes available");
    co_return std::move(*cached);
  }
  std::exception_ptr error;
  try {
    const std::string userId = sessionUserId();
    if (userId.empty()) throw std::runtime_error("User not authenticated");
    TableQuery q = backend_->from("notes");
    q.select("*, users!user_id(nickname), noteTasks (*), notesPhotos (*)");
    if (filter.plantComments) {
      if (!filter.plantId) throw std::invalid_argument("plantId must be provided for plant comments");
      q.eq("plant_id", noteRemoteInteger(*filter.plantId, "plant_id"));
      Filter ownPrivate = Filter::allOf(
          {Filter::where("is_public", FilterOp::eq, false), Filter::where("user_id", FilterOp::eq, userId)});
      q.filter(Filter::anyOf({Filter::where("is_public", FilterOp::eq, true), std::move(ownPrivate)}));
    } else {
      if (filter.gardenId) q.eq("garden_id", noteRemoteInteger(*filter.gardenId, "garden_id"));
      if (filter.plantId) q.eq("plant_id", noteRemoteInteger(*filter.plantId, "plant_id"));
      if (filter.gardenPlantId) q.eq("gardenPlant_id", noteRemoteInteger(*filter.gardenPlantId, "gardenPlant_id"));
      if (filter.gardenanimalId)
        q.eq("gardenanimal_id", noteRemoteInteger(*filter.gardenanimalId, "gardenanimal_id"));
      q.eq("user_id", userId);
    }
    q.order("pinned", false).order("created_at", false);
    const Json rows = co_await q.execute();
    std::vector<NoteModel> notes = decodeRows(rows);
    storeCache(rows, filter);
    co_return notes;
  } catch (...) {
    error = std::current_exception();
  }
  if (auto cached = cachedNotes(filter)) co_return std::move(*cached);
  throw ServerException("Failed to load notes and no cache available: " + noteRemoteErrorText(error));
}

Task<NoteModel> NoteSupabaseDataSource::addNote(NoteModel model) {
  auto self = shared_from_this();
  std::exception_ptr error;
  try {
    const std::string userId = user_ ? user_->currentUserId() : std::string();
    if (userId.empty()) throw std::runtime_error("User not authenticated");
    Json row = model.toJson();
    row["user_id"] = userId;
    if (model.createdAt.microsecondsSinceEpoch() != 0) row["created_at"] = db::DbTime::iso(model.createdAt);
    TableQuery insert = backend_->from("notes");
    insert.insert(std::move(row)).select();
    const Json stored = co_await insert.single();
    std::optional<NoteTaskModel> task;
    if (model.task) {
      Json taskRow = model.task->toDb();
      taskRow["note_id"] = stored["id"];
      TableQuery insertTask = backend_->from("noteTasks");
      insertTask.insert(std::move(taskRow)).select();
      const Json storedTask = co_await insertTask.single();
      auto readTask = NoteTaskModel::fromJson(storedTask);
      if (!readTask) throw std::runtime_error("unreadable task row: " + readTask.error().message());
      task = std::move(*readTask);
    }
    auto read = NoteModel::fromJson(stored, std::move(task));
    if (!read) throw std::runtime_error("unreadable note row: " + read.error().message());
    co_return std::move(*read);
  } catch (...) {
    error = std::current_exception();
  }
  throw ServerException("Failed to add note: " + noteRemoteErrorText(error));
}

Task<std::optional<NoteModel>> NoteSupabaseDataSource::findNoteMadeAt(DateTime createdAt) {
  auto self = shared_from_this();
  std::exception_ptr error;
  try {
    const std::string userId = user_ ? user_->currentUserId() : std::string();
    if (userId.empty()) throw std::runtime_error("User not authenticated");
    const std::int64_t wanted = createdAt.millisecondsSinceEpoch();
    const DateTime from = DateTime::fromMillisecondsSinceEpoch(wanted - 1000, true);
    const DateTime to = DateTime::fromMillisecondsSinceEpoch(wanted + 1000, true);
    TableQuery find = backend_->from("notes");
    find.select("*, noteTasks (*)")
        .eq("user_id", userId)
        .gte("created_at", db::DbTime::iso(from))
        .lte("created_at", db::DbTime::iso(to));
    const Json rows = co_await find.execute();
    for (const Json& row : rows) {
      const Json* created = field(row, "created_at");
      if (!created || !created->is_string()) continue;
      auto at = DateTime::parse(created->get_ref<const std::string&>());
      if (!at || at->millisecondsSinceEpoch() != wanted) continue;
      std::optional<NoteTaskModel> task;
      if (const Json* tasks = field(row, "noteTasks"); tasks && tasks->is_array() && !tasks->empty()) {
        auto readTask = NoteTaskModel::fromJson(tasks->front());
        if (!readTask) throw std::runtime_error("unreadable task row: " + readTask.error().message());
        task = std::move(*readTask);
      }
      auto read = NoteModel::fromJson(row, std::move(task));
      if (!read) throw std::runtime_error("unreadable note row: " + read.error().message());
      co_return std::optional<NoteModel>(std::move(*read));
    }
    co_return std::nullopt;
  } catch (...) {
    error = std::current_exception();
  }
  throw ServerException("Failed to find note: " + noteRemoteErrorText(error));
}

std::string NoteSupabaseDataSource::photoObjectPath(const std::string& userId, const std::string& noteId,
                                                    const DateTime& uploadTime, std::string_view localFilePath) {
  return userId + "/" + noteId + "/" + std::to_string(uploadTime.millisecondsSinceEpoch()) + "." +
         photoExtension(localFilePath);
}

Task<NoteModel> NoteSupabaseDataSource::updateNote(NoteModel model) {
  auto self = shared_from_this();
  std::exception_ptr error;
  try {
    const std::int64_t id = noteRemoteInteger(model.id, "note id");
    Json row = model.toJson();
    row["last_modified"] = db::DbTime::nowIso();
    TableQuery update = backend_->from("notes");
    update.update(std::move(row)).eq("id", id).select("*, noteTasks (*), notesPhotos (*)");
    const Json stored = co_await update.single();
    const Json* tasks = field(stored, "noteTasks");
    const bool backendHasTask = tasks && tasks->is_array() && !tasks->empty();
    std::optional<NoteTaskModel> task;
    if (!model.task && backendHasTask) {
      TableQuery removeTasks = backend_->from("noteTasks");
      removeTasks.remove().eq("note_id", id);
      (void)co_await removeTasks.execute();
    } else if (model.task) {
      Json taskRow = model.task->toDb();
      TableQuery write = backend_->from("noteTasks");
      if (backendHasTask) {
        write.update(std::move(taskRow)).eq("id", tasks->front()["id"]).select();
      } else {
        taskRow["note_id"] = stored["id"];
        write.insert(std::move(taskRow)).select();
      }
      const Json storedTask = co_await write.single();
      auto readTask = NoteTaskModel::fromJson(storedTask);
      if (!readTask) throw std::runtime_error("unreadable task row: " + readTask.error().message());
      task = std::move(*readTask);
    }
    std::vector<NotePhotoModel> photos;
    if (const Json* list = field(stored, "notesPhotos"); list && list->is_array())
      for (const auto& element : *list) {
        auto photo = NotePhotoModel::fromJson(element);
        if (!photo) throw std::runtime_error("unreadable photo row: " + photo.error().message());
        photos.push_back(std::move(*photo));
      }
    auto read = NoteModel::fromJson(stored, std::move(task), std::move(photos));
    if (!read) throw std::runtime_error("unreadable note row: " + read.error().message());
    co_return std::move(*read);
  } catch (...) {
    error = std::current_exception();
  }
  throw ServerException("Failed to update note: " + noteRemoteErrorText(error));
}

Task<void> NoteSupabaseDataSource::deleteNote(std::string noteId) {
  auto self = shared_from_this();
  std::exception_ptr error;
  try {
    const std::int64_t id = noteRemoteInteger(noteId, "note id");
    TableQuery photos = backend_->from("notesPhotos");
    photos.select("id, photo_path").eq("note_id", id);
    const Json rows = co_await photos.execute();
    for (const auto& photo : rows) {
      const std::string path = readString(photo, "photo_path").value_or("");
      if (!path.empty()) co_await removeStorageFileIfUnshared(path);
      TableQuery removePhoto = backend_->from("notesPhotos");
      removePhoto.remove().eq("id", photo["id"]);
      (void)co_await removePhoto.execute();
    }
    for (const char* table : {"noteTasks", "notePermissions"}) {
      TableQuery removeRows = backend_->from(table);
      removeRows.remove().eq("note_id", id);
      (void)co_await removeRows.execute();
    }
    TableQuery removeNote = backend_->from("notes");
    removeNote.remove().eq("id", id);
    (void)co_await removeNote.execute();
    co_return;
  } catch (...) {
    error = std::current_exception();
  }
  throw ServerException("Failed to delete note: " + noteRemoteErrorText(error));
}

Task<NoteTaskModel> NoteSupabaseDataSource::addOrUpdateNoteTask(NoteTaskModel task) {
  auto self = shared_from_this();
  std::exception_ptr error;
  try {
    TableQuery upsert = backend_->from("noteTasks");
    upsert.upsert(task.toJson(), "id").select();
    const Json stored = co_await upsert.single();
    auto read = NoteTaskModel::fromJson(stored);
    if (!read) throw std::runtime_error("unreadable task row: " + read.error().message());
    co_return std::move(*read);
  } catch (...) {
    error = std::current_exception();
  }
  throw ServerException("Failed to save task details: " + noteRemoteErrorText(error));
}

Task<NotePhotoModel> NoteSupabaseDataSource::addNotePhoto(std::string noteId, std::string localFilePath,
                                                          std::string userId, std::optional<std::string> subtitle,
                                                          std::optional<std::string> recommendedFilePath,
                                                          NotePhotoKind kind) {
  auto self = shared_from_this();
  std::exception_ptr error;
  try {
    const std::string extension = photoExtension(localFilePath);
    const std::string objectPath =
        recommendedFilePath ? *recommendedFilePath : photoObjectPath(userId, noteId, DateTime::now(), localFilePath);
    BackgroundExecutor pool;
    auto readFile = [path = localFilePath]() -> QByteArray {
      QFile file(QString::fromStdString(path));
      if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("PathNotFoundException: Cannot open file, path = '" + path + "'");
      return file.readAll();
    };
    Task<QByteArray> reading = pool.run(std::move(readFile));  // named: g++ 12 and co_await
    QByteArray bytes = co_await std::move(reading);
    const std::int64_t size = bytes.size();
    UploadOptions options;
    options.cacheControl = "3600";
    options.upsert = true;
    options.contentType = notePhotoContentType(extension);
    (void)co_await backend_->storage(kBucket).upload(objectPath, std::move(bytes), std::move(options));
    Json row = Json::object();
    row["note_id"] = noteRemoteInteger(noteId, "note id");
    row["user_id"] = userId;
    row["photo_path"] = objectPath;
    row["subtitle"] = orNull(subtitle);
    row["kind"] = std::string(toName(kind));
    row["size_bytes"] = size;
    TableQuery upsert = backend_->from("notesPhotos");
    upsert.upsert(std::move(row), "note_id,photo_path").select();
    const Json stored = co_await upsert.single();
    auto read = NotePhotoModel::fromJson(stored);
    if (!read) throw std::runtime_error("unreadable photo row: " + read.error().message());
    co_return std::move(*read);
  } catch (...) {
    error = std::current_exception();
  }
  throw ServerException("Failed to upload photo: " + noteRemoteErrorText(error));
}

Task<NotePhotoModel> NoteSupabaseDataSource::addNotePhotoWithMeta(std::string photoPath, std::string noteId,
                                                                  std::optional<std::string> subtitle) {
  auto self = shared_from_this();
  std::exception_ptr error;
  try {
    const std::string userId = sessionUserId();
    if (userId.empty()) {
      logger().error("RemoteDS: No authenticated user found while inserting photo meta");
      throw std::runtime_error("User not authenticated");
    }
    Json row = Json::object();
    row["note_id"] = noteRemoteInteger(noteId, "note id");
    row["photo_path"] = photoPath;
    row["subtitle"] = orNull(subtitle);
    row["user_id"] = userId;
    TableQuery insert = backend_->from("notesPhotos");
    insert.insert(std::move(row)).select();
    const Json stored = co_await insert.single();
    auto read = NotePhotoModel::fromJson(stored);
    if (!read) throw std::runtime_error("unreadable photo row: " + read.error().message());
    co_return std::move(*read);
  } catch (...) {
    error = std::current_exception();
  }
  logger().error("RemoteDS: Failed inserting photo meta ,e: " + noteRemoteErrorText(error));
  throw ServerException("Failed to save photo metadata");
}

Task<void> NoteSupabaseDataSource::deleteNotePhoto(std::string photoId) {
  auto self = shared_from_this();
  std::exception_ptr error;
  try {
    const std::int64_t id = noteRemoteInteger(photoId, "photo id");
    TableQuery find = backend_->from("notesPhotos");
    find.select("photo_path").eq("id", id);
    const Json row = co_await find.maybeSingle();
    if (row.is_null()) co_return;
    const std::string path = readString(row, "photo_path").value_or("");
    if (!path.empty()) co_await removeStorageFileIfUnshared(path);
    TableQuery removePhoto = backend_->from("notesPhotos");
    removePhoto.remove().eq("id", id);
    (void)co_await removePhoto.execute();
    co_return;
  } catch (...) {
    error = std::current_exception();
  }
  throw ServerException("Failed to delete photo: " + noteRemoteErrorText(error));
}

Task<void> NoteSupabaseDataSource::deleteNotePhotoByPath(std::string noteId, std::string photoPath) {
  auto self = shared_from_this();
  std::exception_ptr error;
  try {
    const std::int64_t id = noteRemoteInteger(noteId, "note id");
    co_await removeStorageFileIfUnshared(photoPath);
    TableQuery removePhoto = backend_->from("notesPhotos");
    removePhoto.remove().eq("note_id", id).eq("photo_path", photoPath);
    (void)co_await removePhoto.execute();
    co_return;
  } catch (...) {
    error = std::current_exception();
  }
  throw ServerException("Failed to delete cloud photo: " + noteRemoteErrorText(error));
}

Task<std::int64_t> NoteSupabaseDataSource::gardenPhotoStorage(std::int64_t gardenId) {
  auto self = shared_from_this();
  std::exception_ptr error;
  try {
    Json params = Json::object();
    params["p_garden_id"] = gardenId;
    const Json answer = co_await backend_->rpc("garden_photo_storage", std::move(params));
    co_return answer.is_object() ? readInt(answer, "used_bytes").value_or(0) : 0;
  } catch (...) {
    error = std::current_exception();
  }
  throw ServerException("garden_photo_storage failed: " + noteRemoteErrorText(error));
}

Task<void> NoteSupabaseDataSource::removeStorageFileIfUnshared(std::string path) {
  auto self = shared_from_this();
  try {
    Json params = Json::object();
    params["p_path"] = path;
    const Json answer = co_await backend_->rpc("note_photo_path_usage", std::move(params));
    const std::int64_t count = readInt(answer).value_or(2);
    if (count > 1) {
      logger().debug("RemoteDS: photo shared by " + std::to_string(count) + " notes -> keeping file");
      co_return;
    }
    std::vector<std::string> paths = {path};
    (void)co_await backend_->storage(kBucket).remove(std::move(paths));
  } catch (...) {
    logger().warning("RemoteDS: removing the photo file failed: " + noteRemoteErrorText(std::current_exception()));
  }
}

}  // namespace grv
