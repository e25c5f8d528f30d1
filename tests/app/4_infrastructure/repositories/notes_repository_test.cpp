#include <gtest/gtest.h>

#include <QFile>
#include <algorithm>

#include "app/3_domain/core/failures/data_exceptions.h"
#include "app/4_infrastructure/log_capture_support.h"
#include "app/4_infrastructure/repositories/notes_support.h"

namespace grv::notestest {
namespace {

using Failure = content::Failure;

std::string writePhotoFile(Journal& j, const std::string& name, const QByteArray& bytes) {
  const QString path = j.folder.filePath(QString::fromStdString(name));
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
  return path.toStdString();
}

std::string serverMessage(Journal& j, Task<std::vector<NoteModel>> task) {
  try {
    j.run(std::move(task));
  } catch (const ServerException& e) {
    return e.message();
  }
  return "no failure";
}

TEST(NoteRepository, AnOnlineNoteTakesTheBackendsIdAndItsTemporaryRowIsGone) {
  Journal j;
  Note draft = Journal::note("5f0c1a2e-0000-4000-8000-000000000001", j.alice, "Mulch");
  draft.task = NoteTask{"", draft.id, false, DateTime::utc(2025, 6, 2), std::nullopt, RepeatInterval::weekly, draft.createdAt};
  const auto stored = j.run(j.repo->storeNewNote(draft));
  ASSERT_TRUE(stored) << stored.error().toString();
  EXPECT_FALSE(NoteMultisourceRepositoryImpl::isTemporaryId(stored->id));
  ASSERT_TRUE(stored->task);
  EXPECT_EQ(stored->task->repeatInterval, RepeatInterval::weekly);
  const auto cached = j.run(j.repo->readCachedNotes({})).value();
  ASSERT_EQ(cached.size(), 1u);
  EXPECT_EQ(cached[0].id, stored->id);
  EXPECT_EQ(j.backendRows("notes").size(), 1u);
  EXPECT_EQ(j.backendRows("noteTasks").size(), 1u);
  EXPECT_TRUE(j.queued().empty());
}

TEST(NoteRepository, OfflineWritesSurviveAReopenedDatabaseAndReachTheBackendOnceAfterTheReplay) {
  Journal j({.fileDatabase = true});
  const Note server = j.run(j.repo->storeNewNote(Journal::note("5f0c1a2e-0000-4000-8000-00000000000a", j.alice, "Beds"))).value();
  j.goOffline();

  const std::string tempId = "5f0c1a2e-0000-4000-8000-000000000002";
  ASSERT_TRUE(j.run(j.repo->storeNewNote(Journal::note(tempId, j.alice, "Seeds"))));
  ASSERT_TRUE(j.run(j.repo->storeNoteChange(Journal::note(tempId, j.alice, "Seeds sown"))));
  const std::string dropped = "5f0c1a2e-0000-4000-8000-000000000003";
  ASSERT_TRUE(j.run(j.repo->storeNewNote(Journal::note(dropped, j.alice, "Never mind"))));
  ASSERT_TRUE(j.run(j.repo->removeNote(dropped)));
  Note edited = server;
  edited.title = "Beds, weeded";
  ASSERT_TRUE(j.run(j.repo->storeNoteChange(edited)));
  NotePhotoUpload upload;
  upload.noteId = server.id;
  upload.userId = j.alice;
  upload.localFilePath = writePhotoFile(j, "bed.PNG", "picture");
  const auto photo = j.run(j.repo->storeNotePhoto(upload)).value();
  // The replay calls a write with queuing off: offline it fails and queues nothing.
  EXPECT_EQ(j.run(j.repo->storeNewNote(Journal::note("x-1", j.alice, "t"), false)).error(),
            Failure::server("Offline during outbox replay"));

  EXPECT_EQ(j.queuedTypes(), (std::vector<std::string>{"addNote", "updateNote", "addNotePhoto"}));
  const auto offline = j.run(j.repo->readCachedNotes({})).value();
  auto offlineTitles = j.titles(offline);
  std::sort(offlineTitles.begin(), offlineTitles.end());
  EXPECT_EQ(offlineTitles, (std::vector<std::string>{"Beds, weeded", "Seeds sown", "t"}));
  auto withPhoto = std::find_if(offline.begin(), offline.end(), [&](const Note& n) { return n.id == server.id; });
  ASSERT_NE(withPhoto, offline.end());
  ASSERT_EQ(withPhoto->photos.size(), 1u);
  EXPECT_EQ(withPhoto->photos[0].id, photo.id);

  j.openDatabase();  // the app closed and opened again
  EXPECT_EQ(j.queuedTypes(), (std::vector<std::string>{"addNote", "updateNote", "addNotePhoto"}));

  j.goOnline();
  j.run(j.replayer->processQueue());
  j.run(j.replayer->processQueue());
  EXPECT_TRUE(j.queued().empty());
  const Json notes = j.backendRows("notes");
  std::vector<std::string> titles;
  for (const auto& row : notes) titles.push_back(row["title"].get<std::string>());
  std::sort(titles.begin(), titles.end());
  EXPECT_EQ(titles, (std::vector<std::string>{"Beds, weeded", "Seeds sown"}));
  const Json photos = j.backendRows("notesPhotos");
  ASSERT_EQ(photos.size(), 1u);
  EXPECT_TRUE(photos[0]["photo_path"].get<std::string>().ends_with(".png"));
  EXPECT_EQ(photos[0]["size_bytes"], 7);
  const auto row = j.run(j.localPhotos->getPhotoRow(photo.id)).value();
  ASSERT_TRUE(row);
  EXPECT_TRUE(row->isSynced);
  EXPECT_EQ(row->remotePath, photos[0]["photo_path"].get<std::string>());
  const auto local = j.run(j.repo->readCachedNotes({})).value();
  EXPECT_EQ(std::count_if(local.begin(), local.end(), [&](const Note& n) { return n.id == tempId; }), 0)
      << "the temporary row is replaced by the backend's";
}

TEST(NoteRepository, ARefreshPurgesNeverEditedOrphansAndQueuesEditedOnes) {
  Journal j;
  auto orphan = [&](std::string id, int modifiedSecond) {
    Note n = Journal::note(std::move(id), j.alice, "orphan");
    n.lastModified = DateTime::utc(2025, 4, 1, 10, 1, modifiedSecond);
    ASSERT_TRUE(j.run(j.localNotes->upsertNote(n, false)));
  };
  orphan("5f0c1a2e-0000-4000-8000-0000000000b0", 0);  // 60 s after its creation: never really edited
  orphan("5f0c1a2e-0000-4000-8000-0000000000b1", 1);  // 61 s: edited
  orphan("777", 30);                                  // a server id: left alone
  orphan("nodash", 30);                               // no temporary id form: left alone
  grv::testing::ProcessLogCapture log;
  ASSERT_TRUE(j.run(j.repo->fetchNotes({})));
  std::vector<std::string> ids;
  const std::vector<Note> kept = j.run(j.repo->readCachedNotes({})).value();
  for (const auto& n : kept) ids.push_back(n.id);
  std::sort(ids.begin(), ids.end());
  EXPECT_EQ(ids, (std::vector<std::string>{"5f0c1a2e-0000-4000-8000-0000000000b1", "777", "nodash"}));
  EXPECT_EQ(j.queuedTypes(), (std::vector<std::string>{"addNote"}));
  EXPECT_EQ(log.matching(LogLevel::info, "Orphaned temp-id notes: purged 1, re-uploading 1 edited ones").size(), 1u);
}

TEST(NoteRepository, PlantCommentsShowEverybodysPublicNotesAndOnlyTheUsersOwnPrivateOnes) {
  Journal j;
  j.signInAs(j.bob);
  Note bobsPublic = Journal::note("5f0c1a2e-0000-4000-8000-0000000000c1", j.bob, "bob public");
  bobsPublic.plantId = "5";
  bobsPublic.isPublic = true;
  Note bobsPrivate = Journal::note("5f0c1a2e-0000-4000-8000-0000000000c2", j.bob, "bob private");
  bobsPrivate.plantId = "5";
  ASSERT_TRUE(j.run(j.repo->storeNewNote(bobsPublic)));
  ASSERT_TRUE(j.run(j.repo->storeNewNote(bobsPrivate)));

  j.signInAs(j.alice);
  Note alicesPrivate = Journal::note("5f0c1a2e-0000-4000-8000-0000000000c3", j.alice, "alice private");
  alicesPrivate.plantId = "5";
  ASSERT_TRUE(j.run(j.repo->storeNewNote(alicesPrivate)));

  NotesFilter comments;
  comments.plantId = "5";
  comments.plantComments = true;
  auto sorted = [&](std::vector<Note> notes) {
    auto t = j.titles(notes);
    std::sort(t.begin(), t.end());
    return t;
  };
  EXPECT_EQ(sorted(j.run(j.repo->fetchNotes(comments)).value()),
            (std::vector<std::string>{"alice private", "bob public"}));
  EXPECT_EQ(sorted(j.run(j.repo->fetchNotes({})).value()), (std::vector<std::string>{"alice private"}));

  // Bob on the same device, offline: his own notes and public ones, never Alice's private note.
  j.signInAs(j.bob);
  j.goOffline();
  const auto bobs = sorted(j.run(j.repo->fetchNotes(comments)).value());
  EXPECT_EQ(std::count(bobs.begin(), bobs.end(), "alice private"), 0);
  EXPECT_EQ(std::count(bobs.begin(), bobs.end(), "bob public"), 1);
  // Nor through the backend directly; and Alice's public note is Bob's to read, not to change.
  j.goOnline();
  for (const auto& row : j.backendRows("notes")) EXPECT_NE(row["title"], "alice private");
  EXPECT_TRUE(j.run(j.backend->from("notes").update(Json{{"title", "mine now"}}).eq("title", "alice private").select().execute()).empty());
  j.signInAs(j.alice);
  Note alicesPublic = Journal::note("5f0c1a2e-0000-4000-8000-0000000000c4", j.alice, "alice public");
  alicesPublic.isPublic = true;
  const Note shared = j.run(j.repo->storeNewNote(alicesPublic)).value();
  j.signInAs(j.bob);
  EXPECT_TRUE(j.run(j.backend->from("notes").update(Json{{"title", "mine now"}}).eq("id", std::stoll(shared.id)).select().execute()).empty());
  EXPECT_EQ(j.run(j.backend->from("notes").select("title").eq("id", std::stoll(shared.id)).single())["title"], "alice public");
}

TEST(NoteRemote, TheNotesCacheServesOnlyItsOwnUserAndTheQuerysFilter) {
  Journal j;
  Note inGarden3 = Journal::note("5f0c1a2e-0000-4000-8000-0000000000d1", j.alice, "garden 3");
  Note inGarden4 = Journal::note("5f0c1a2e-0000-4000-8000-0000000000d2", j.alice, "garden 4");
  inGarden4.gardenId = "4";
  ASSERT_TRUE(j.run(j.repo->storeNewNote(inGarden3)));
  ASSERT_TRUE(j.run(j.repo->storeNewNote(inGarden4)));
  NotesFilter garden3;
  garden3.gardenId = "3";
  NotesFilter garden4;
  garden4.gardenId = "4";
  ASSERT_EQ(j.run(j.remote->getNotes(garden3)).size(), 1u);  // the cache now holds garden 3's answer
  j.goOffline();

  EXPECT_EQ(serverMessage(j, j.remote->getNotes(garden4)), "No internet connection and no cached notes available")
      << "another query's answer is never served as this one's";
  EXPECT_EQ(serverMessage(j, j.remote->getNotes({})), "No internet connection and no cached notes available")
      << "a narrower answer does not stand for all notes";
  EXPECT_EQ(j.titles(j.run(j.remote->getNotes(garden3))), (std::vector<std::string>{"garden 3"}));

  j.goOnline();
  ASSERT_EQ(j.run(j.remote->getNotes({})).size(), 2u);
  j.goOffline();
  EXPECT_EQ(j.titles(j.run(j.remote->getNotes(garden4))), (std::vector<std::string>{"garden 4"}))
      << "a wider answer is narrowed to the query";

  // Another user on this device: Alice's cache counts as none, also when the backend fails.
  j.user->id = j.bob;
  EXPECT_EQ(serverMessage(j, j.remote->getNotes({})), "No internet connection and no cached notes available");
  j.goOnline();
  j.run(j.backend->auth().signOut());
  EXPECT_EQ(serverMessage(j, j.remote->getNotes({})),
            "Failed to load notes and no cache available: User not authenticated");
}

TEST(NoteRemote, APhotosExtensionComesFromItsFileNameOnly) {
  struct Case {
    const char* path;
    const char* extension;
  };
  for (const Case& c : {Case{"/home/ann/pics/IMG_1.JPEG", "jpeg"}, Case{"/tmp/my.album/photo", "jpg"},
                        Case{"/tmp/a.b/c", "jpg"}, Case{"C:\\fotos.2024\\bild", "jpg"},
                        Case{"/x/shot.p/../ng", "jpg"}, Case{"/x/odd.P N?G", "png"}, Case{"/x/trail.", "jpg"},
                        Case{"/x/.webp", "webp"}, Case{"photo", "jpg"}}) {
    EXPECT_EQ(NoteSupabaseDataSource::photoExtension(c.path), c.extension) << c.path;
  }
}

TEST(NoteRemote, AnUploadedPhotoIsStoredUnderUserNoteAndTimeAndSharedFilesAreKept) {
  Journal j;
  const Note note = j.run(j.repo->storeNewNote(Journal::note("5f0c1a2e-0000-4000-8000-0000000000e1", j.alice, "p"))).value();
  const std::string file = writePhotoFile(j, "leaf.jpeg", "jpegdata");
  const std::int64_t uploadedAt = DateTime::now().millisecondsSinceEpoch();
  const NotePhotoModel stored =
      j.run(j.remote->addNotePhoto(note.id, file, j.alice, "leaf", std::nullopt, NotePhotoKind::photo));
  EXPECT_EQ(stored.photoPath, j.alice + "/" + note.id + "/" + std::to_string(uploadedAt) + ".jpeg");
  EXPECT_EQ(stored.sizeBytes, 8);

  // The same file on a second note: deleting that note's row keeps the object for the first.
  const Note other = j.run(j.repo->storeNewNote(Journal::note("5f0c1a2e-0000-4000-8000-0000000000e2", j.alice, "q"))).value();
  const NotePhotoModel copy = j.run(j.remote->addNotePhotoWithMeta(stored.photoPath, other.id, std::string("copy")));
  j.run(j.remote->deleteNotePhoto(copy.id));
  EXPECT_EQ(j.run(j.backend->storage("note-photo").download(stored.photoPath)), QByteArray("jpegdata"));
  EXPECT_EQ(j.run(j.remote->gardenPhotoStorage(3)), 8);
  EXPECT_EQ(j.run(j.remote->gardenPhotoStorage(4)), 0);
  j.run(j.remote->deleteNote(note.id));
  EXPECT_TRUE(j.backendRows("notesPhotos").empty());
  EXPECT_THROW(j.run(j.backend->storage("note-photo").download(stored.photoPath)), BackendException);

  try {
    j.run(j.remote->deleteNote("5f0c1a2e"));
    ADD_FAILURE() << "a temporary id reached the backend";
  } catch (const ServerException& e) {
    EXPECT_TRUE(e.message().starts_with("Failed to delete note: ")) << e.message();
  }
}

}  // namespace
}  // namespace grv::notestest

namespace grv::notestest {
namespace {

TEST(NoteRepository, TaskChangesReachTheBackendAndTemporaryNotesOnlyRefreshTheirQueuedAdd) {
  Journal j;
  Note note = j.run(j.repo->storeNewNote(Journal::note("5f0c1a2e-0000-4000-8000-0000000000f1", j.alice, "Water"))).value();
  note.task = NoteTask{"", note.id, false, DateTime::utc(2025, 6, 3), std::nullopt, RepeatInterval::daily, note.createdAt};
  Note withTask = j.run(j.repo->storeNoteChange(note)).value();
  ASSERT_TRUE(withTask.task);
  EXPECT_EQ(j.backendRows("noteTasks").size(), 1u) << "a task the backend lacked is inserted";
  withTask.task->isDone = true;
  EXPECT_TRUE(j.run(j.repo->storeNoteChange(withTask)).value().task->isDone);
  EXPECT_EQ(j.backendRows("noteTasks").size(), 1u) << "the existing task is updated";
  withTask.task.reset();
  EXPECT_FALSE(j.run(j.repo->storeNoteChange(withTask)).value().task);
  EXPECT_TRUE(j.backendRows("noteTasks").empty()) << "a task the note dropped is deleted";

  // Online, a note with a temporary id is not sent: its queued add carries the latest state.
  const std::string tempId = "5f0c1a2e-0000-4000-8000-0000000000f2";
  ASSERT_TRUE(j.run(j.localNotes->upsertNote(Journal::note(tempId, j.alice, "draft"), false)));
  ASSERT_TRUE(j.run(j.repo->storeNoteChange(Journal::note(tempId, j.alice, "draft, edited"))));
  EXPECT_EQ(j.backendRows("notes").size(), 1u);
  const auto queued = j.queued();
  ASSERT_EQ(queued.size(), 1u);
  const auto* add = dynamic_cast<const PendingAddNoteOperation*>(queued[0].operation.get());
  ASSERT_NE(add, nullptr);
  EXPECT_EQ(add->note().title, "draft, edited");
  // Deleting it drops the queued add and never asks the backend.
  j.backend->setUnreachable(true);
  EXPECT_TRUE(j.run(j.repo->removeNote(tempId)));
  EXPECT_TRUE(j.queued().empty());
}

TEST(NoteRepository, AReadProbesWhenTheLastStatusWasOfflineAndFallsBackToTheDevice) {
  Journal j;
  ASSERT_TRUE(j.run(j.repo->storeNewNote(Journal::note("5f0c1a2e-0000-4000-8000-0000000000f3", j.alice, "mine"))));
  j.goOffline();
  j.backend->setUnreachable(false);  // back, but nobody has probed yet
  j.run(j.backend->from("notes").update(Json{{"title", "changed elsewhere"}}).eq("user_id", j.alice).execute());
  EXPECT_EQ(j.titles(j.run(j.repo->fetchNotes({})).value()), (std::vector<std::string>{"changed elsewhere"}));
  EXPECT_TRUE(j.connectivity->service->isOnline());

  ASSERT_TRUE(j.prefs->remove(NoteSupabaseDataSource::kCacheKey));  // the backend access cannot answer either
  j.backend->failNext("notes", 1);
  grv::testing::ProcessLogCapture log;
  EXPECT_EQ(j.titles(j.run(j.repo->fetchNotes({})).value()), (std::vector<std::string>{"changed elsewhere"}));
  EXPECT_EQ(log.matching(LogLevel::info, "Remote getNotes failed (falling back to cache): ").size(), 1u);
}

TEST(NoteRemote, AnUnreadableRowIsSkippedAndLoggedAndTheRestLoad) {
  Journal j;
  ASSERT_TRUE(j.run(j.repo->storeNewNote(Journal::note("5f0c1a2e-0000-4000-8000-0000000000f4", j.alice, "good"))));
  ASSERT_EQ(j.run(j.remote->getNotes({})).size(), 1u);
  Json cache = j.prefs->getJson(NoteSupabaseDataSource::kCacheKey).value();
  cache["rows"].push_back(Json{{"id", 99}, {"user_id", j.alice}, {"created_at", "not a time"}});
  cache["rows"].push_back(Json{{"id", 98}, {"user_id", j.alice}, {"created_at", "2025-01-01T00:00:00Z"},
                               {"notesPhotos", Json::array({Json{{"id", 1}, {"photo_path", ""}}})}});
  ASSERT_TRUE(j.prefs->setJson(NoteSupabaseDataSource::kCacheKey, cache));
  j.goOffline();
  grv::testing::ProcessLogCapture log;
  EXPECT_EQ(j.titles(j.run(j.remote->getNotes({}))), (std::vector<std::string>{"good"}));
  EXPECT_EQ(log.matching(LogLevel::warning, "RemoteDS: skipping an unreadable cached note row").size(), 2u);
}

}  // namespace
}  // namespace grv::notestest

namespace grv::notestest {
namespace {

TEST(NoteRepository, APhotoOfANoteWrittenOfflineFollowsTheNoteToItsBackendId) {
  Journal j;
  j.goOffline();
  const std::string tempId = "5f0c1a2e-0000-4000-8000-0000000000f5";
  ASSERT_TRUE(j.run(j.repo->storeNewNote(Journal::note(tempId, j.alice, "new bed"))));
  NotePhotoUpload upload;
  upload.noteId = tempId;
  upload.userId = j.alice;
  upload.localFilePath = writePhotoFile(j, "new-bed.jpg", "bed");
  const NotePhoto photo = j.run(j.repo->storeNotePhoto(upload)).value();
  EXPECT_EQ(j.run(j.repo->readCachedNotes({})).value().at(0).photos.size(), 1u) << "listed at once";

  j.goOnline();
  j.run(j.replayer->processQueue());
  EXPECT_TRUE(j.queued().empty());
  const Json notes = j.backendRows("notes");
  const Json photos = j.backendRows("notesPhotos");
  ASSERT_EQ(notes.size(), 1u);
  ASSERT_EQ(photos.size(), 1u);
  EXPECT_EQ(photos[0]["note_id"], notes[0]["id"]);
  const auto row = j.run(j.localPhotos->getPhotoRow(photo.id)).value();
  ASSERT_TRUE(row);
  EXPECT_EQ(row->noteId, std::to_string(notes[0]["id"].get<std::int64_t>()));
  EXPECT_TRUE(row->isSynced);
  EXPECT_EQ(row->localPath, upload.localFilePath) << "the device file stays known";
}

TEST(NoteRepository, AReplayedWriteThatReachedTheBackendBeforeAStopIsNotSentTwice) {
  Journal j;
  // A new note whose insert landed on the backend, but the app stopped before it heard the answer:
  // the device still has its temporary row and queued add.
  j.goOffline();
  const std::string tempId = "5f0c1a2e-0000-4000-8000-000000000101";
  ASSERT_TRUE(j.run(j.repo->storeNewNote(Journal::note(tempId, j.alice, "Seeds"))));
  const auto queued = j.queued();
  ASSERT_EQ(queued.size(), 1u);
  const auto* add = dynamic_cast<const PendingAddNoteOperation*>(queued[0].operation.get());
  ASSERT_TRUE(add);
  j.backend->setUnreachable(false);
  (void)j.run(j.backend->from("notes")
                  .insert(Json{{"user_id", j.alice}, {"title", "Seeds"}, {"created_at", db::DbTime::iso(add->note().createdAt)}})
                  .select()
                  .single());
  j.goOnline();
  j.run(j.replayer->processQueue());
  EXPECT_TRUE(j.queued().empty());
  const Json notes = j.backendRows("notes");
  ASSERT_EQ(notes.size(), 1u);
  const std::string serverId = std::to_string(notes[0]["id"].get<std::int64_t>());
  const auto cached = j.run(j.repo->readCachedNotes({})).value();
  ASSERT_EQ(cached.size(), 1u);
  EXPECT_EQ(cached[0].id, serverId);

  // A photo whose upload ran but whose row was not written runs again at the same object path.
  NotePhotoUpload upload;
  upload.noteId = serverId;
  upload.userId = j.alice;
  upload.localFilePath = writePhotoFile(j, "row.jpg", "picture");
  j.backend->failNext("notesPhotos", 1);
  const auto photo = j.run(j.repo->storeNotePhoto(upload)).value();
  EXPECT_EQ(j.queuedTypes(), std::vector<std::string>{"addNotePhoto"});
  j.time.advance(std::chrono::seconds(1));
  j.run(j.replayer->processQueue());
  EXPECT_TRUE(j.queued().empty());
  EXPECT_EQ(j.backendRows("notesPhotos").size(), 1u);
  const auto objects = j.run(j.backend->storage("note-photo").list(j.alice + "/" + serverId));
  EXPECT_EQ(objects.size(), 1u);
  const auto row = j.run(j.localPhotos->getPhotoRow(photo.id)).value();
  ASSERT_TRUE(row);
  EXPECT_TRUE(row->isSynced);
}

}  // namespace
}  // namespace grv::notestest
