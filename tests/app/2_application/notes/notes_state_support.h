#pragma once
// Test doubles for the notes' state holders: a notification center that records what it is
// asked, and a note repository whose answers a test sets or holds back.
#include <deque>
#include <functional>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/3_domain/repositories/note_repository.h"
#include "platform/notify/local_notifications.h"

namespace grv::notestate {

class RecordingCenter final : public notify::NotificationCenter {
 public:
  std::vector<notify::ScheduledNotification> scheduled;
  std::vector<int> cancelled;
  int initializations = 0;
  bool failInitialize = false;
  std::set<int> refusedIds;  // scheduling these throws

  Task<void> initialize() override {
    ++initializations;
    if (failInitialize) throw std::runtime_error("no notification service");
    co_return;
  }
  Task<void> schedule(notify::ScheduledNotification notification) override {
    if (refusedIds.contains(notification.id)) throw std::runtime_error("refused " + std::to_string(notification.id));
    scheduled.push_back(std::move(notification));
    co_return;
  }
  Task<void> cancel(int id) override {
    cancelled.push_back(id);
    co_return;
  }
  Task<void> cancelAll() override {
    ++cancelAllCalls;
    co_return;
  }
  int cancelAllCalls = 0;
  Task<void> flush() override { co_return; }
};

// Answers at once with the set answers; a held call waits in `held` until the test answers it.
class ScriptedNoteRepository final : public NoteRepository {
 public:
  using Failure = content::Failure;
  template <class T>
  using Answer = Result<T, Failure>;

  Answer<std::vector<Note>> cached = std::vector<Note>{};
  Answer<std::vector<Note>> remote = std::vector<Note>{};
  std::optional<Failure> addFailure;
  std::optional<Failure> updateFailure;
  std::set<std::string> failingPhotoDeletes;
  std::optional<Failure> photoFailure;
  bool holdReads = false;
  std::deque<std::function<void()>> held;

  int getNotesCalls = 0;
  int getCachedCalls = 0;
  std::vector<NotePhotoUpload> photoUploads;
  std::vector<std::string> deletedPhotos;
  std::vector<NoteTask> taskUpdates;
  std::vector<std::string> recordedPhotoPaths;

  void addNote(Note note, bool, Completion<Answer<Note>> done) override {
    if (addFailure) return done(fail(*addFailure));
    if (note.id.empty()) note.id = "101";
    done(note);
  }
  void updateNote(Note, bool, Completion<Answer<void>> done) override {
    if (updateFailure) return done(fail(*updateFailure));
    done({});
  }
  void deleteNote(std::string, bool, Completion<Answer<void>> done) override { done({}); }
  void addNotePhoto(NotePhotoUpload photo, bool, Completion<Answer<void>> done) override {
    photoUploads.push_back(photo);
    if (photoFailure) return done(fail(*photoFailure));
    done({});
  }
  void getNotes(NotesFilter, Completion<Answer<std::vector<Note>>> done) override {
    ++getNotesCalls;
    answerRead(remote, std::move(done));
  }
  void getCachedNotes(NotesFilter, Completion<Answer<std::vector<Note>>> done) override {
    ++getCachedCalls;
    answerRead(cached, std::move(done));
  }
  void updateNoteTask(NoteTask task, Completion<Answer<NoteTask>> done) override {
    taskUpdates.push_back(task);
    done(task);
  }
  void addNotePhotoWithMeta(std::string photoPath, std::string noteId, std::optional<std::string> subtitle,
                            Completion<Answer<NotePhoto>> done) override {
    recordedPhotoPaths.push_back(photoPath);
    NotePhoto photo;
    photo.id = "p-" + std::to_string(recordedPhotoPaths.size());
    photo.noteId = std::move(noteId);
    photo.photoPath = std::move(photoPath);
    photo.subtitle = std::move(subtitle);
    done(photo);
  }
  void deleteNotePhoto(std::string photoId, Completion<Answer<void>> done) override {
    deletedPhotos.push_back(photoId);
    if (failingPhotoDeletes.contains(photoId)) return done(fail(Failure::server("photo " + photoId + " is gone")));
    done({});
  }

  // Answers the oldest held read.
  void answerHeld() {
    auto next = std::move(held.front());
    held.pop_front();
    next();
  }

 private:
  void answerRead(const Answer<std::vector<Note>>& answer, Completion<Answer<std::vector<Note>>> done) {
    if (holdReads) {
      held.push_back([answer, done = std::move(done)] { done(answer); });
      return;
    }
    done(answer);
  }
};

}  // namespace grv::notestate
