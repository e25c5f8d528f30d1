#pragma once
// NoteMultisourceRepositoryImpl: the garden journal's notes, tasks and photos, on the device and
// on the backend. Every write is stored on the device first, so notes stay usable offline; it
// reaches the backend when the connection is online, else waits in the outbox (an add, update,
// delete or photo operation) and is replayed later through the same method with
// queueOnFailure false. Reads prefer the backend and merge its answer into the device's copy;
// without it they answer from the device.
//
// Write-ahead: a user's write and its queued copy land in one local transaction before any
// backend call, and the queued copy goes in the transaction that records the backend's answer,
// so a stop at any point leaves either the change done or its queued copy. Replays are safe to
// run again: a new note is looked up by its time of creation before it is sent, and a photo's
// object path is fixed by its upload time. One write of a note (or photo) runs at a time; a
// replay of it waits for the user's write that is still on its way.
//
// A note made on the device carries a temporary id (one that is no whole number) until the
// backend gives it an integer id: updating it only refreshes its queued add, deleting it drops
// the queued add without calling the backend, and after each backend read a temporary note
// that nobody queued is deleted when it was never edited (last change at most 60 s after its
// creation) and queued for upload again otherwise.
//
// It also answers the replay's questions about a note's garden-plant link. The connectivity
// service and the outbox are taken from the locator at each call. Make it with std::make_shared.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/3_domain/repositories/note_repository.h"
#include "app/4_infrastructure/daos/local_drift_database.h"
#include "app/4_infrastructure/repositories/writes_in_flight.h"
#include "platform/async/task.h"

namespace grv {

class NoteLocalDataSource;
class NotePhotoLocalDataSource;
class OutboxRepository;
class NoteSupabaseDataSource;
class PendingOperation;
class ServiceLocator;

class NoteMultisourceRepositoryImpl final : public NoteRepository,
                                            public NoteGardenPlantLinks,
                                            public std::enable_shared_from_this<NoteMultisourceRepositoryImpl> {
 public:
  using Failure = content::Failure;
  template <class T>
  using Answer = Result<T, Failure>;

  NoteMultisourceRepositoryImpl(std::shared_ptr<NoteSupabaseDataSource> remote,
                                std::shared_ptr<NoteLocalDataSource> localNotes,
                                std::shared_ptr<NotePhotoLocalDataSource> localPhotos, ServiceLocator* locator);

  // ---- the operations as tasks ----
  Task<Answer<std::vector<Note>>> fetchNotes(NotesFilter filter);
  Task<Answer<std::vector<Note>>> readCachedNotes(NotesFilter filter);
  Task<Answer<Note>> storeNewNote(Note note, bool queueOnFailure = true);
  Task<Answer<Note>> storeNoteChange(Note note, bool queueOnFailure = true);
  Task<Answer<void>> removeNote(std::string noteId, bool queueOnFailure = true);
  // The photo as stored (the local one while its upload waits in the outbox).
  Task<Answer<NotePhoto>> storeNotePhoto(NotePhotoUpload upload, bool queueOnFailure = true,
                                         std::optional<std::string> localOriginalPath = std::nullopt);
  Task<Answer<NoteTask>> storeNoteTask(NoteTask task);
  Task<Answer<NotePhoto>> recordNotePhoto(std::string photoPath, std::string noteId,
                                          std::optional<std::string> subtitle);
  Task<Answer<void>> removeNotePhoto(std::string photoId);

  // NoteRepository
  void addNote(Note note, bool queueOnFailure, Completion<Answer<Note>> done) override;
  void updateNote(Note note, bool queueOnFailure, Completion<Answer<void>> done) override;
  void deleteNote(std::string noteId, bool queueOnFailure, Completion<Answer<void>> done) override;
  void addNotePhoto(NotePhotoUpload photo, bool queueOnFailure, Completion<Answer<void>> done) override;
  void getNotes(NotesFilter filter, Completion<Answer<std::vector<Note>>> done) override;
  void getCachedNotes(NotesFilter filter, Completion<Answer<std::vector<Note>>> done) override;
  void updateNoteTask(NoteTask task, Completion<Answer<NoteTask>> done) override;
  void addNotePhotoWithMeta(std::string photoPath, std::string noteId, std::optional<std::string> subtitle,
                            Completion<Answer<NotePhoto>> done) override;
  void deleteNotePhoto(std::string photoId, Completion<Answer<void>> done) override;

  // NoteGardenPlantLinks
  void currentGardenPlantLink(std::string noteId, Completion<std::optional<std::string>> done) override;
  void hasLocalGardenPlant(std::int64_t gardenPlantId, Completion<bool> done) override;

  // A note id that is no whole number was made on the device.
  static bool isTemporaryId(const std::string& id);

 private:
  bool isOnline() const;
  Task<bool> isOnlineAfterProbe();
  // Queues the operation; a failure to queue is logged (the local row stays unsynced).
  Task<void> enqueue(std::shared_ptr<const PendingOperation> operation);
  Task<void> purgeOrphanedTempNotes();
  std::shared_ptr<OutboxRepository> outbox() const;
  // Steps of a local write's transaction: its queued copy, that copy's removal once the backend
  // holds the change (only while it holds exactly this payload), or every queued copy of its key.
  db::InTransaction queueStep(const PendingOperation& operation) const;
  db::InTransaction unqueueStep(const PendingOperation& operation) const;
  db::InTransaction unqueueKeyStep(const PendingOperation& operation) const;
  // Waits until no write of the note runs; gives its id now (the server's when a note made here
  // has been created meanwhile).
  Task<std::string> settledNoteId(std::string noteId);
  // The replay of a queued add: sends the note unless the backend already holds it.
  Task<Answer<Note>> replayNewNote(Note note);

  WritesInFlight<std::string> inFlight_;              // note ids, and "photo:" + photo ids
  std::map<std::string, std::string> createdNoteIds_;  // temporary id → server id, this run

  std::shared_ptr<NoteSupabaseDataSource> remote_;
  std::shared_ptr<NoteLocalDataSource> notes_;
  std::shared_ptr<NotePhotoLocalDataSource> photos_;
  ServiceLocator* locator_;
};

}  // namespace grv
