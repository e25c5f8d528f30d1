#pragma once
// NoteSupabaseDataSource: the one place that talks to the backend about notes. It reads a
// user's notes with their task, photos and author nickname in one query, creates, updates and
// deletes notes with their task, photos and sharing rows, uploads note photos into the bucket
// "note-photo" (removing a stored file only when no other photo row uses it) and reads how many
// bytes a garden's photos occupy. It knows nothing of the local database or the outbox.
//
// The last answer of a notes query is kept under the preference "cached_notes" together with the
// user it belongs to and the filter it answered. While offline, or when the query fails, the
// cache answers: only for the user who is signed in (another user's cache counts as none), and
// only with the rows that match the query's own filter.
//
// A row that cannot be read (of an answer or of the cache) is skipped and logged; the rest load.
// Every failure is a ServerException whose message begins with the operation's prefix
// ("Failed to add note: ", ...). Make it with std::make_shared.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/3_domain/entities/notes_filter.h"
#include "app/3_domain/repositories/app_status.h"
#include "app/4_infrastructure/models/note_model.h"
#include "platform/async/task.h"
#include "platform/json/json_fwd.h"

namespace grv {

class BackendClient;
class Preferences;

class NoteSupabaseDataSource : public std::enable_shared_from_this<NoteSupabaseDataSource> {
 public:
  static constexpr const char* kBucket = "note-photo";
  static constexpr const char* kCacheKey = "cached_notes";

  NoteSupabaseDataSource(std::shared_ptr<BackendClient> backend, std::shared_ptr<const ConnectivityStatus> connectivity,
                         std::shared_ptr<const CurrentUserId> user, std::shared_ptr<Preferences> preferences);

  // The signed-in user's notes matching the filter (with plantComments: everybody's public
  // notes about the plant and the user's own), pinned first, then newest first.
  Task<std::vector<NoteModel>> getNotes(NotesFilter filter);
  // The stored note with its server id and task (no photos). The row carries the note's time of
  // creation, by which a note whose answer was lost is found again (findNoteMadeAt).
  Task<NoteModel> addNote(NoteModel model);
  // The signed-in user's note made at `createdAt` (equal to the millisecond), with its task;
  // none when the backend has none.
  Task<std::optional<NoteModel>> findNoteMadeAt(DateTime createdAt);
  // The stored note with its reconciled task and its photos.
  Task<NoteModel> updateNote(NoteModel model);
  // Deletes the note's photos (and their unshared files), task, sharing rows and the note.
  Task<void> deleteNote(std::string noteId);
  Task<NoteTaskModel> addOrUpdateNoteTask(NoteTaskModel task);
  // Uploads the device file and records it; the object path is recommendedFilePath, else
  // "<user>/<note>/<milliseconds>.<extension>".
  Task<NotePhotoModel> addNotePhoto(std::string noteId, std::string localFilePath, std::string userId,
                                    std::optional<std::string> subtitle, std::optional<std::string> recommendedFilePath,
                                    NotePhotoKind kind);
  // Records an object that is already in the bucket.
  Task<NotePhotoModel> addNotePhotoWithMeta(std::string photoPath, std::string noteId,
                                            std::optional<std::string> subtitle);
  Task<void> deleteNotePhoto(std::string photoId);
  Task<void> deleteNotePhotoByPath(std::string noteId, std::string photoPath);
  Task<std::int64_t> gardenPhotoStorage(std::int64_t gardenId);

  // The object path of a photo uploaded without a recommended one:
  // "<user>/<note>/<milliseconds of its upload time>.<extension>". The same photo always gets the
  // same path, so an upload that runs again replaces its object instead of adding a second one.
  static std::string photoObjectPath(const std::string& userId, const std::string& noteId, const DateTime& uploadTime,
                                     std::string_view localFilePath);
  // The extension of a photo's object path, from the file name alone: what follows its last
  // ".", letters and digits only, in lower case; "jpg" when that leaves nothing.
  static std::string photoExtension(std::string_view localFilePath);
  // Decodes one row of a notes query (task, photos and author nickname embedded).
  static ParseResult<NoteModel> decodeRow(const Json& row);

 private:
  // The cached rows that belong to the signed-in user and match the filter; none when the
  // cache is empty, unreadable or another user's.
  std::optional<std::vector<NoteModel>> cachedNotes(const NotesFilter& filter) const;
  void storeCache(const Json& rows, const NotesFilter& filter) const;
  std::vector<NoteModel> decodeRows(const Json& rows) const;
  Task<void> removeStorageFileIfUnshared(std::string path);
  std::string sessionUserId() const;

  std::shared_ptr<BackendClient> backend_;
  std::shared_ptr<const ConnectivityStatus> connectivity_;
  std::shared_ptr<const CurrentUserId> user_;
  std::shared_ptr<Preferences> preferences_;
};

}  // namespace grv
