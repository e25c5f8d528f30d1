#pragma once
// The backend forms of a journal note: NoteModel (a row of "notes"), NoteTaskModel (a row of
// "noteTasks") and NotePhotoModel (a row of "notesPhotos"), their readers and writers, and their
// conversions to and from the domain records. The notes cache and the backend access read and
// write rows only through these.
//
// Ids are held as text (the backend's integer ids as decimal text; a note made on this device
// carries a temporary id until the backend has it). Writers send a link id as an integer, or
// null when it is absent, empty or not a whole number. Note times are written as UTC ISO-8601
// text; task due and reminder dates as held.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/3_domain/core/parse_failure.h"
#include "app/3_domain/entities/note.h"
#include "platform/json/json_fwd.h"
#include "platform/time/date_time.h"

namespace grv {

struct NoteTaskModel {
  std::string id;
  std::string noteId;
  bool isDone = false;
  std::optional<DateTime> dueDate;
  std::optional<DateTime> reminderDate;
  RepeatInterval repeatInterval = RepeatInterval::none;
  DateTime createdAt;

  // "is_done" (boolean) and "created_at" are required; an unknown "repeat_intervall" reads as none.
  static ParseResult<NoteTaskModel> fromJson(const Json& row);
  // "note_id" (integer or null), "is_done", "due_date", "reminder_date", "repeat_intervall".
  Json toDb() const;
  // toDb() followed by "id".
  Json toJson() const;
  NoteTask toEntity() const;
  static NoteTaskModel fromEntity(const NoteTask& task);
  bool operator==(const NoteTaskModel&) const = default;
};

struct NotePhotoModel {
  std::string id;
  std::string noteId;
  std::string photoPath;  // never empty
  std::optional<std::string> subtitle;
  DateTime uploadTime;
  std::string userId;
  NotePhotoKind kind = NotePhotoKind::photo;
  std::optional<std::int64_t> sizeBytes;

  // The path from "image_url", else "photo_path" (missing or empty fails); upload time from
  // "upload_time", else "created_at", else now; a real size is truncated.
  static ParseResult<NotePhotoModel> fromJson(const Json& row);
  // "note_id" (integer or null), "photo_path", "subtitle", "user_id", "kind", and "size_bytes"
  // only when known.
  Json toJson() const;
  NotePhoto toEntity() const;
  static NotePhotoModel fromEntity(const NotePhoto& photo);
  bool operator==(const NotePhotoModel&) const = default;
};

struct NoteModel {
  std::string id;
  std::string userId;
  std::optional<std::string> title;
  std::optional<std::string> note;
  DateTime createdAt;
  std::optional<DateTime> lastModified;
  bool pinned = false;
  bool isPublic = false;
  std::optional<DateTime> storySharedAt;
  std::optional<std::string> userDisplayName;
  std::optional<std::string> notebookId;
  std::optional<std::string> gardenId;
  std::optional<std::string> gardenPlantId;
  std::optional<std::string> plantId;
  std::optional<std::string> animalId;
  std::optional<std::string> gardenanimalId;
  std::optional<NoteTaskModel> task;
  std::vector<NotePhotoModel> photos;

  // "user_id" (text) and "created_at" are required; times are read into local time; the row's
  // own embedded lists are not looked at (task, photos and display name come as given).
  static ParseResult<NoteModel> fromJson(const Json& row, std::optional<NoteTaskModel> task = std::nullopt,
                                         std::vector<NotePhotoModel> photos = {},
                                         std::optional<std::string> userDisplayName = std::nullopt);
  // The "notes" row without "id" and "created_at" (the backend assigns both): "user_id",
  // "title", "note", "pinned", "is_public" (also true when shared as a story),
  // "story_shared_at", the six link ids, "last_modified".
  Json toJson() const;
  Note toEntity() const;
  static NoteModel fromEntity(const Note& note);
  bool operator==(const NoteModel&) const = default;
};

// The id as a whole number, none when it is absent, empty or not a whole decimal number.
std::optional<std::int64_t> noteIdAsInteger(const std::optional<std::string>& id);

}  // namespace grv
