#pragma once
// NoteBloc: the app-wide state of the user's notes (journal notes with an optional task and
// photos). Screens send it events; it calls the note repository, schedules and cancels task
// reminders, uploads photos with their upload metadata, and publishes states that always carry
// the notes list on screen, so the list never empties during an operation. A load shows the
// device's copy first, then the backend's; every write shows a loading state, then a success or
// failure message, and then reloads the notes. Events are handled as they arrive (handlers of
// different events may interleave at their waits).
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "app/3_domain/core/failures/note_failure.h"
#include "app/3_domain/entities/note.h"
#include "app/3_domain/entities/notes_filter.h"
#include "app/services/note_photo_upload_service.h"
#include "platform/async/task.h"
#include "platform/state/bloc.h"

namespace grv {

class BackendClient;
class NoteRepository;
class NotePhotoLocalDataSource;
class NotificationService;

// ---- states (each carries the notes list shown) ----

struct NoteInitial {
  std::vector<Note> notes;
  bool operator==(const NoteInitial&) const = default;
};
struct NoteLoading {
  std::vector<Note> notes;
  bool operator==(const NoteLoading&) const = default;
};
struct NotesLoadSuccess {
  std::vector<Note> notes;
  std::map<std::int64_t, std::string> latestPhotoByGardenPlant;  // garden plant id -> photo path
  bool fromCache = false;

  NotesLoadSuccess() = default;
  NotesLoadSuccess(std::vector<Note> loaded, bool cached);
  // Per garden plant id (one that reads as a whole number), the path of the photo with the latest
  // upload time among the notes' photos; on equal times the first one walked stays.
  static std::map<std::int64_t, std::string> buildLatestPhotoIndex(const std::vector<Note>& notes);
  bool operator==(const NotesLoadSuccess&) const = default;
};
struct NoteOperationSuccess {
  std::string message;  // not compared
  std::vector<Note> notes;
  bool operator==(const NoteOperationSuccess& o) const { return notes == o.notes; }
};
// NoteFailure: app/3_domain/core/failures/note_failure.h

using NoteState = std::variant<NoteInitial, NoteLoading, NotesLoadSuccess, NoteOperationSuccess, NoteFailure>;
const std::vector<Note>& notesOf(const NoteState& state);

// ---- events ----

struct LoadNotes {
  NotesFilter filter;
};
struct AddNoteRequested {
  Note note;
  std::optional<std::string> photoPath;
  std::optional<std::string> recommendedFilePath;
  std::optional<std::string> photoSubtitle;
  std::vector<std::string> additionalPhotoPaths;
  NotePhotoKind kind = NotePhotoKind::photo;
  std::optional<std::string> localOriginalPath;
  bool operator==(const AddNoteRequested&) const = default;
};
struct UpdateNoteRequested {
  Note note;
  std::optional<std::string> photoPath;
  std::optional<std::string> recommendedFilePath;
  std::vector<std::string> photoIdsToDelete;
  std::optional<NotesFilter> filter;  // the reload's; absent: the default filter
  std::optional<std::string> photoSubtitle;
};
struct DeleteNoteRequested {
  std::string noteId;
};
struct TaskStatusChanged {
  NoteTask task;
  bool isDone = false;
};
struct AddPhotoToNoteWithMeta {
  std::string noteId;
  std::string photoPath;  // the prepared (compressed) file to upload
  std::optional<std::string> localOriginalPath;
  std::optional<std::string> subtitle;
  NotePhotoUploadMeta meta;
};
struct DeletePhotoFromNote {
  std::string photoId;
  std::string noteId;  // not used
};

using NoteEvent = std::variant<LoadNotes, AddNoteRequested, UpdateNoteRequested, DeleteNoteRequested,
                               TaskStatusChanged, AddPhotoToNoteWithMeta, DeletePhotoFromNote>;

class NoteBloc : public Bloc<NoteEvent, NoteState> {
 public:
  struct Dependencies {
    std::shared_ptr<NoteRepository> notes;
    std::shared_ptr<NotificationService> notifications;
    std::shared_ptr<NotePhotoUploadService> photoUploads;
    std::shared_ptr<BackendClient> backend;  // the signed-in user's id
    // The device's photo table, where an uploaded photo's original is recorded (optional).
    std::shared_ptr<NotePhotoLocalDataSource> localPhotos;
  };
  explicit NoteBloc(Dependencies dependencies);

 private:
  Task<void> onLoad(LoadNotes event, Emitter<NoteState>& emit);
  Task<void> onAdd(AddNoteRequested event, Emitter<NoteState>& emit);
  Task<void> onUpdate(UpdateNoteRequested event, Emitter<NoteState>& emit);
  Task<void> onDelete(DeleteNoteRequested event, Emitter<NoteState>& emit);
  Task<void> onTaskStatus(TaskStatusChanged event, Emitter<NoteState>& emit);
  Task<void> onAddPhotoWithMeta(AddPhotoToNoteWithMeta event, Emitter<NoteState>& emit);
  Task<void> onDeletePhoto(DeletePhotoFromNote event, Emitter<NoteState>& emit);

  std::optional<std::string> signedInUserId() const;
  // Sends the reload unless the holder was closed meanwhile.
  void reload(NotesFilter filter = {});

  Dependencies deps_;
};

}  // namespace grv
