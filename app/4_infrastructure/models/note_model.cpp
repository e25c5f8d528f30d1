#include "app/4_infrastructure/models/note_model.h"

#include <charconv>

#include "app/3_domain/core/map_reader.h"
#include "app/4_infrastructure/daos/local_drift_database.h"
#include "platform/json/json.h"

namespace grv {

namespace {

Json noteLinkJson(const std::optional<std::string>& id) {
  if (auto whole = noteIdAsInteger(id)) return *whole;
  return nullptr;
}

Json noteOptText(const std::optional<std::string>& text) { return text ? Json(*text) : Json(nullptr); }

// A time held as is ("2024-05-01T10:00:00.000" for a local time), or null.
Json noteTimeAsHeld(const std::optional<DateTime>& time) {
  return time ? Json(time->toIso8601String()) : Json(nullptr);
}

// An optional date-time: absent or null stays absent; a value that is no date-time text fails.
std::optional<DateTime> noteOptDate(MapReader& r, std::string_view key) {
  if (!r.at(key)) return std::nullopt;
  return r.requiredDate(key);
}

// The text form of a present id; none when absent or null.
std::optional<std::string> noteOptId(const MapReader& r, std::string_view key) { return r.optTextForm(key); }

}  // namespace

std::optional<std::int64_t> noteIdAsInteger(const std::optional<std::string>& id) {
  if (!id || id->empty()) return std::nullopt;
  std::string_view text = *id;
  if (text.front() == '+') text.remove_prefix(1);
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

// ---- task ----

ParseResult<NoteTaskModel> NoteTaskModel::fromJson(const Json& row) {
  MapReader r(row);
  if (r.failed()) return fail(r.failure());
  NoteTaskModel m;
  m.id = r.textForm("id", "");
  m.noteId = r.textForm("note_id", "");
  if (!r.at("is_done")) r.fail(ParseFailure::missing("is_done", "boolean"));
  m.isDone = r.flag("is_done");
  m.dueDate = noteOptDate(r, "due_date");
  m.reminderDate = noteOptDate(r, "reminder_date");
  const Json* repeat = r.at("repeat_intervall");
  m.repeatInterval = RepeatIntervalExtension::fromJson(repeat && repeat->is_string()
                                                           ? std::optional(repeat->get<std::string>())
                                                           : std::nullopt);
  m.createdAt = r.requiredDate("created_at");
  if (r.failed()) return fail(r.failure());
  return m;
}

Json NoteTaskModel::toDb() const {
  Json m = Json::object();
  m["note_id"] = noteLinkJson(noteId);
  m["is_done"] = isDone;
  m["due_date"] = noteTimeAsHeld(dueDate);
  m["reminder_date"] = noteTimeAsHeld(reminderDate);
  m["repeat_intervall"] = noteOptText(RepeatIntervalExtension::toJson(repeatInterval));
  return m;
}

Json NoteTaskModel::toJson() const {
  Json m = toDb();
  m["id"] = id;
  return m;
}

NoteTask NoteTaskModel::toEntity() const {
  return NoteTask{id, noteId, isDone, dueDate, reminderDate, repeatInterval, createdAt};
}

NoteTaskModel NoteTaskModel::fromEntity(const NoteTask& t) {
  return NoteTaskModel{t.id, t.noteId, t.isDone, t.dueDate, t.reminderDate, t.repeatInterval, t.createdAt};
}

// ---- photo ----

ParseResult<NotePhotoModel> NotePhotoModel::fromJson(const Json& row) {
  MapReader r(row);
  if (r.failed()) return fail(r.failure());
  NotePhotoModel m;
  const Json* path = r.at("image_url");
  if (!path) path = r.at("photo_path");
  m.photoPath = path ? MapReader::textFormOf(*path) : std::string();
  if (m.photoPath.empty())
    return fail(ParseFailure::missing("image_url / photo_path", "a non-empty storage path"));
  m.id = r.textForm("id", "");
  m.noteId = r.textForm("note_id", "");
  m.userId = r.textForm("user_id", "");
  m.subtitle = r.optText("subtitle");
  std::optional<DateTime> uploaded = r.at("upload_time") ? r.optDate("upload_time") : r.optDate("created_at");
  m.uploadTime = uploaded.value_or(DateTime::now());
  const Json* kind = r.at("kind");
  m.kind = NotePhotoKindX::fromString(kind && kind->is_string() ? std::optional(kind->get<std::string>()) : std::nullopt);
  m.sizeBytes = r.optIntTrunc("size_bytes");
  if (r.failed()) return fail(r.failure());
  return m;
}

Json NotePhotoModel::toJson() const {
  Json m = Json::object();
  m["note_id"] = noteLinkJson(noteId);
  m["photo_path"] = photoPath;
  m["subtitle"] = noteOptText(subtitle);
  m["user_id"] = userId;
  m["kind"] = std::string(toName(kind));
  if (sizeBytes) m["size_bytes"] = *sizeBytes;
  return m;
}

NotePhoto NotePhotoModel::toEntity() const {
  return NotePhoto{id, noteId, photoPath, subtitle, uploadTime, userId, kind, sizeBytes};
}

NotePhotoModel NotePhotoModel::fromEntity(const NotePhoto& p) {
  return NotePhotoModel{p.id, p.noteId, p.photoPath, p.subtitle, p.uploadTime, p.userId, p.kind, p.sizeBytes};
}

// ---- note ----

ParseResult<NoteModel> NoteModel::fromJson(const Json& row, std::optional<NoteTaskModel> task,
                                           std::vector<NotePhotoModel> photos,
                                           std::optional<std::string> userDisplayName) {
  MapReader r(row);
  if (r.failed()) return fail(r.failure());
  NoteModel m;
  m.id = r.textForm("id");
  m.userId = r.requiredText("user_id");
  m.title = r.optText("title");
  m.note = r.optText("note");
  m.createdAt = r.requiredDate("created_at");
  m.lastModified = noteOptDate(r, "last_modified");
  m.pinned = r.flag("pinned");
  m.isPublic = r.flag("is_public");
  m.storySharedAt = noteOptDate(r, "story_shared_at");
  m.userDisplayName = std::move(userDisplayName);
  m.notebookId = noteOptId(r, "notebook_id");
  m.gardenId = noteOptId(r, "garden_id");
  m.gardenPlantId = noteOptId(r, "gardenPlant_id");
  m.plantId = noteOptId(r, "plant_id");
  m.animalId = noteOptId(r, "animal_id");
  m.gardenanimalId = noteOptId(r, "gardenanimal_id");
  m.task = std::move(task);
  m.photos = std::move(photos);
  if (r.failed()) return fail(r.failure());
  return m;
}

Json NoteModel::toJson() const {
  Json m = Json::object();
  m["user_id"] = userId;
  m["title"] = noteOptText(title);
  m["note"] = noteOptText(note);
  m["pinned"] = pinned;
  m["is_public"] = isPublic || storySharedAt.has_value();
  m["story_shared_at"] = noteOptText(db::DbTime::isoOrNull(storySharedAt));
  m["notebook_id"] = noteLinkJson(notebookId);
  m["garden_id"] = noteLinkJson(gardenId);
  m["gardenPlant_id"] = noteLinkJson(gardenPlantId);
  m["plant_id"] = noteLinkJson(plantId);
  m["animal_id"] = noteLinkJson(animalId);
  m["gardenanimal_id"] = noteLinkJson(gardenanimalId);
  m["last_modified"] = noteOptText(db::DbTime::isoOrNull(lastModified));
  return m;
}

Note NoteModel::toEntity() const {
  Note n;
  n.id = id;
  n.userId = userId;
  n.title = title;
  n.note = note;
  n.createdAt = createdAt;
  n.lastModified = lastModified;
  n.pinned = pinned;
  n.isPublic = isPublic;
  n.storySharedAt = storySharedAt;
  n.notebookId = notebookId;
  n.gardenId = gardenId;
  n.gardenPlantId = gardenPlantId;
  n.plantId = plantId;
  n.animalId = animalId;
  n.gardenanimalId = gardenanimalId;
  n.userDisplayName = userDisplayName;
  if (task) n.task = task->toEntity();
  for (const auto& p : photos) n.photos.push_back(p.toEntity());
  return n;
}

NoteModel NoteModel::fromEntity(const Note& n) {
  NoteModel m;
  m.id = n.id;
  m.userId = n.userId;
  m.title = n.title;
  m.note = n.note;
  m.createdAt = n.createdAt;
  m.lastModified = n.lastModified;
  m.pinned = n.pinned;
  m.isPublic = n.isPublic;
  m.storySharedAt = n.storySharedAt;
  m.userDisplayName = n.userDisplayName;
  m.notebookId = n.notebookId;
  m.gardenId = n.gardenId;
  m.gardenPlantId = n.gardenPlantId;
  m.plantId = n.plantId;
  m.animalId = n.animalId;
  m.gardenanimalId = n.gardenanimalId;
  if (n.task) m.task = NoteTaskModel::fromEntity(*n.task);
  for (const auto& p : n.photos) m.photos.push_back(NotePhotoModel::fromEntity(p));
  return m;
}

}  // namespace grv
