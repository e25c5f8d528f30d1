#pragma once
// The garden journal's writes that the outbox replays, and what the replay asks of the local
// note store. Operations that wait hand their answer to a completion (called once, on the loop).
//
// Each write saves locally first and then reaches the backend when online; with queueOnFailure
// false (an outbox replay) a write that cannot reach the backend reports a failure instead of
// queueing itself again ("Offline during outbox replay" while offline, the backend's message
// for a refusal).
#include <optional>
#include <string>
#include <vector>

#include "app/3_domain/core/completion.h"
#include "app/3_domain/core/failures/content_failures.h"
#include "app/3_domain/entities/note.h"
#include "app/3_domain/entities/notes_filter.h"
#include "platform/result/result.h"

namespace grv {

// A photo to upload from a device file and attach to a note.
struct NotePhotoUpload {
  std::string noteId;
  std::string localFilePath;
  std::string userId;
  std::optional<std::string> subtitle;
  std::optional<std::string> recommendedFilePath;
  std::optional<std::string> photoId;  // the id given to the photo beforehand
  NotePhotoKind kind = NotePhotoKind::photo;
  std::optional<std::string> localOriginalPath;  // the untouched original kept on the device
  bool operator==(const NotePhotoUpload&) const = default;
};

class NoteRepository {
 public:
  virtual ~NoteRepository() = default;
  // The stored note (a temporary id replaced by the backend's) or a failure.
  virtual void addNote(Note note, bool queueOnFailure, Completion<Result<Note, content::Failure>> done) = 0;
  virtual void updateNote(Note note, bool queueOnFailure, Completion<Result<void, content::Failure>> done) = 0;
  virtual void deleteNote(std::string noteId, bool queueOnFailure, Completion<Result<void, content::Failure>> done) = 0;
  // A full photo storage fails with the photo-quota failure.
  virtual void addNotePhoto(NotePhotoUpload photo, bool queueOnFailure,
                            Completion<Result<void, content::Failure>> done) = 0;

  // Notes matching the filter with their photos: from the backend when it can be reached
  // (merged into the device's copy), else from the device's copy.
  virtual void getNotes(NotesFilter filter, Completion<Result<std::vector<Note>, content::Failure>> done) = 0;
  // Notes matching the filter from the device's copy only.
  virtual void getCachedNotes(NotesFilter filter, Completion<Result<std::vector<Note>, content::Failure>> done) = 0;
  // Backend only: the stored task.
  virtual void updateNoteTask(NoteTask task, Completion<Result<NoteTask, content::Failure>> done) = 0;
  // Backend only: records a photo whose file is already in the photo storage.
  virtual void addNotePhotoWithMeta(std::string photoPath, std::string noteId, std::optional<std::string> subtitle,
                                    Completion<Result<NotePhoto, content::Failure>> done) = 0;
  // Backend only: deletes the photo row (and its file when no other photo uses it).
  virtual void deleteNotePhoto(std::string photoId, Completion<Result<void, content::Failure>> done) = 0;
};

// What a replayed note asks of the local note store before it is sent: a note may still link a
// garden plant by its temporary (negative) id.
class NoteGardenPlantLinks {
 public:
  virtual ~NoteGardenPlantLinks() = default;
  // The garden-plant link the local note holds now (none: no such note or no link).
  virtual void currentGardenPlantLink(std::string noteId, Completion<std::optional<std::string>> done) = 0;
  // Whether a local garden plant with this id exists.
  virtual void hasLocalGardenPlant(std::int64_t gardenPlantId, Completion<bool> done) = 0;
};

}  // namespace grv
