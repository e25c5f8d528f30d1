#include "app/4_infrastructure/repositories/note_multisource_repository_impl.h"

#include <QUuid>
#include <map>
#include <set>

#include "app/3_domain/core/failures/data_exceptions.h"
#include "app/4_infrastructure/datasources/note_local_data_source.h"
#include "app/4_infrastructure/datasources/note_photo_local_data_source.h"
#include "app/4_infrastructure/datasources/note_supabase_data_source.h"
#include "app/4_infrastructure/models/note_model.h"
#include "app/4_infrastructure/repositories/outbox_repository.h"
#include "app/4_infrastructure/repositories/pending_operations.h"
#include "app/services/connectivity_service.h"
#include "platform/async/task.h"
#include "platform/di/service_locator.h"
#include "platform/log/logger.h"

namespace grv {

namespace {

using NoteFailure = content::Failure;

constexpr const char* kOfflineDuringReplay = "Offline during outbox replay";

std::string noteRepoErrorText(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "unknown error";
  }
}

// A failed local step: thrown so that the operation reports it as unexpected.
template <class T>
void noteRepoRequire(const db::DbResult<T>& result, const char* step) {
  if (!result) throw std::runtime_error(std::string(step) + ": " + result.error().toString());
}

}  // namespace

NoteMultisourceRepositoryImpl::NoteMultisourceRepositoryImpl(std::shared_ptr<NoteSupabaseDataSource> remote,
                                                             std::shared_ptr<NoteLocalDataSource> localNotes,
                                                             std::shared_ptr<NotePhotoLocalDataSource> localPhotos,
                                                             ServiceLocator* locator)
    : remote_(std::move(remote)), notes_(std::move(localNotes)), photos_(std::move(localPhotos)), locator_(locator) {}

bool NoteMultisourceRepositoryImpl::isTemporaryId(const std::string& id) {
  return !noteIdAsInteger(std::optional<std::string>(id)).has_value();
}

bool NoteMultisourceRepositoryImpl::isOnline() const {
  if (!locator_ || !locator_->isRegistered<ConnectivityService>()) return false;
  return locator_->get<ConnectivityService>()->isOnline();
}

Task<bool> NoteMultisourceRepositoryImpl::isOnlineAfterProbe() {
  if (isOnline()) co_return true;
  if (!locator_ || !locator_->isRegistered<ConnectivityService>()) co_return false;
  auto connectivity = locator_->get<ConnectivityService>();
  co_return co_await connectivity->probe();
}

Task<void> NoteMultisourceRepositoryImpl::enqueue(std::shared_ptr<const PendingOperation> operation) {
  auto self = shared_from_this();
  if (!locator_ || !locator_->isRegistered<OutboxRepository>()) {
    logger().error("Notes: no outbox to queue " + operation->type() + " in");
    co_return;
  }
  auto outbox = locator_->get<OutboxRepository>();
  auto queued = co_await outbox->enqueue(operation);
  if (!queued) logger().error("Notes: queuing " + operation->type() + " failed", queued.error().toString());
}

std::shared_ptr<OutboxRepository> NoteMultisourceRepositoryImpl::outbox() const {
  if (!locator_ || !locator_->isRegistered<OutboxRepository>()) return nullptr;
  return locator_->get<OutboxRepository>();
}

db::InTransaction NoteMultisourceRepositoryImpl::queueStep(const PendingOperation& operation) const {
  auto queue = outbox();
  if (!queue) {
    logger().error("Notes: no outbox to queue " + operation.type() + " in");
    return {};
  }
  return queue->queueStep(operation);
}

db::InTransaction NoteMultisourceRepositoryImpl::unqueueStep(const PendingOperation& operation) const {
  auto queue = outbox();
  return queue ? queue->unqueueStep(operation) : db::InTransaction();
}

db::InTransaction NoteMultisourceRepositoryImpl::unqueueKeyStep(const PendingOperation& operation) const {
  auto queue = outbox();
  return queue ? queue->unqueueKeyStep(operation) : db::InTransaction();
}

Task<std::string> NoteMultisourceRepositoryImpl::settledNoteId(std::string noteId) {
  auto self = shared_from_this();
  co_await inFlight_.settled(noteId);
  if (auto created = createdNoteIds_.find(noteId); created != createdNoteIds_.end()) {
    std::string serverId = created->second;
    co_await inFlight_.settled(serverId);
    co_return serverId;
  }
  co_return noteId;
}

// ---- note writes ----

Task<NoteMultisourceRepositoryImpl::Answer<Note>> NoteMultisourceRepositoryImpl::storeNewNote(Note note,
                                                                                               bool queueOnFailure) {
  auto self = shared_from_this();
  std::exception_ptr unexpected;
  try {
    co_await inFlight_.settled(note.id);
    auto running = inFlight_.mark(note.id);
    if (!queueOnFailure) co_return co_await replayNewNote(note);
    // The time of creation finds the note on the backend again: kept to the millisecond, one
    // note's alone.
    const DateTime madeWanted = note.createdAt.microsecondsSinceEpoch() != 0 ? note.createdAt : DateTime::now();
    auto made = co_await notes_->creationTimeOf(note.userId, note.id, madeWanted);
    noteRepoRequire(made, "reading the notes' times of creation");
    note.createdAt = *made;
    const PendingAddNoteOperation add(note);
    noteRepoRequire(co_await notes_->upsertNote(note, false, queueStep(add)), "saving the note locally");
    logger().debug("Note saved locally: " + note.id);
    if (!isOnline()) {
      logger().info("Offline → addNote queued for replay (id=" + note.id + ")");
      co_return note;
    }
    std::string remoteFailure;
    try {
      const NoteModel created = co_await remote_->addNote(NoteModel::fromEntity(note));
      const Note stored = created.toEntity();
      // The note under its server id, its photos with it, and its queued add gone, together.
      noteRepoRequire(co_await notes_->takeServerNote(note.id, stored, unqueueStep(add)), "storing the created note");
      if (stored.id != note.id) createdNoteIds_[note.id] = stored.id;
      logger().info("Note created remotely: " + stored.id);
      co_return stored;
    } catch (const ServerException& e) {
      remoteFailure = e.message();
    }
    logger().info("Remote addNote failed → queuing for replay: " + remoteFailure);
    co_return note;
  } catch (...) {
    unexpected = std::current_exception();
  }
  logger().error("Unexpected error in addNote: ", noteRepoErrorText(unexpected));
  co_return fail(NoteFailure::server("Unexpected Error: " + noteRepoErrorText(unexpected)));
}

Task<NoteMultisourceRepositoryImpl::Answer<Note>> NoteMultisourceRepositoryImpl::replayNewNote(Note note) {
  auto self = shared_from_this();
  noteRepoRequire(co_await notes_->upsertNote(note, false), "saving the note locally");
  if (!isOnline()) co_return fail(NoteFailure::server(kOfflineDuringReplay));
  std::string remoteFailure;
  try {
    // An add whose answer was lost (the app stopped) is on the backend already: never a second.
    std::optional<NoteModel> found = co_await remote_->findNoteMadeAt(note.createdAt);
    NoteModel stored;
    if (found) {
      logger().debug("addNote replay: the backend already holds note " + note.id + " as " + found->id);
      NoteModel latest = NoteModel::fromEntity(note);
      latest.id = found->id;
      stored = co_await remote_->updateNote(std::move(latest));
    } else {
      stored = co_await remote_->addNote(NoteModel::fromEntity(note));
    }
    const Note created = stored.toEntity();
    noteRepoRequire(co_await notes_->takeServerNote(note.id, created, db::InTransaction()), "storing the created note");
    if (created.id != note.id) createdNoteIds_[note.id] = created.id;
    logger().info("Note created remotely: " + created.id);
    co_return created;
  } catch (const ServerException& e) {
    remoteFailure = e.message();
  }
  co_return fail(NoteFailure::server(remoteFailure));
}

Task<NoteMultisourceRepositoryImpl::Answer<Note>> NoteMultisourceRepositoryImpl::storeNoteChange(Note note,
                                                                                                  bool queueOnFailure) {
  auto self = shared_from_this();
  std::exception_ptr unexpected;
  try {
    note.id = co_await settledNoteId(note.id);
    auto running = inFlight_.mark(note.id);
    if (isTemporaryId(note.id)) {
      // Its queued add carries the latest state, and the time of creation it was made with.
      auto made = co_await notes_->creationTimeOf(note.userId, note.id, note.createdAt);
      noteRepoRequire(made, "reading the note's time of creation");
      note.createdAt = *made;
      db::InTransaction queued;
      if (queueOnFailure) queued = queueStep(PendingAddNoteOperation(note));
      noteRepoRequire(co_await notes_->upsertNote(note, false, std::move(queued)), "saving the note locally");
      logger().debug("updateNote: " + note.id + " has no server row yet → pending add carries the latest state");
      co_return note;
    }
    const PendingUpdateNoteOperation update(note);
    if (queueOnFailure) {
      noteRepoRequire(co_await notes_->upsertNote(note, false, queueStep(update)), "saving the note locally");
    }
    if (!isOnline()) {
      if (!queueOnFailure) co_return fail(NoteFailure::server(kOfflineDuringReplay));
      logger().info("Offline → updateNote queued (id=" + note.id + ")");
      co_return note;
    }
    std::string remoteFailure;
    try {
      const NoteModel updated = co_await remote_->updateNote(NoteModel::fromEntity(note));
      const Note stored = updated.toEntity();
      db::InTransaction settle;
      if (queueOnFailure) settle = unqueueStep(update);
      noteRepoRequire(co_await notes_->upsertNote(stored, true, std::move(settle)), "storing the updated note");
      co_return stored;
    } catch (const ServerException& e) {
      remoteFailure = e.message();
    }
    if (!queueOnFailure) co_return fail(NoteFailure::server(remoteFailure));
    logger().info("Remote updateNote failed → queuing: " + remoteFailure);
    co_return note;
  } catch (...) {
    unexpected = std::current_exception();
  }
  logger().error("Unexpected error in updateNote: ", noteRepoErrorText(unexpected));
  co_return fail(NoteFailure::server("Unexpected Error: " + noteRepoErrorText(unexpected)));
}

Task<NoteMultisourceRepositoryImpl::Answer<void>> NoteMultisourceRepositoryImpl::removeNote(std::string noteId,
                                                                                             bool queueOnFailure) {
  auto self = shared_from_this();
  std::exception_ptr unexpected;
  try {
    noteId = co_await settledNoteId(noteId);
    auto running = inFlight_.mark(noteId);
    if (isTemporaryId(noteId)) {
      // Never on the backend: the row and its queued add go together.
      Note unsent;
      unsent.id = noteId;
      noteRepoRequire(co_await notes_->hardDelete(noteId, unqueueKeyStep(PendingAddNoteOperation(unsent))),
                      "deleting the local note");
      logger().info("Deleted local-only note: " + noteId);
      co_return Answer<void>();
    }
    const PendingDeleteNoteOperation removal(noteId);
    db::InTransaction queued;
    if (queueOnFailure) queued = queueStep(removal);
    noteRepoRequire(co_await notes_->softDelete(noteId, std::move(queued)), "marking the note deleted");
    if (!isOnline()) {
      if (!queueOnFailure) co_return fail(NoteFailure::server(kOfflineDuringReplay));
      logger().info("Offline → deleteNote queued (id=" + noteId + ")");
      co_return Answer<void>();
    }
    std::string remoteFailure;
    try {
      co_await remote_->deleteNote(noteId);
      db::InTransaction settle;
      if (queueOnFailure) settle = unqueueStep(removal);
      noteRepoRequire(co_await notes_->hardDelete(noteId, std::move(settle)), "deleting the local note");
      co_return Answer<void>();
    } catch (const ServerException& e) {
      remoteFailure = e.message();
    }
    if (!queueOnFailure) co_return fail(NoteFailure::server(remoteFailure));
    logger().info("Remote deleteNote failed → queuing: " + remoteFailure);
    co_return Answer<void>();
  } catch (...) {
    unexpected = std::current_exception();
  }
  logger().error("Unexpected error in deleteNote: ", noteRepoErrorText(unexpected));
  co_return fail(NoteFailure::server("Unexpected Error: " + noteRepoErrorText(unexpected)));
}

// ---- reads ----

Task<NoteMultisourceRepositoryImpl::Answer<std::vector<Note>>> NoteMultisourceRepositoryImpl::readCachedNotes(
    NotesFilter filter) {
  auto self = shared_from_this();
  std::exception_ptr unexpected;
  try {
    auto read = co_await notes_->getNotes(filter);
    noteRepoRequire(read, "reading the notes");
    std::vector<Note> notes = std::move(*read);
    std::vector<std::string> ids;
    ids.reserve(notes.size());
    for (const auto& n : notes) ids.push_back(n.id);
    auto photos = co_await photos_->getPhotosForNotes(std::move(ids));
    noteRepoRequire(photos, "reading the photos");
    for (auto& n : notes)
      if (auto it = photos->find(n.id); it != photos->end()) n.photos = std::move(it->second);
    co_return notes;
  } catch (...) {
    unexpected = std::current_exception();
  }
  logger().error("Local getCachedNotes failed: ", noteRepoErrorText(unexpected));
  co_return fail(NoteFailure::server("Local read failed: " + noteRepoErrorText(unexpected)));
}

Task<NoteMultisourceRepositoryImpl::Answer<std::vector<Note>>> NoteMultisourceRepositoryImpl::fetchNotes(
    NotesFilter filter) {
  auto self = shared_from_this();
  const bool online = co_await isOnlineAfterProbe();
  if (!online) co_return co_await readCachedNotes(filter);
  std::vector<Note> notes;
  std::string fallback;
  try {
    const std::vector<NoteModel> fetched = co_await remote_->getNotes(filter);
    for (const auto& model : fetched) notes.push_back(model.toEntity());
    noteRepoRequire(co_await notes_->upsertFromRemote(notes), "storing the fetched notes");
    co_await purgeOrphanedTempNotes();
    std::vector<NotePhoto> photos;
    std::set<std::string> remotePaths;
    std::vector<std::string> ids;
    for (const auto& n : notes) {
      ids.push_back(n.id);
      for (const auto& p : n.photos) {
        photos.push_back(p);
        remotePaths.insert(p.photoPath);
      }
    }
    noteRepoRequire(co_await photos_->upsertFromRemote(std::move(photos)), "storing the fetched photos");
    noteRepoRequire(co_await photos_->pruneDeletedRemote(ids, std::move(remotePaths)), "pruning deleted photos");
  } catch (const ServerException& e) {
    fallback = "Remote getNotes failed (falling back to cache): " + e.message();
  } catch (...) {
    fallback = "Remote getNotes errored (falling back to cache): " + noteRepoErrorText(std::current_exception());
  }
  if (!fallback.empty()) {
    logger().info(fallback);
    co_return co_await readCachedNotes(filter);
  }
  std::vector<std::string> ids;
  for (const auto& n : notes) ids.push_back(n.id);
  auto local = co_await photos_->getPhotosForNotes(std::move(ids));
  if (!local) {
    logger().info("Merging local photos failed, using server list: " + local.error().toString());
    co_return notes;
  }
  for (auto& n : notes)
    if (auto it = local->find(n.id); it != local->end() && !it->second.empty()) n.photos = std::move(it->second);
  co_return notes;
}

Task<void> NoteMultisourceRepositoryImpl::purgeOrphanedTempNotes() {
  auto self = shared_from_this();
  try {
    if (!locator_ || !locator_->isRegistered<OutboxRepository>()) co_return;
    auto outbox = locator_->get<OutboxRepository>();
    auto items = co_await outbox->getAll();
    noteRepoRequire(items, "reading the outbox");
    std::set<std::string> queued;
    for (const auto& item : *items)
      if (const auto* add = dynamic_cast<const PendingAddNoteOperation*>(item.operation.get()))
        queued.insert(add->note().id);
    auto orphans = co_await notes_->getOrphanedTempNotes(std::move(queued));
    noteRepoRequire(orphans, "reading the orphaned notes");
    int deleted = 0;
    int requeued = 0;
    for (const auto& note : *orphans) {
      const bool neverEdited =
          !note.lastModified || note.lastModified->difference(note.createdAt) <= std::chrono::seconds(60);
      if (neverEdited) {
        noteRepoRequire(co_await notes_->hardDelete(note.id), "deleting an orphaned note");
        ++deleted;
      } else {
        co_await enqueue(std::make_shared<PendingAddNoteOperation>(note));
        ++requeued;
      }
    }
    if (deleted + requeued > 0)
      logger().info("Orphaned temp-id notes: purged " + std::to_string(deleted) + ", re-uploading " +
                    std::to_string(requeued) + " edited ones");
  } catch (...) {
    logger().warning("Purging orphaned temp-id notes failed", noteRepoErrorText(std::current_exception()));
  }
}

// ---- photos and tasks ----

Task<NoteMultisourceRepositoryImpl::Answer<NotePhoto>> NoteMultisourceRepositoryImpl::storeNotePhoto(
    NotePhotoUpload upload, bool queueOnFailure, std::optional<std::string> localOriginalPath) {
  auto self = shared_from_this();
  if (!upload.photoId) upload.photoId = QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
  const std::string runningKey = "photo:" + *upload.photoId;
  co_await inFlight_.settled(runningKey);
  auto running = inFlight_.mark(runningKey);
  NotePhoto photo;
  photo.id = *upload.photoId;
  photo.noteId = upload.noteId;
  photo.photoPath = localOriginalPath.value_or(upload.localFilePath);
  photo.subtitle = upload.subtitle;
  photo.uploadTime = DateTime::fromMillisecondsSinceEpoch(DateTime::now().millisecondsSinceEpoch(), true);
  photo.userId = upload.userId;
  photo.kind = upload.kind;
  std::exception_ptr unexpected;
  if (!queueOnFailure) {
    // A replay: the photo's row says where it stands (its note's server id, its upload time).
    auto row = co_await photos_->getPhotoRow(photo.id);
    if (!row) co_return fail(NoteFailure::server("Unexpected: " + row.error().toString()));
    if (!*row) {
      logger().debug("addNotePhoto replay: local photo " + photo.id + " is gone, nothing to upload");
      co_return photo;
    }
    if ((*row)->isSynced) {
      logger().debug("addNotePhoto replay: photo " + photo.id + " is uploaded already");
      co_return NotePhotoLocalDataSource::toEntity(**row);
    }
    if (!isTemporaryId((*row)->noteId)) upload.noteId = (*row)->noteId;
    photo.noteId = upload.noteId;
    photo.uploadTime = (*row)->uploadTime;
    if (isTemporaryId(upload.noteId))
      co_return fail(NoteFailure::server("note " + upload.noteId + " has no server id yet"));
    if (!isOnline()) co_return fail(NoteFailure::server(kOfflineDuringReplay));
  } else {
    upload.noteId = co_await settledNoteId(upload.noteId);
    photo.noteId = upload.noteId;
    const PendingAddNotePhotoOperation queued(upload);
    try {
      // The device file stays known (the original when given, else the file to upload); the
      // photo and its queued upload land together.
      std::optional<std::string> localPath = localOriginalPath ? localOriginalPath : std::optional(upload.localFilePath);
      noteRepoRequire(co_await photos_->upsertPhoto(photo, false, std::move(localPath), std::nullopt, queueStep(queued)),
                      "saving the photo locally");
    } catch (...) {
      unexpected = std::current_exception();
    }
    if (unexpected) co_return fail(NoteFailure::server("Unexpected: " + noteRepoErrorText(unexpected)));
    if (isTemporaryId(upload.noteId) || !isOnline()) {
      logger().info("Offline → addNotePhoto queued (id=" + photo.id + ")");
      co_return photo;
    }
  }
  std::string remoteFailure;
  try {
    // The same photo always goes to the same object path: an upload that runs again replaces it.
    std::optional<std::string> objectPath = upload.recommendedFilePath;
    if (!objectPath)
      objectPath = NoteSupabaseDataSource::photoObjectPath(upload.userId, upload.noteId, photo.uploadTime,
                                                           upload.localFilePath);
    const NotePhotoModel stored = co_await remote_->addNotePhoto(upload.noteId, upload.localFilePath, upload.userId,
                                                                 upload.subtitle, objectPath, upload.kind);
    db::InTransaction settle;
    if (queueOnFailure) settle = unqueueStep(PendingAddNotePhotoOperation(upload));
    noteRepoRequire(co_await photos_->markSynced(photo.id, stored.photoPath, stored.sizeBytes, std::move(settle)),
                    "marking the photo synced");
    logger().info("Note photo uploaded: " + photo.id + " → " + stored.photoPath);
    co_return stored.toEntity();
  } catch (const ServerException& e) {
    remoteFailure = e.message();
  } catch (...) {
    unexpected = std::current_exception();
  }
  if (unexpected) co_return fail(NoteFailure::server("Unexpected: " + noteRepoErrorText(unexpected)));
  if (!queueOnFailure) co_return fail(NoteFailure::server(remoteFailure));
  logger().info("Remote addNotePhoto failed → queuing: " + remoteFailure);
  co_return photo;
}

Task<NoteMultisourceRepositoryImpl::Answer<NoteTask>> NoteMultisourceRepositoryImpl::storeNoteTask(NoteTask task) {
  auto self = shared_from_this();
  std::string failure;
  try {
    const NoteTaskModel stored = co_await remote_->addOrUpdateNoteTask(NoteTaskModel::fromEntity(task));
    co_return stored.toEntity();
  } catch (const ServerException& e) {
    failure = e.message();
  } catch (const std::exception& e) {
    failure = std::string("Unexpected: ") + e.what();
  }
  co_return fail(NoteFailure::server(failure));
}

Task<NoteMultisourceRepositoryImpl::Answer<NotePhoto>> NoteMultisourceRepositoryImpl::recordNotePhoto(
    std::string photoPath, std::string noteId, std::optional<std::string> subtitle) {
  auto self = shared_from_this();
  std::string failure;
  try {
    const NotePhotoModel stored = co_await remote_->addNotePhotoWithMeta(photoPath, noteId, subtitle);
    co_return stored.toEntity();
  } catch (const ServerException& e) {
    failure = e.message();
  } catch (const std::exception& e) {
    failure = std::string("Unexpected: ") + e.what();
  }
  co_return fail(NoteFailure::server(failure));
}

Task<NoteMultisourceRepositoryImpl::Answer<void>> NoteMultisourceRepositoryImpl::removeNotePhoto(std::string photoId) {
  auto self = shared_from_this();
  std::string failure;
  try {
    co_await remote_->deleteNotePhoto(photoId);
    co_return Answer<void>();
  } catch (const ServerException& e) {
    failure = e.message();
  } catch (const std::exception& e) {
    failure = std::string("Unexpected: ") + e.what();
  }
  co_return fail(NoteFailure::server(failure));
}

// ---- the domain interface ----

void NoteMultisourceRepositoryImpl::addNote(Note note, bool queueOnFailure, Completion<Answer<Note>> done) {
  spawnFn([self = shared_from_this(), note = std::move(note), queueOnFailure, done = std::move(done)]() -> Task<void> {
    done(co_await self->storeNewNote(note, queueOnFailure));
  });
}

void NoteMultisourceRepositoryImpl::updateNote(Note note, bool queueOnFailure, Completion<Answer<void>> done) {
  spawnFn([self = shared_from_this(), note = std::move(note), queueOnFailure, done = std::move(done)]() -> Task<void> {
    auto stored = co_await self->storeNoteChange(note, queueOnFailure);
    if (!stored) {
      done(fail(stored.error()));
      co_return;
    }
    done(Answer<void>());
  });
}

void NoteMultisourceRepositoryImpl::deleteNote(std::string noteId, bool queueOnFailure, Completion<Answer<void>> done) {
  spawnFn([self = shared_from_this(), noteId = std::move(noteId), queueOnFailure, done = std::move(done)]() -> Task<void> {
    done(co_await self->removeNote(noteId, queueOnFailure));
  });
}

void NoteMultisourceRepositoryImpl::addNotePhoto(NotePhotoUpload photo, bool queueOnFailure,
                                                 Completion<Answer<void>> done) {
  spawnFn([self = shared_from_this(), photo = std::move(photo), queueOnFailure, done = std::move(done)]() -> Task<void> {
    std::optional<std::string> original = photo.localOriginalPath;
    auto stored = co_await self->storeNotePhoto(photo, queueOnFailure, std::move(original));
    if (!stored) {
      done(fail(stored.error()));
      co_return;
    }
    done(Answer<void>());
  });
}

void NoteMultisourceRepositoryImpl::getNotes(NotesFilter filter, Completion<Answer<std::vector<Note>>> done) {
  spawnFn([self = shared_from_this(), filter = std::move(filter), done = std::move(done)]() -> Task<void> {
    done(co_await self->fetchNotes(filter));
  });
}

void NoteMultisourceRepositoryImpl::getCachedNotes(NotesFilter filter, Completion<Answer<std::vector<Note>>> done) {
  spawnFn([self = shared_from_this(), filter = std::move(filter), done = std::move(done)]() -> Task<void> {
    done(co_await self->readCachedNotes(filter));
  });
}

void NoteMultisourceRepositoryImpl::updateNoteTask(NoteTask task, Completion<Answer<NoteTask>> done) {
  spawnFn([self = shared_from_this(), task = std::move(task), done = std::move(done)]() -> Task<void> {
    done(co_await self->storeNoteTask(task));
  });
}

void NoteMultisourceRepositoryImpl::addNotePhotoWithMeta(std::string photoPath, std::string noteId,
                                                         std::optional<std::string> subtitle,
                                                         Completion<Answer<NotePhoto>> done) {
  spawnFn([self = shared_from_this(), photoPath = std::move(photoPath), noteId = std::move(noteId),
           subtitle = std::move(subtitle), done = std::move(done)]() -> Task<void> {
    done(co_await self->recordNotePhoto(photoPath, noteId, subtitle));
  });
}

void NoteMultisourceRepositoryImpl::deleteNotePhoto(std::string photoId, Completion<Answer<void>> done) {
  spawnFn([self = shared_from_this(), photoId = std::move(photoId), done = std::move(done)]() -> Task<void> {
    done(co_await self->removeNotePhoto(photoId));
  });
}

void NoteMultisourceRepositoryImpl::currentGardenPlantLink(std::string noteId,
                                                           Completion<std::optional<std::string>> done) {
  spawnFn([self = shared_from_this(), noteId = std::move(noteId), done = std::move(done)]() -> Task<void> {
    auto link = co_await self->notes_->currentGardenPlantId(noteId);
    if (!link) logger().warning("Notes: reading the garden-plant link of " + noteId + " failed", link.error().toString());
    done(link ? *link : std::nullopt);
  });
}

void NoteMultisourceRepositoryImpl::hasLocalGardenPlant(std::int64_t gardenPlantId, Completion<bool> done) {
  spawnFn([self = shared_from_this(), gardenPlantId, done = std::move(done)]() -> Task<void> {
    auto exists = co_await self->notes_->gardenPlantExistsLocally(gardenPlantId);
    // Unknown counts as present: the replay waits instead of dropping the link.
    done(exists ? *exists : true);
  });
}

}  // namespace grv
