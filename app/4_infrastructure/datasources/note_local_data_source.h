#pragma once
// NoteLocalDataSource: the device's copy of the garden journal's notes (local table "notes").
// The note repository writes every note here before it talks to the backend and reads from here
// when the backend cannot be reached. The store keeps no cache and never calls the backend; each
// operation is one statement, one query or one transaction.
//
// Reads give the signed-in user's notes and public notes only, so that a second user of the
// device never sees the first one's private notes. Soft-deleted notes (a deletion the backend has
// not confirmed yet) are never listed. A stored row that cannot be read is left out of a list and
// logged; it stays stored.
//
// Temporary note ids, made on the device before the backend has the note, contain "-"; ids
// given by the backend are decimal numbers.
//
// Make it with std::make_shared: calls keep the store alive while they wait.
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/3_domain/entities/note.h"
#include "app/3_domain/entities/notes_filter.h"
#include "app/4_infrastructure/daos/local_drift_database.h"
#include "app/3_domain/repositories/app_status.h"

namespace grv {

class NoteLocalDataSource : public std::enable_shared_from_this<NoteLocalDataSource> {
 public:
  NoteLocalDataSource(std::shared_ptr<db::LocalDriftDatabase> db, std::shared_ptr<const CurrentUserId> user);

  // Each write takes an optional step of the same transaction (the queued backend write it owes,
  // or the removal of that once the backend holds the change), so both land or neither does.
  //
  // Inserts the note or updates the row with its id: every note column from the note, the sync
  // flag as given, and no deletion time (an upsert revives a soft-deleted note).
  Task<db::DbResult<void>> upsertNote(Note note, bool isSynced, db::InTransaction also = {});
  // Marks the note deleted now and unsynced; an unknown id changes nothing.
  Task<db::DbResult<void>> softDelete(std::string id, db::InTransaction also = {});
  // Deletes the row; its photo rows stay.
  Task<db::DbResult<void>> hardDelete(std::string id, db::InTransaction also = {});
  // The backend holds the note made on the device as `localId`: its row is stored as synced and,
  // under a new id, the local row goes and its photos follow the note.
  Task<db::DbResult<void>> takeServerNote(std::string localId, Note stored, db::InTransaction also = {});
  // The time of creation a note keeps: the stored one when its row is there, else `wanted` to the
  // millisecond, or the next millisecond after it that no other stored note of the user was made
  // at. A note's time of creation finds it on the backend again, so it names one note.
  Task<db::DbResult<DateTime>> creationTimeOf(std::string userId, std::string noteId, DateTime wanted);
  // Live notes matching every id the filter sets, pinned first, then newest first. Photos empty.
  Task<db::DbResult<std::vector<Note>>> getNotes(NotesFilter filter);
  // Stores notes fetched from the backend as synced, replacing rows with the same ids (a soft
  // deletion is dropped too), all or none.
  Task<db::DbResult<void>> upsertFromRemote(std::vector<Note> notes);
  // The signed-in user's unsynced live notes with a temporary id for which no upload is queued.
  Task<db::DbResult<std::vector<Note>>> getOrphanedTempNotes(std::set<std::string> queuedIds);
  // Links the notes of garden plant oldId to newId (compared as decimal texts, so -3 never
  // matches -30); nothing else changes. Returns the number of notes changed.
  Task<db::DbResult<int>> relinkGardenPlant(std::int64_t oldId, std::int64_t newId);
  Task<db::DbResult<bool>> gardenPlantExistsLocally(std::int64_t gardenPlantId);
  // The note's garden-plant link; none when the note has no (visible) row or no link.
  Task<db::DbResult<std::optional<std::string>>> currentGardenPlantId(std::string noteId);

  // The domain note of a stored row (photos empty; sync flag and deletion time not carried).
  static Note toEntity(const db::NoteRow& row);
  // The note columns of a note, each present (also when none).
  static db::NotesCompanion toCompanion(const Note& note);

 private:
  std::shared_ptr<db::LocalDriftDatabase> db_;
  std::string signedInUser() const { return user_ ? user_->currentUserId() : std::string(); }
  std::shared_ptr<const CurrentUserId> user_;
};

}  // namespace grv
