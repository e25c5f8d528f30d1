#pragma once
// NotePhotoLocalDataSource: the device's copy of the notes' photos (local table "note_photos"):
// where each image lies on this device and in the backend's photo storage, and whether the
// backend has it. The garden photo features use it to find, cache and forget image files. The
// store keeps no cache and never calls the backend.
//
// Reads give the photos of the signed-in user and the photos of public notes only. A stored row
// that cannot be read is left out of a list and logged; it stays stored.
//
// Make it with std::make_shared: calls keep the store alive while they wait.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/3_domain/entities/note_photo.h"
#include "app/4_infrastructure/daos/local_drift_database.h"
#include "app/3_domain/repositories/app_status.h"

namespace grv {

// A photo of a garden with what the export shows of its note.
struct NotePhotoExportRow {
  db::NotePhotoRow photo;
  std::optional<std::string> noteTitle;
  DateTime noteCreatedAt;
  std::optional<std::string> gardenPlantId;
  bool operator==(const NotePhotoExportRow&) const = default;
};

class NotePhotoLocalDataSource : public std::enable_shared_from_this<NotePhotoLocalDataSource> {
 public:
  NotePhotoLocalDataSource(std::shared_ptr<db::LocalDriftDatabase> db, std::shared_ptr<const CurrentUserId> user);

  // Inserts the photo or updates the row with its id: the photo's columns, local_path as given,
  // remote_path as given or else the photo's own path, the sync flag, no deletion time.
  // `also` runs in the same transaction (the photo's queued upload).
  Task<db::DbResult<void>> upsertPhoto(NotePhoto photo, bool isSynced, std::optional<std::string> localPath,
                                       std::optional<std::string> remotePath = std::nullopt,
                                       db::InTransaction also = {});
  // The backend holds the photo at remotePath; the size is written only when given. `also` runs
  // in the same transaction (the removal of its queued upload).
  Task<db::DbResult<void>> markSynced(std::string id, std::string remotePath, std::optional<std::int64_t> sizeBytes,
                                      db::InTransaction also = {});
  // The live photos of the given notes by note id; notes without photos have no entry.
  Task<db::DbResult<std::map<std::string, std::vector<NotePhoto>>>> getPhotosForNotes(std::vector<std::string> noteIds);
  // Deletes the synced photos of the given notes whose backend path is not in remotePaths (or is
  // none); unsynced photos are never pruned. Returns the number deleted.
  Task<db::DbResult<int>> pruneDeletedRemote(std::vector<std::string> noteIds, std::set<std::string> remotePaths);
  // Stores photos fetched from the backend, in one transaction. A row of another id with the
  // same backend path (the device's own row of that image) is replaced, and its local file path
  // carried over unless the stored row already has one.
  Task<db::DbResult<void>> upsertFromRemote(std::vector<NotePhoto> photos);
  Task<db::DbResult<std::optional<std::string>>> localPathForRemote(std::string remotePath);
  Task<db::DbResult<void>> setLocalPath(std::string id, std::string localPath);
  Task<db::DbResult<std::optional<db::NotePhotoRow>>> getPhotoRow(std::string id);
  // The live photos of live notes of the garden or of its garden plants, newest first.
  Task<db::DbResult<std::vector<NotePhotoExportRow>>> photosForGarden(std::int64_t gardenId,
                                                                      std::vector<std::int64_t> gardenPlantIds);
  Task<db::DbResult<void>> hardDelete(std::string id);
  // Moves the photos of note oldNoteId (a temporary id) to newNoteId (the backend's id).
  Task<db::DbResult<void>> relinkNote(std::string oldNoteId, std::string newNoteId);
  Task<db::DbResult<void>> clearLocalPath(std::string id);
  // Forgets the backend copy: no remote path, unsynced, no size.
  Task<db::DbResult<void>> clearRemote(std::string id);
  // Forgets every local copy (soft-deleted rows included).
  Task<db::DbResult<void>> clearAllLocalPaths();
  // Live photos of notes of the garden that are in the backend but have no local copy.
  Task<db::DbResult<std::vector<db::NotePhotoRow>>> rowsNeedingCacheForGarden(std::int64_t gardenId);

  static NotePhoto toEntity(const db::NotePhotoRow& row);
  // id, note_id, user_id, subtitle, upload_time, size_bytes and kind from the photo.
  static db::NotePhotosCompanion toCompanion(const NotePhoto& photo);

 private:
  Task<db::DbResult<void>> updateRow(std::string id, db::NotePhotosCompanion values, db::InTransaction also = {});

  std::shared_ptr<db::LocalDriftDatabase> db_;
  std::string signedInUser() const { return user_ ? user_->currentUserId() : std::string(); }
  std::shared_ptr<const CurrentUserId> user_;
};

}  // namespace grv
