#include <gtest/gtest.h>

#include <algorithm>

#include "app/4_infrastructure/daos/local_db_support.h"
#include "app/4_infrastructure/daos/table_statements.h"
#include "app/4_infrastructure/datasources/note_local_data_source.h"
#include "app/4_infrastructure/datasources/note_photo_local_data_source.h"
#include "app/4_infrastructure/log_capture_support.h"

namespace grv {
namespace {

using db::testing::await;

struct SignedInAs : CurrentUserId {
  std::string id = "alice";
  std::string currentUserId() const override { return id; }
};

// One device's notes and photos, with whoever is signed in.
struct NoteDevice {
  std::shared_ptr<db::LocalDriftDatabase> db = std::make_shared<db::LocalDriftDatabase>(db::testing::memoryOptions());
  std::shared_ptr<SignedInAs> who = std::make_shared<SignedInAs>();
  std::string& signedIn = who->id;
  std::shared_ptr<NoteLocalDataSource> notes = std::make_shared<NoteLocalDataSource>(db, who);
  std::shared_ptr<NotePhotoLocalDataSource> photos = std::make_shared<NotePhotoLocalDataSource>(db, who);

  void addNote(const std::string& id, const std::string& user, bool isPublic, bool synced = true,
               std::optional<std::string> gardenPlantId = std::nullopt, int minute = 0, bool pinned = false) {
    Note n;
    n.id = id;
    n.userId = user;
    n.title = "Note " + id;
    n.createdAt = DateTime::utc(2024, 5, 1, 10, minute);
    n.isPublic = isPublic;
    n.pinned = pinned;
    n.gardenId = "7";
    n.gardenPlantId = std::move(gardenPlantId);
    ASSERT_TRUE(await(notes->upsertNote(n, synced)));
  }
  void addPhoto(const std::string& id, const std::string& noteId, const std::string& user, bool synced = true,
                std::optional<std::string> localPath = std::nullopt, std::optional<std::string> remotePath = std::nullopt) {
    NotePhoto p;
    p.id = id;
    p.noteId = noteId;
    p.userId = user;
    p.photoPath = user + "/" + id + ".jpg";
    p.uploadTime = DateTime::utc(2024, 5, 2);
    ASSERT_TRUE(await(photos->upsertPhoto(p, synced, std::move(localPath), std::move(remotePath))));
  }
  std::vector<std::string> visibleNoteIds(NotesFilter filter = {}) {
    auto list = await(notes->getNotes(filter));
    EXPECT_TRUE(list) << list.error().toString();
    std::vector<std::string> ids;
    for (const auto& n : list.value_or(std::vector<Note>{})) ids.push_back(n.id);
    return ids;
  }
  std::vector<std::string> visiblePhotoIds(const std::vector<std::string>& noteIds) {
    auto byNote = await(photos->getPhotosForNotes(noteIds));
    EXPECT_TRUE(byNote);
    std::vector<std::string> ids;
    for (const auto& [note, list] : *byNote)
      for (const auto& p : list) ids.push_back(p.id);
    std::sort(ids.begin(), ids.end());
    return ids;
  }
  std::int64_t count(const std::string& sql) {
    auto r = await(db->connection().read(sqlite::noOwner, [sql](sqlite::Connection& c) { return c.selectOne(sql); }));
    return (*r)->get<std::int64_t>(std::size_t{0}).value();
  }
};

TEST(NoteStores, EachUserReadsTheirOwnNotesAndPhotosAndPublicOnes) {
  NoteDevice d;
  d.addNote("1", "alice", false, true, std::nullopt, 1);
  d.addNote("2", "alice", true, true, std::nullopt, 2);
  d.addNote("3", "bob", false, true, std::nullopt, 3, /*pinned=*/true);
  d.addNote("4", "bob", true, true, std::nullopt, 4);
  d.addNote("5", "bob", true, true, std::nullopt, 5);
  ASSERT_TRUE(await(d.notes->softDelete("5")));
  d.addPhoto("p1", "1", "alice");
  d.addPhoto("p3", "3", "bob");
  d.addPhoto("p4", "4", "bob");
  const std::vector<std::string> all = {"1", "2", "3", "4", "5"};

  struct Case {
    std::string user;
    std::vector<std::string> notes;  // pinned first, then newest first
    std::vector<std::string> photos;
  };
  for (const Case& c : std::vector<Case>{{"alice", {"4", "2", "1"}, {"p1", "p4"}},
                                         {"bob", {"3", "4", "2"}, {"p3", "p4"}},
                                         {"", {"4", "2"}, {"p4"}}}) {
    SCOPED_TRACE("signed in: " + c.user);
    d.signedIn = c.user;
    EXPECT_EQ(d.visibleNoteIds(), c.notes);
    EXPECT_EQ(d.visiblePhotoIds(all), c.photos);
  }

  d.signedIn = "alice";
  auto bobsPrivatePhoto = await(d.photos->getPhotoRow("p3"));
  ASSERT_TRUE(bobsPrivatePhoto);
  EXPECT_FALSE(bobsPrivatePhoto->has_value());
  EXPECT_EQ(await(d.notes->currentGardenPlantId("3")).value(), std::nullopt);
  auto exported = await(d.photos->photosForGarden(7, {}));
  ASSERT_TRUE(exported);
  ASSERT_EQ(exported->size(), 2u);
  EXPECT_EQ(await(d.photos->getPhotosForNotes({})).value().size(), 0u);
}

TEST(NoteStores, SignOutDeletesTheUsersSyncedNotesAndPhotosAndTheNextUserSeesNoneOfTheRest) {
  NoteDevice d;
  d.addNote("10", "alice", false);                 // synced: goes
  d.addNote("11", "alice", true);                  // synced public: goes
  d.addNote("a-1", "alice", false, /*synced=*/false);  // waiting for the backend: stays
  d.addNote("20", "bob", false);                   // another user's: stays
  d.addPhoto("p10", "10", "alice");
  d.addPhoto("pa", "a-1", "alice", /*synced=*/true);   // the note it belongs to stays
  d.addPhoto("pq", "10", "alice", /*synced=*/false);   // upload queued: stays
  d.addPhoto("p20", "20", "bob");

  ASSERT_TRUE(await(d.db->clearAllUserData("alice")));
  EXPECT_EQ(d.count("SELECT COUNT(*) FROM notes WHERE id IN ('10', '11')"), 0);
  EXPECT_EQ(d.count("SELECT COUNT(*) FROM notes WHERE id IN ('a-1', '20')"), 2);
  EXPECT_EQ(d.count("SELECT COUNT(*) FROM note_photos WHERE id = 'p10'"), 0);
  EXPECT_EQ(d.count("SELECT COUNT(*) FROM note_photos WHERE id IN ('pa', 'pq', 'p20')"), 3);

  d.signedIn = "carol";
  EXPECT_EQ(d.visibleNoteIds(), std::vector<std::string>{});
  EXPECT_EQ(d.visiblePhotoIds({"10", "11", "a-1", "20"}), std::vector<std::string>{});
  auto orphans = await(d.notes->getOrphanedTempNotes({}));
  ASSERT_TRUE(orphans);
  EXPECT_TRUE(orphans->empty()) << "alice's unsent note is not carol's to send";
  d.signedIn = "alice";
  orphans = await(d.notes->getOrphanedTempNotes({}));
  ASSERT_TRUE(orphans && orphans->size() == 1u);
  EXPECT_TRUE(await(d.notes->getOrphanedTempNotes({"a-1"}))->empty()) << "its upload is queued";
}

TEST(NoteStores, RelinkingAGardenPlantMatchesItsWholeIdOnly) {
  struct Case {
    std::int64_t from, to;
    int changed;
    std::vector<std::optional<std::string>> links;  // of notes n1..n4 afterwards
  };
  for (const Case& c : std::vector<Case>{{-3, 57, 2, {"57", "57", "-30", std::nullopt}},
                                         {-30, 58, 1, {"-3", "-3", "58", std::nullopt}},
                                         {-4, 59, 0, {"-3", "-3", "-30", std::nullopt}}}) {
    SCOPED_TRACE(c.from);
    NoteDevice d;
    d.addNote("n1", "alice", false, false, "-3");
    d.addNote("n2", "alice", false, true, "-3");
    d.addNote("n3", "alice", false, false, "-30");
    d.addNote("n4", "alice", false);
    EXPECT_EQ(await(d.notes->relinkGardenPlant(c.from, c.to)).value(), c.changed);
    std::vector<std::optional<std::string>> links;
    for (const char* id : {"n1", "n2", "n3", "n4"}) links.push_back(await(d.notes->currentGardenPlantId(id)).value());
    EXPECT_EQ(links, c.links);
    EXPECT_EQ(d.count("SELECT COUNT(*) FROM notes WHERE is_synced = 1"), 2) << "sync flags untouched";
  }
}

TEST(NoteStores, RemotePhotosReplaceTheDevicesCopyOfTheSameImageAndKeepItsFile) {
  struct Case {
    const char* name;
    std::optional<std::string> backendRowLocal;  // the backend id's row already on the device
    std::optional<std::string> duplicateLocal;   // the device's own row of the same image
    std::optional<std::string> expectedLocal;
  };
  for (const Case& c : std::vector<Case>{{"carried from the duplicate", std::nullopt, "/pics/a.jpg", "/pics/a.jpg"},
                                         {"own path wins", "/cache/b.jpg", "/pics/a.jpg", "/cache/b.jpg"},
                                         {"no path known", std::nullopt, std::nullopt, std::nullopt}}) {
    SCOPED_TRACE(c.name);
    NoteDevice d;
    d.addNote("1", "alice", false);
    d.addPhoto("local-id", "1", "alice", false, c.duplicateLocal, "alice/1/x.jpg");
    if (c.backendRowLocal) d.addPhoto("srv-9", "1", "alice", true, c.backendRowLocal, "old/path.jpg");
    NotePhoto fromBackend;
    fromBackend.id = "srv-9";
    fromBackend.noteId = "1";
    fromBackend.userId = "alice";
    fromBackend.photoPath = "alice/1/x.jpg";
    fromBackend.uploadTime = DateTime::utc(2024, 6, 1);
    ASSERT_TRUE(await(d.photos->upsertFromRemote({fromBackend})));

    EXPECT_FALSE(await(d.photos->getPhotoRow("local-id"))->has_value()) << "the duplicate is gone";
    auto row = await(d.photos->getPhotoRow("srv-9"));
    ASSERT_TRUE(row && row->has_value());
    EXPECT_EQ((*row)->localPath, c.expectedLocal);
    EXPECT_EQ((*row)->remotePath, "alice/1/x.jpg");
    EXPECT_TRUE((*row)->isSynced);
  }
}

TEST(NoteStores, PruningKeepsUnsyncedPhotosAndPhotosTheBackendStillLists) {
  NoteDevice d;
  d.addNote("1", "alice", false);
  d.addPhoto("listed", "1", "alice", true, std::nullopt, "a/listed.jpg");
  d.addPhoto("gone", "1", "alice", true, std::nullopt, "a/gone.jpg");
  d.addPhoto("unsent", "1", "alice", false, "/tmp/u.jpg", "a/unsent.jpg");
  d.addPhoto("no-path", "1", "alice", true);
  ASSERT_TRUE(await(d.db->connection().write(sqlite::noOwner,
      [](sqlite::Connection& c) { return c.execute("UPDATE note_photos SET remote_path = NULL WHERE id = 'no-path'"); })));

  EXPECT_EQ(await(d.photos->pruneDeletedRemote({}, {})).value(), 0);
  EXPECT_EQ(await(d.photos->pruneDeletedRemote({"1"}, {"a/listed.jpg"})).value(), 2);
  EXPECT_EQ(d.visiblePhotoIds({"1"}), (std::vector<std::string>{"listed", "unsent"}));
}

TEST(NoteStores, AnUnreadableNoteIsLoggedLeftOutAndKept) {
  NoteDevice d;
  d.addNote("1", "alice", false);
  d.addNote("2", "alice", false);
  ASSERT_TRUE(await(d.db->connection().write(sqlite::noOwner,
      [](sqlite::Connection& c) { return c.execute("UPDATE notes SET created_at = 'yesterday' WHERE id = '2'"); })));
  testing::ProcessLogCapture log;
  EXPECT_EQ(d.visibleNoteIds(), std::vector<std::string>{"1"});
  auto lines = log.matching(LogLevel::error, "Skipped an unreadable row of notes (id 2)");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].message.find("created_at"), std::string::npos) << lines[0].message;
  EXPECT_EQ(d.count("SELECT COUNT(*) FROM notes"), 2);
}

}  // namespace
}  // namespace grv
