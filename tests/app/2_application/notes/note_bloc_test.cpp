// The notes' state: loading the device's copy then the backend's, writes with their messages
// (partial problems included), reminders following tasks, photo uploads, and a holder closed
// while it loads.
#include "app/2_application/notes/note_bloc.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <fstream>

#include "app/2_application/notes/notes_state_support.h"
#include "app/services/notification_service.h"
#include "log_capture_support.h"
#include "platform/backend/backend_test_support.h"
#include "platform/backend/embedded_backend.h"
#include "platform/i18n/translations.h"

namespace grv {
namespace {

using namespace std::chrono_literals;
using notestate::RecordingCenter;
using notestate::ScriptedNoteRepository;
using NoteRepoFailure = content::Failure;

Note journalNote(std::string id, std::string title, std::optional<std::string> gardenPlantId = std::nullopt) {
  Note n;
  n.id = std::move(id);
  n.userId = "u";
  n.title = std::move(title);
  n.gardenPlantId = std::move(gardenPlantId);
  n.createdAt = DateTime::utc(2025, 5, 1);
  return n;
}

NotePhoto journalPhoto(std::string path, DateTime uploaded) {
  NotePhoto p;
  p.id = path;
  p.photoPath = std::move(path);
  p.uploadTime = uploaded;
  return p;
}

struct NoteBlocFixture {
  FakeScheduler time{DateTime::utc(2025, 6, 1, 9)};
  std::shared_ptr<EmbeddedBackend> backend = EmbeddedBackend::inMemory(time);
  std::shared_ptr<ScriptedNoteRepository> repo = std::make_shared<ScriptedNoteRepository>();
  std::shared_ptr<RecordingCenter> center = std::make_shared<RecordingCenter>();
  std::shared_ptr<NotificationService> notifications = std::make_shared<NotificationService>(center, time);
  std::shared_ptr<NoteBloc> bloc;
  std::vector<NoteState> states;
  Subscription sub;

  explicit NoteBlocFixture(bool signedIn = false) {
    time.install();
    EXPECT_TRUE(translations().loadFromAssets("en"));
    BucketDef photos;
    photos.name = "note-photo";
    backend->declareBucket(std::move(photos));
    if (signedIn) (void)testing::runTask(backend->auth().signUp("gardener@example.org", "secret-1"), &time);
    NoteBloc::Dependencies deps;
    deps.notes = repo;
    deps.notifications = notifications;
    deps.photoUploads = std::make_shared<NotePhotoUploadService>(backend);
    deps.backend = backend;
    bloc = std::make_shared<NoteBloc>(std::move(deps));
    sub = bloc->stream().listen([this](const NoteState& s) { states.push_back(s); });
  }
  ~NoteBlocFixture() { bloc->close(); }

  // Sends the event and lets every handler (and the reloads it sends) run to its end.
  void send(NoteEvent event) {
    bloc->add(std::move(event));
    settle();
  }
  void settle() {
    for (int i = 0; i < 40; ++i) {
      QCoreApplication::processEvents();
      time.flush();
    }
  }
  // Sends the event and waits (turning the loop, for work on other threads) until the holder has
  // published `count` more states.
  void sendAndWaitFor(NoteEvent event, std::size_t count) {
    const std::size_t target = states.size() + count;
    bloc->add(std::move(event));
    QElapsedTimer clock;
    clock.start();
    while (states.size() < target && clock.elapsed() < 5000) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
      time.flush();
    }
    settle();
  }
  std::string messageOf(std::size_t index) const {
    if (const auto* s = std::get_if<NoteOperationSuccess>(&states.at(index))) return s->message;
    if (const auto* f = std::get_if<NoteFailure>(&states.at(index))) return f->message;
    return "(no message)";
  }
};

TEST(NoteBloc, TheCachedListStaysWhenTheBackendAnswersEmpty) {
  NoteBlocFixture f;
  const std::vector<Note> cached = {journalNote("1", "Sown")};
  f.repo->cached = cached;
  f.send(LoadNotes{});
  ASSERT_EQ(f.states.size(), 2u);
  EXPECT_EQ(f.states[0], NoteState(NotesLoadSuccess(cached, true)));
  EXPECT_EQ(f.states[1], NoteState(NotesLoadSuccess(cached, false)));
}

TEST(NoteBloc, AFailingBackendIsReportedOnlyWhenNothingIsShown) {
  struct Case {
    std::string failureMessage;
    std::string shown;
  };
  for (const Case& c : {Case{"timeout", "timeout"}, Case{"", "An unknown error occurred"}}) {
    NoteBlocFixture f;
    f.repo->remote = fail(NoteRepoFailure::server(c.failureMessage));
    f.send(LoadNotes{});
    EXPECT_EQ(f.states, (std::vector<NoteState>{NoteLoading{}, NoteFailure{c.shown, {}}}));
  }
  NoteBlocFixture f;
  const std::vector<Note> shown = {journalNote("1", "Sown")};
  f.repo->remote = shown;
  f.send(LoadNotes{});
  f.states.clear();
  f.repo->remote = fail(NoteRepoFailure::server("timeout"));
  f.send(LoadNotes{});
  EXPECT_TRUE(f.states.empty()) << "the notes on screen stay, without a failure";
  EXPECT_EQ(notesOf(f.bloc->state()), shown);
}

TEST(NoteBloc, ThePhotoIndexKeepsTheNewestPhotoPerGardenPlant) {
  Note a = journalNote("1", "a", "17");
  a.photos = {journalPhoto("ten.jpg", DateTime::utc(2025, 5, 1, 10)), journalPhoto("eleven.jpg", DateTime::utc(2025, 5, 1, 11))};
  Note b = journalNote("2", "b", "17");
  b.photos = {journalPhoto("also-eleven.jpg", DateTime::utc(2025, 5, 1, 11))};  // equal time: the first walked stays
  Note c = journalNote("3", "c", "x17");
  c.photos = {journalPhoto("not-a-number.jpg", DateTime::utc(2025, 5, 2))};
  Note d = journalNote("4", "d", "-3");
  d.photos = {journalPhoto("negative.jpg", DateTime::utc(2025, 5, 2))};
  Note e = journalNote("5", "e");
  e.photos = {journalPhoto("no-plant.jpg", DateTime::utc(2025, 5, 2))};
  EXPECT_EQ(NotesLoadSuccess::buildLatestPhotoIndex({a, b, c, d, e}),
            (std::map<std::int64_t, std::string>{{-3, "negative.jpg"}, {17, "eleven.jpg"}}));
}

TEST(NoteBloc, AddingANoteReportsPartialProblemsInsideTheSuccessAndReloads) {
  NoteBlocFixture f;  // signed out
  AddNoteRequested add;
  add.note = journalNote("", "Beans");
  NoteTask task;
  task.id = "t1";
  task.reminderDate = f.time.now() + 1h;
  add.note.task = task;
  add.photoPath = "/photos/beans.jpg";
  add.additionalPhotoPaths = {"/photos/more.jpg"};
  f.send(add);
  ASSERT_GE(f.states.size(), 2u);
  EXPECT_TRUE(std::holds_alternative<NoteLoading>(f.states[0]));
  EXPECT_EQ(f.messageOf(1), "Note added, but some operations failed: No user for photo.");
  EXPECT_TRUE(f.repo->photoUploads.empty()) << "without a user the photos are skipped";
  EXPECT_EQ(f.repo->getNotesCalls, 1) << "the list reloads";
  ASSERT_EQ(f.center->scheduled.size(), 1u);
  EXPECT_EQ(f.center->scheduled[0].title, "Beans");

  NoteBlocFixture in(true);
  in.repo->photoFailure = NoteRepoFailure::photoQuota("Storage full");
  AddNoteRequested withPhoto;
  withPhoto.note = journalNote("", "");
  withPhoto.note.plantId = "55";  // a note about a catalogue plant does not reload the list
  withPhoto.photoPath = "/photos/beans.jpg";
  withPhoto.kind = NotePhotoKind::screenshot;
  withPhoto.localOriginalPath = "/originals/beans.png";
  withPhoto.additionalPhotoPaths = {"", "/photos/more.jpg"};
  in.send(withPhoto);
  EXPECT_EQ(in.messageOf(1),
            "Note added, but some operations failed: Photo addition failed: Storage full; Additional photo failed: "
            "Storage full");
  ASSERT_EQ(in.repo->photoUploads.size(), 2u);
  EXPECT_EQ(in.repo->photoUploads[0].kind, NotePhotoKind::screenshot);
  EXPECT_EQ(in.repo->photoUploads[0].localOriginalPath, "/originals/beans.png");
  EXPECT_EQ(in.repo->photoUploads[1].localFilePath, "/photos/more.jpg");
  EXPECT_EQ(in.repo->photoUploads[1].kind, NotePhotoKind::photo);
  EXPECT_EQ(in.repo->getNotesCalls, 0);

  in.repo->photoFailure.reset();
  in.states.clear();
  in.send(withPhoto);
  EXPECT_EQ(in.messageOf(1), "Note and photo added.");
}

TEST(NoteBloc, AnUpdateWithAFailingPhotoDeletionFailsWithThePartialTextAndStillReloads) {
  NoteBlocFixture f;
  f.repo->failingPhotoDeletes = {"p2"};
  UpdateNoteRequested update;
  update.note = journalNote("9", "Beans");
  update.photoIdsToDelete = {"p1", "p2"};
  f.send(update);
  EXPECT_EQ(f.messageOf(1), "Note updated, but some changes failed: Delete photo p2: photo p2 is gone");
  EXPECT_TRUE(std::holds_alternative<NoteFailure>(f.states[1]));
  EXPECT_EQ(f.repo->deletedPhotos, (std::vector<std::string>{"p1", "p2"}));
  EXPECT_EQ(f.repo->getNotesCalls, 1);
  EXPECT_EQ(f.center->cancelled.size(), 11u) << "a note without task cancels the reminders under its id";
  EXPECT_EQ(f.center->cancelled.back(), NotificationService::dueNotificationId("9"));

  f.repo->updateFailure = NoteRepoFailure::server("not yours");
  f.states.clear();
  f.send(update);
  EXPECT_EQ(f.states, (std::vector<NoteState>{NoteLoading{}, NoteFailure{"not yours", {}}}));
}

TEST(NoteBloc, MarkingATaskDoneCancelsItsRemindersAndReopeningSchedulesThemAgain) {
  NoteBlocFixture f;
  NoteTask task;
  task.id = "t7";
  task.noteId = "9";
  task.reminderDate = f.time.now() + 2h;
  f.send(TaskStatusChanged{task, true});
  EXPECT_EQ(f.messageOf(1), "Task status updated successfully.");
  EXPECT_TRUE(f.repo->taskUpdates.at(0).isDone);
  EXPECT_EQ(f.center->cancelled.size(), 11u);
  EXPECT_TRUE(f.center->scheduled.empty());

  f.send(TaskStatusChanged{task, false});
  ASSERT_EQ(f.center->scheduled.size(), 1u);
  EXPECT_EQ(f.center->scheduled[0].title, "Task Reminder");
  EXPECT_EQ(f.repo->getNotesCalls, 2);

  // A reminder that cannot be scheduled: the task is stored, the failure says so, no reload.
  task.dueDate = f.time.now() + 3h;
  f.center->refusedIds = {NotificationService::dueNotificationId("t7")};
  f.states.clear();
  f.send(TaskStatusChanged{task, false});
  EXPECT_TRUE(f.messageOf(1).starts_with("Task updated, but reminder operation failed: "));
  EXPECT_EQ(f.repo->getNotesCalls, 2);
}

TEST(NoteBloc, AHolderClosedWhileItLoadsPublishesNothing) {
  NoteBlocFixture f;
  f.repo->holdReads = true;
  f.repo->cached = std::vector<Note>{journalNote("1", "Sown")};
  f.send(LoadNotes{});
  f.bloc->close();
  while (!f.repo->held.empty()) {
    f.repo->answerHeld();
    f.settle();
  }
  EXPECT_TRUE(f.states.empty());
  EXPECT_EQ(f.bloc->state(), NoteState(NoteInitial{}));
  EXPECT_EQ(f.repo->getNotesCalls, 0) << "it stopped after the device's copy";
}

TEST(NoteBloc, APhotoWithUploadMetadataIsUploadedRecordedAndReloaded) {
  {
    NoteBlocFixture f;  // signed out
    CapturedLog log;
    f.send(AddPhotoToNoteWithMeta{"9", "/nowhere.jpg", std::nullopt, "Malus", NotePhotoUploadMeta{}});
    EXPECT_EQ(f.messageOf(1), "User not authenticated");
    EXPECT_EQ(log.matching("NoteBloc: User not authenticated").size(), 1u);
  }
  NoteBlocFixture f(true);
  QTemporaryDir folder;
  const std::string file = folder.filePath("compressed.jpg").toStdString();
  std::ofstream(file) << "jpeg bytes";
  NotePhotoUploadMeta meta;
  meta.gardenId = 5;
  meta.gardenName = "Mein Garten";
  f.sendAndWaitFor(AddPhotoToNoteWithMeta{"9", file, std::nullopt, "Malus", meta}, 3);
  EXPECT_EQ(f.messageOf(1), "Photo added successfully.");
  ASSERT_EQ(f.repo->recordedPhotoPaths.size(), 1u);
  const std::string user = f.backend->auth().currentUser()->id;
  EXPECT_EQ(f.repo->recordedPhotoPaths[0], user + "/garden5/mein_garten_20250601T090000.jpg");
  EXPECT_EQ(f.repo->getNotesCalls, 1);

  CapturedLog log;
  f.states.clear();
  f.sendAndWaitFor(AddPhotoToNoteWithMeta{"9", folder.filePath("missing.jpg").toStdString(), std::nullopt, "Malus", meta}, 2);
  EXPECT_EQ(f.messageOf(1), "Photo upload failed");
  EXPECT_EQ(log.matching("NoteBloc: reading photo for upload failed").size(), 1u);
}

}  // namespace
}  // namespace grv
