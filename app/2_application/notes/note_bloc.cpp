#include "app/2_application/notes/note_bloc.h"

#include <QFile>
#include <charconv>
#include <chrono>

#include "app/3_domain/repositories/note_repository.h"
#include "app/4_infrastructure/datasources/note_photo_local_data_source.h"
#include "app/services/notification_service.h"
#include "platform/async/background_executor.h"
#include "platform/async/completer.h"
#include "platform/backend/backend_client.h"
#include "platform/i18n/translations.h"
#include "platform/log/logger.h"

namespace grv {

namespace {

using NoteListAnswer = Result<std::vector<Note>, content::Failure>;
using SavedNoteAnswer = Result<Note, content::Failure>;
using NoteDoneAnswer = Result<void, content::Failure>;
using NoteTaskAnswer = Result<NoteTask, content::Failure>;
using NotePhotoAnswer = Result<NotePhoto, content::Failure>;

std::string noteFailureMessage(const content::Failure& failure) {
  return failure.message().empty() ? tr("tNOTE_UNKNOWN_ERROR") : failure.message();
}

std::string joinNoteProblems(const std::vector<std::string>& problems) {
  std::string out;
  for (const auto& p : problems) out += (out.empty() ? "" : "; ") + p;
  return out;
}

std::string noteTaskTitle(const Note& note) {
  return note.title && !note.title->empty() ? *note.title : tr("tNOTE_UNTITLED_TASK");
}

std::optional<std::int64_t> wholeGardenPlantId(const std::optional<std::string>& text) {
  if (!text || text->empty()) return std::nullopt;
  std::string_view digits = *text;
  if (digits.front() == '+') digits.remove_prefix(1);
  std::int64_t value = 0;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (ec != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  return value;
}

}  // namespace

// ---- states ----

NotesLoadSuccess::NotesLoadSuccess(std::vector<Note> loaded, bool cached)
    : notes(std::move(loaded)), latestPhotoByGardenPlant(buildLatestPhotoIndex(notes)), fromCache(cached) {}

std::map<std::int64_t, std::string> NotesLoadSuccess::buildLatestPhotoIndex(const std::vector<Note>& notes) {
  std::map<std::int64_t, std::pair<DateTime, std::string>> latest;
  for (const auto& note : notes) {
    const auto id = wholeGardenPlantId(note.gardenPlantId);
    if (!id) continue;
    for (const auto& photo : note.photos) {
      auto it = latest.find(*id);
      if (it == latest.end()) {
        latest.emplace(*id, std::make_pair(photo.uploadTime, photo.photoPath));
      } else if (photo.uploadTime.isAfter(it->second.first)) {
        it->second = {photo.uploadTime, photo.photoPath};
      }
    }
  }
  std::map<std::int64_t, std::string> out;
  for (auto& [id, entry] : latest) out.emplace(id, std::move(entry.second));
  return out;
}

const std::vector<Note>& notesOf(const NoteState& state) {
  return std::visit([](const auto& s) -> const std::vector<Note>& { return s.notes; }, state);
}

// ---- the holder ----

NoteBloc::NoteBloc(Dependencies dependencies) : Bloc(NoteInitial{}), deps_(std::move(dependencies)) {
  on<LoadNotes>([this](const LoadNotes& e, Emitter<NoteState>& emit) { return onLoad(e, emit); });
  on<AddNoteRequested>([this](const AddNoteRequested& e, Emitter<NoteState>& emit) { return onAdd(e, emit); });
  on<UpdateNoteRequested>([this](const UpdateNoteRequested& e, Emitter<NoteState>& emit) { return onUpdate(e, emit); });
  on<DeleteNoteRequested>([this](const DeleteNoteRequested& e, Emitter<NoteState>& emit) { return onDelete(e, emit); });
  on<TaskStatusChanged>([this](const TaskStatusChanged& e, Emitter<NoteState>& emit) { return onTaskStatus(e, emit); });
  on<AddPhotoToNoteWithMeta>(
      [this](const AddPhotoToNoteWithMeta& e, Emitter<NoteState>& emit) { return onAddPhotoWithMeta(e, emit); });
  on<DeletePhotoFromNote>(
      [this](const DeletePhotoFromNote& e, Emitter<NoteState>& emit) { return onDeletePhoto(e, emit); });
}

std::optional<std::string> NoteBloc::signedInUserId() const {
  if (!deps_.backend) return std::nullopt;
  const auto user = deps_.backend->auth().currentUser();
  if (!user || user->id.empty()) return std::nullopt;
  return user->id;
}

void NoteBloc::reload(NotesFilter filter) {
  if (!isClosed()) add(LoadNotes{std::move(filter)});
}

Task<void> NoteBloc::onLoad(LoadNotes event, Emitter<NoteState>& emit) {
  auto repo = deps_.notes;
  const auto started = std::chrono::steady_clock::now();
  std::function<void(Completion<NoteListAnswer>)> readCache = [repo, filter = event.filter](auto done) {
    repo->getCachedNotes(filter, std::move(done));
  };
  const NoteListAnswer cached = co_await awaitCallback<NoteListAnswer>(std::move(readCache));
  const auto tookMs =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started).count();
  logger().debug("📓 NoteBloc: cache read took " + std::to_string(tookMs) + "ms");
  if (emit.isDone()) co_return;
  std::size_t shownFromCache = 0;
  if (cached && !cached->empty()) {
    shownFromCache = cached->size();
    emit(NotesLoadSuccess(*cached, true));
  } else if (notesOf(state()).empty()) {
    emit(NoteLoading{notesOf(state())});
  }

  std::function<void(Completion<NoteListAnswer>)> readRemote = [repo, filter = event.filter](auto done) {
    repo->getNotes(filter, std::move(done));
  };
  NoteListAnswer remote = co_await awaitCallback<NoteListAnswer>(std::move(readRemote));
  if (emit.isDone()) co_return;
  if (!remote) {
    if (notesOf(state()).empty()) emit(NoteFailure{noteFailureMessage(remote.error()), notesOf(state())});
    co_return;
  }
  std::vector<Note> notes = std::move(*remote);
  if (notes.empty() && shownFromCache > 0) {
    logger().debug("NoteBloc: remote returned 0 notes but cache had " + std::to_string(shownFromCache) +
                   " — keeping cache.");
    notes = *cached;
  }
  emit(NotesLoadSuccess(std::move(notes), false));
}

Task<void> NoteBloc::onAdd(AddNoteRequested event, Emitter<NoteState>& emit) {
  auto repo = deps_.notes;
  emit(NoteLoading{notesOf(state())});
  std::function<void(Completion<SavedNoteAnswer>)> add = [repo, note = event.note](auto done) {
    repo->addNote(note, true, std::move(done));
  };
  const SavedNoteAnswer saved = co_await awaitCallback<SavedNoteAnswer>(std::move(add));
  if (!saved) {
    emit(NoteFailure{noteFailureMessage(saved.error()), notesOf(state())});
    co_return;
  }
  const Note note = *saved;
  std::vector<std::string> problems;

  if (note.task && !note.task->isDone && deps_.notifications) {
    std::exception_ptr error;
    try {
      std::string reminderTitle = noteTaskTitle(note);
      co_await deps_.notifications->scheduleTaskReminder(*note.task, std::move(reminderTitle));
    } catch (...) {
      error = std::current_exception();
    }
    if (error) problems.push_back(tr("tNOTE_REMINDER_SCHEDULING_FAILED", {{"error", describeException(error)}}));
  }

  const auto user = signedInUserId();
  const bool withPhoto = event.photoPath && !event.photoPath->empty();
  if (withPhoto) {
    if (!user) {
      problems.push_back(tr("tNOTE_NO_USER_FOR_PHOTO"));
    } else {
      NotePhotoUpload upload;
      upload.noteId = note.id;
      upload.localFilePath = *event.photoPath;
      upload.userId = *user;
      upload.subtitle = event.photoSubtitle;
      upload.recommendedFilePath = event.recommendedFilePath;
      upload.kind = event.kind;
      upload.localOriginalPath = event.localOriginalPath;
      std::function<void(Completion<NoteDoneAnswer>)> addPhoto = [repo, upload](auto done) {
        repo->addNotePhoto(upload, true, std::move(done));
      };
      const NoteDoneAnswer added = co_await awaitCallback<NoteDoneAnswer>(std::move(addPhoto));
      if (!added)
        problems.push_back(tr("tNOTE_PHOTO_ADDITION_FAILED", {{"error", noteFailureMessage(added.error())}}));
    }
  }
  if (!event.additionalPhotoPaths.empty() && user) {
    for (const auto& path : event.additionalPhotoPaths) {
      if (path.empty()) continue;
      NotePhotoUpload upload;
      upload.noteId = note.id;
      upload.localFilePath = path;
      upload.userId = *user;
      upload.subtitle = event.photoSubtitle;
      upload.recommendedFilePath = event.recommendedFilePath;
      std::function<void(Completion<NoteDoneAnswer>)> addPhoto = [repo, upload](auto done) {
        repo->addNotePhoto(upload, true, std::move(done));
      };
      const NoteDoneAnswer added = co_await awaitCallback<NoteDoneAnswer>(std::move(addPhoto));
      if (!added)
        problems.push_back(tr("tNOTE_ADDITIONAL_PHOTO_FAILED", {{"error", noteFailureMessage(added.error())}}));
    }
  }

  std::string message;
  if (problems.empty()) {
    message = tr(withPhoto ? "tNOTE_AND_PHOTO_ADDED_SUCCESS" : "tNOTE_ADDED_SUCCESS");
  } else {
    message = tr("tNOTE_ADDED_PARTIAL", {{"problems", joinNoteProblems(problems)}});
  }
  emit(NoteOperationSuccess{message, notesOf(state())});
  if (!note.plantId) reload();
}

Task<void> NoteBloc::onUpdate(UpdateNoteRequested event, Emitter<NoteState>& emit) {
  auto repo = deps_.notes;
  emit(NoteLoading{notesOf(state())});
  std::function<void(Completion<NoteDoneAnswer>)> update = [repo, note = event.note](auto done) {
    repo->updateNote(note, true, std::move(done));
  };
  const NoteDoneAnswer updated = co_await awaitCallback<NoteDoneAnswer>(std::move(update));
  if (!updated) {
    emit(NoteFailure{noteFailureMessage(updated.error()), notesOf(state())});
    co_return;
  }
  const Note& note = event.note;
  std::vector<std::string> problems;

  if (deps_.notifications) {
    std::exception_ptr error;
    try {
      if (!note.task) {
        co_await deps_.notifications->cancelTaskReminders(note.id);
      } else if (note.task->isDone) {
        co_await deps_.notifications->cancelTaskReminders(note.task->id);
      } else {
        std::string reminderTitle = noteTaskTitle(note);
        co_await deps_.notifications->scheduleTaskReminder(*note.task, std::move(reminderTitle));
      }
    } catch (...) {
      error = std::current_exception();
    }
    if (error) {
      problems.push_back(tr("tNOTE_REMINDER_FAILED", {{"error", describeException(error)}}));
      logger().error("NoteBloc: Reminder handling failed", describeException(error));
    }
  }

  for (const auto& photoId : event.photoIdsToDelete) {
    std::function<void(Completion<NoteDoneAnswer>)> remove = [repo, photoId](auto done) {
      repo->deleteNotePhoto(photoId, std::move(done));
    };
    const NoteDoneAnswer removed = co_await awaitCallback<NoteDoneAnswer>(std::move(remove));
    if (!removed)
      problems.push_back(
          tr("tNOTE_DELETE_PHOTO_FAILED", {{"id", photoId}, {"error", noteFailureMessage(removed.error())}}));
  }

  const auto user = signedInUserId();
  if (event.photoPath && !event.photoPath->empty() && user) {
    NotePhotoUpload upload;
    upload.noteId = note.id;
    upload.localFilePath = *event.photoPath;
    upload.userId = *user;
    upload.subtitle = event.photoSubtitle;
    upload.recommendedFilePath = event.recommendedFilePath;
    std::function<void(Completion<NoteDoneAnswer>)> addPhoto = [repo, upload](auto done) {
      repo->addNotePhoto(upload, true, std::move(done));
    };
    const NoteDoneAnswer added = co_await awaitCallback<NoteDoneAnswer>(std::move(addPhoto));
    if (!added) problems.push_back(tr("tNOTE_ADD_PHOTO_FAILED", {{"error", noteFailureMessage(added.error())}}));
  }

  if (problems.empty()) {
    emit(NoteOperationSuccess{tr("tNOTE_UPDATED_SUCCESS"), notesOf(state())});
  } else {
    emit(NoteFailure{tr("tNOTE_UPDATED_PARTIAL") + ": " + joinNoteProblems(problems), notesOf(state())});
  }
  reload(event.filter.value_or(NotesFilter{}));
}

Task<void> NoteBloc::onDelete(DeleteNoteRequested event, Emitter<NoteState>& emit) {
  auto repo = deps_.notes;
  emit(NoteLoading{notesOf(state())});
  std::function<void(Completion<NoteDoneAnswer>)> remove = [repo, id = event.noteId](auto done) {
    repo->deleteNote(id, true, std::move(done));
  };
  const NoteDoneAnswer removed = co_await awaitCallback<NoteDoneAnswer>(std::move(remove));
  if (!removed) {
    emit(NoteFailure{noteFailureMessage(removed.error()), notesOf(state())});
    co_return;
  }
  if (auto notifications = deps_.notifications) {
    // Not awaited: the reminders go while the list reloads; cancelling never fails.
    spawnFn([notifications, id = event.noteId]() -> Task<void> { co_await notifications->cancelTaskReminders(id); });
  }
  emit(NoteOperationSuccess{tr("tNOTE_DELETED_SUCCESSFULLY"), notesOf(state())});
  reload();
}

Task<void> NoteBloc::onTaskStatus(TaskStatusChanged event, Emitter<NoteState>& emit) {
  auto repo = deps_.notes;
  emit(NoteLoading{notesOf(state())});
  const NoteTask task = event.task.copyWith(event.isDone);
  std::function<void(Completion<NoteTaskAnswer>)> update = [repo, task](auto done) {
    repo->updateNoteTask(task, std::move(done));
  };
  const NoteTaskAnswer stored = co_await awaitCallback<NoteTaskAnswer>(std::move(update));
  if (!stored) {
    emit(NoteFailure{noteFailureMessage(stored.error()), notesOf(state())});
    co_return;
  }
  std::exception_ptr error;
  if (deps_.notifications) {
    std::string reminderTitle = tr("tNOTE_TASK_REMINDER_TITLE");
    try {
      if (task.isDone) {
        co_await deps_.notifications->cancelTaskReminders(task.id);
      } else {
        co_await deps_.notifications->scheduleTaskReminder(task, std::move(reminderTitle));
      }
    } catch (...) {
      error = std::current_exception();
    }
  }
  if (error) {
    emit(NoteFailure{tr("tNOTE_TASK_REMINDER_OPERATION_FAILED", {{"error", describeException(error)}}),
                     notesOf(state())});
    co_return;
  }
  emit(NoteOperationSuccess{tr("tNOTE_TASK_STATUS_UPDATED"), notesOf(state())});
  reload();
}

Task<void> NoteBloc::onAddPhotoWithMeta(AddPhotoToNoteWithMeta event, Emitter<NoteState>& emit) {
  auto repo = deps_.notes;
  emit(NoteLoading{notesOf(state())});
  const auto user = signedInUserId();
  if (!user) {
    logger().error("NoteBloc: User not authenticated");
    emit(NoteFailure{tr("tNOTE_USER_NOT_AUTHENTICATED"), notesOf(state())});
    co_return;
  }
  std::optional<std::string> storagePath;
  std::exception_ptr error;
  try {
    BackgroundExecutor pool;
    auto readFile = [path = event.photoPath]() -> QByteArray {
      QFile file(QString::fromStdString(path));
      if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error("cannot open the photo file " + path);
      return file.readAll();
    };
    Task<QByteArray> reading = pool.run(std::move(readFile));  // named: g++ 12 and co_await
    QByteArray bytes = co_await std::move(reading);
    if (deps_.photoUploads) storagePath = co_await deps_.photoUploads->uploadNotePhoto(std::move(bytes), event.meta, *user);
  } catch (...) {
    error = std::current_exception();
  }
  if (error) logger().error("NoteBloc: reading photo for upload failed", describeException(error));
  if (!storagePath) {
    logger().error("NoteBloc: Photo upload failed");
    emit(NoteFailure{tr("tNOTE_PHOTO_UPLOAD_FAILED"), notesOf(state())});
    co_return;
  }
  std::function<void(Completion<NotePhotoAnswer>)> record = [repo, path = *storagePath, noteId = event.noteId,
                                                             subtitle = event.subtitle](auto done) {
    repo->addNotePhotoWithMeta(path, noteId, subtitle, std::move(done));
  };
  const NotePhotoAnswer recorded = co_await awaitCallback<NotePhotoAnswer>(std::move(record));
  if (!recorded) {
    logger().error("NoteBloc: Failed to save photo meta → " + recorded.error().toString());
    emit(NoteFailure{noteFailureMessage(recorded.error()), notesOf(state())});
    co_return;
  }
  if (deps_.localPhotos) {
    NotePhoto photo = *recorded;
    std::optional<std::string> remotePath = photo.photoPath;
    std::optional<std::string> localPath = event.localOriginalPath;
    auto kept = co_await deps_.localPhotos->upsertPhoto(std::move(photo), true, std::move(localPath), std::move(remotePath));
    if (!kept) logger().warning("NoteBloc: the photo could not be recorded on the device", kept.error().toString());
  }
  emit(NoteOperationSuccess{tr("tNOTE_PHOTO_ADDED_SUCCESS"), notesOf(state())});
  reload();
}

Task<void> NoteBloc::onDeletePhoto(DeletePhotoFromNote event, Emitter<NoteState>& emit) {
  auto repo = deps_.notes;
  emit(NoteLoading{notesOf(state())});
  std::function<void(Completion<NoteDoneAnswer>)> remove = [repo, id = event.photoId](auto done) {
    repo->deleteNotePhoto(id, std::move(done));
  };
  const NoteDoneAnswer removed = co_await awaitCallback<NoteDoneAnswer>(std::move(remove));
  if (!removed) {
    emit(NoteFailure{noteFailureMessage(removed.error()), notesOf(state())});
    co_return;
  }
  emit(NoteOperationSuccess{tr("tNOTE_PHOTO_DELETED_SUCCESS"), notesOf(state())});
  reload();
}

}  // namespace grv
