// The garden photo manager's repository: note photos linked to the map snapshots they were made
// from, drone images from the backend or the local layers, and paths from rows and layer
// subtitles that must never reach a file outside the app's photo folders.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <fstream>

#include "app/4_infrastructure/daos/garden_layer_dao_local.h"
#include "app/4_infrastructure/datasources/drone_photo_storage_helper.h"
#include "app/4_infrastructure/datasources/note_local_data_source.h"
#include "app/4_infrastructure/datasources/note_photo_local_data_source.h"
#include "app/4_infrastructure/datasources/photo_storage_service.h"
#include "app/4_infrastructure/repositories/garden_photo_repository_impl.h"
#include "app/4_infrastructure/repositories/garden_store_support.h"
#include "app/4_infrastructure/repositories/outbox_support.h"

namespace grv {
namespace {

namespace fs = std::filesystem;
using gardenstoretest::GardenStore;

void writeGardenPhoto(const fs::path& path, const std::string& text = "png") {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

class ListedSnapshots final : public GardenPhotoSnapshots {
 public:
  std::vector<GardenPhotoSnapshot> snapshots;
  std::vector<std::string> removed;
  Task<std::vector<GardenPhotoSnapshot>> list(std::int64_t) override { co_return snapshots; }
  Task<void> remove(std::int64_t, std::string id) override {
    removed.push_back(id);
    co_return;
  }
};

struct PhotoManager {
  PhotoManager() {
    sources.photos = std::make_shared<NotePhotoLocalDataSource>(store.db, store.user);
    sources.storage = std::make_shared<PhotoStorageService>(root);
    sources.snapshots = snapshots;
    sources.layers = std::make_shared<GardenLayerDaoLocal>(store.db);
    sources.database = store.db;
    sources.backend = store.backend;
    sources.locator = &store.locator;
    repo = std::make_shared<GardenPhotoRepositoryImpl>(sources);
    store.storeLocalGarden(7);
  }
  template <class T>
  T finish(Task<T> task) {
    return outboxtest::finish(std::move(task), &store.time);
  }
  void addScreenshot(const std::string& id, DateTime uploaded, std::optional<std::string> localPath = std::nullopt) {
    Note n;
    n.id = "note-" + id;
    n.userId = store.alice;
    n.title = "Plan";
    n.createdAt = uploaded;
    n.gardenId = "7";
    auto notes = std::make_shared<NoteLocalDataSource>(store.db, store.user);
    ASSERT_TRUE(finish(notes->upsertNote(n, true)));
    NotePhoto p;
    p.id = id;
    p.noteId = n.id;
    p.userId = store.alice;
    p.photoPath = store.alice + "/" + id + ".jpg";
    p.subtitle = "Plan";
    p.uploadTime = uploaded;
    p.kind = NotePhotoKind::screenshot;
    ASSERT_TRUE(finish(sources.photos->upsertPhoto(p, false, std::move(localPath))));
  }
  GardenPhotoScope garden() {
    GardenPhotoScope scope;
    scope.gardenId = 7;
    scope.gardenName = "Bed 7";
    return scope;
  }
  std::vector<std::string> ids(const std::vector<GardenPhotoItem>& items) {
    std::vector<std::string> out;
    for (const auto& i : items) out.push_back(i.id);
    return out;
  }

  GardenStore store{[] {
    gardenstoretest::StoreOptions o;
    o.makeRepository = false;
    return o;
  }()};
  QTemporaryDir documents;
  fs::path root = documents.path().toStdString();
  std::shared_ptr<ListedSnapshots> snapshots = std::make_shared<ListedSnapshots>();
  GardenPhotoRepositoryImpl::Sources sources;
  std::shared_ptr<GardenPhotoRepositoryImpl> repo;
};

TEST(GardenPhotoRepository, AScreenshotWithin900SecondsOfASnapshotIsThatSnapshot) {
  struct Case {
    int secondsApart;
    bool linked;
  };
  for (const Case c : {Case{900, true}, Case{-900, true}, Case{901, false}}) {
    SCOPED_TRACE(c.secondsApart);
    PhotoManager m;
    m.store.goOffline();
    const DateTime taken = DateTime::utc(2025, 6, 1, 12);
    const fs::path file = m.root / "exports" / "snapshots" / "7" / "s1.png";
    writeGardenPhoto(file);
    m.snapshots->snapshots.push_back(GardenPhotoSnapshot{"s1", file.string(), "Plan", taken});
    m.addScreenshot("p1", taken.add(std::chrono::seconds(c.secondsApart)));
    auto listed = m.finish(m.repo->list(m.garden()));
    ASSERT_TRUE(listed);
    if (c.linked) {
      ASSERT_EQ(m.ids(*listed), std::vector<std::string>{"p1"});
      EXPECT_EQ((*listed)[0].localPath, file.string());
      EXPECT_EQ((*listed)[0].snapshotName, "s1");
      auto row = m.finish(m.sources.photos->getPhotoRow("p1")).value();
      EXPECT_EQ(row->localPath, file.string());
    } else {
      EXPECT_EQ(m.ids(*listed).size(), 2u);
      EXPECT_NE(std::find(m.ids(*listed).begin(), m.ids(*listed).end(), "snap:s1"), m.ids(*listed).end());
    }
  }
}

TEST(GardenPhotoRepository, LayerSubtitlesOutsideThePhotoFoldersAreNeverOpenedOrDeleted) {
  PhotoManager m;
  QTemporaryDir elsewhere;
  const fs::path victim = fs::path(elsewhere.path().toStdString()) / "passwd";
  writeGardenPhoto(victim, "secret");
  const fs::path inCache = m.root / "drone_photos" / "own.jpg";
  writeGardenPhoto(inCache, "aerial");
  m.store.execute("INSERT INTO garden_layers (id, garden_id, type, title, subtitle) VALUES "
                  "(1, 7, 'drone_image', 'System', '/etc/passwd'), "
                  "(2, 7, 'drone_image', 'Victim', '" + victim.string() + "'), "
                  "(3, 7, 'drone_image', 'Climb', 'u/../../passwd'), "
                  "(4, 7, 'drone_image', 'Own', '" + inCache.string() + "')");
  m.store.goOffline();
  auto listed = m.finish(m.repo->list(m.garden()));
  ASSERT_TRUE(listed);
  ASSERT_EQ(listed->size(), 4u);
  for (const auto& item : *listed) {
    SCOPED_TRACE(item.id);
    EXPECT_EQ(item.createdAt, DateTime::local(2000, 1, 1));
    EXPECT_EQ(item.remotePath, std::nullopt);  // device-only, or an unsafe storage path
    if (item.id == "drone:4") {
      EXPECT_EQ(item.localPath, inCache.string());
      EXPECT_EQ(item.localBytes, 6);
    } else {
      EXPECT_EQ(item.localPath, std::nullopt);
    }
  }
  // A caller that hands the hostile paths back as device copies: nothing outside is deleted.
  for (const std::string& path : {std::string("/etc/passwd"), victim.string()}) {
    GardenPhotoItem forged;
    forged.id = "drone:2";
    forged.source = GardenPhotoSource::droneImage;
    forged.localPath = path;
    forged.droneLayerId = 2;
    auto gone = m.finish(m.repo->removeLocal(forged));
    ASSERT_TRUE(gone);
    EXPECT_EQ(*gone, std::nullopt);
  }
  EXPECT_TRUE(fs::exists(victim));
  EXPECT_TRUE(fs::exists("/etc/passwd"));
  GardenPhotoItem climb;
  climb.id = "drone:3";
  climb.source = GardenPhotoSource::droneImage;
  climb.remotePath = "u/../../passwd";
  EXPECT_EQ(m.finish(m.repo->save(climb)).error(), content::Failure::server("download failed"));
  m.store.goOnline();
  EXPECT_EQ(m.finish(m.repo->removeRemote(climb)).error(), content::Failure::invalidInput("not a safe storage path"));
}

TEST(GardenPhotoRepository, DroneImagesMoveBetweenTheCloudAndTheDevice) {
  PhotoManager m;
  const std::int64_t garden = m.store.backendGarden()["id"].get<std::int64_t>();
  const std::string path = m.store.alice + "/garden" + std::to_string(garden) + "/bed_a.jpg";
  m.finish(m.store.backend->storage("note-photo").upload(path, QByteArray("aerial")));
  m.finish(m.store.backend->from("garden_layers")
               .insert(Json{{"garden_id", garden}, {"type", "drone_image"}, {"title", "June"}, {"subtitle", path}})
               .execute());
  GardenPhotoScope scope;
  scope.gardenId = garden;
  auto listed = m.finish(m.repo->list(scope));
  ASSERT_TRUE(listed);
  ASSERT_EQ(listed->size(), 1u);
  GardenPhotoItem item = (*listed)[0];
  EXPECT_EQ(item.remotePath, path);
  EXPECT_EQ(item.localPath, std::nullopt);

  auto saved = m.finish(m.repo->save(item));
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->localBytes, 6);
  EXPECT_TRUE(fs::exists(*saved->localPath));
  auto removed = m.finish(m.repo->removeLocal(*saved));
  ASSERT_TRUE(removed && *removed);
  EXPECT_FALSE(fs::exists(*saved->localPath));
  // Gone from the cloud too, with no device copy: its layer goes.
  auto uncloud = m.finish(m.repo->removeRemote(**removed));
  ASSERT_TRUE(uncloud);
  EXPECT_TRUE(m.store.backendRows("garden_layers").empty());
}

TEST(GardenPhotoRepository, ANotePhotoSavedToTheDeviceIsNamedByItsSanitisedIdAndTheRemoteExtension) {
  PhotoManager m;
  const std::string remote = m.store.alice + "/7/plan";
  m.finish(m.store.backend->storage("note-photo").upload(remote, QByteArray("jpeg bytes")));
  m.addScreenshot("../../p1", DateTime::utc(2025, 6, 1));
  GardenPhotoItem item;
  item.id = "../../p1";
  item.remotePath = remote;
  auto saved = m.finish(m.repo->save(item));
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->localPath, (m.root / "note_photos" / "p1.jpg").string());
  EXPECT_EQ(saved->localBytes, 10);
  EXPECT_EQ(m.finish(m.sources.photos->getPhotoRow("../../p1")).value()->localPath, saved->localPath);
  item.remotePath = "../other/p.jpg";
  EXPECT_EQ(m.finish(m.repo->save(item)).error(), content::Failure::invalidInput("not a safe storage path"));
}

TEST(GardenPhotoRepository, GardensWithoutIdAndNotesWithoutServerId) {
  PhotoManager m;
  GardenPhotoScope none;
  EXPECT_TRUE(m.finish(m.repo->list(none))->empty());
  EXPECT_EQ(m.finish(m.repo->usage(none)), (GardenPhotoStorageUsage{0, true}));
  const fs::path local = m.root / "note_photos" / "p1.jpg";
  writeGardenPhoto(local);
  GardenPhotoItem item;
  item.id = "p1";
  item.noteId = "6f1c-temporary";
  item.localPath = local.string();
  EXPECT_EQ(m.finish(m.repo->upload(item, m.garden())).error(), content::Failure::server("note not synced yet"));
  item.localPath = "/etc/passwd";
  EXPECT_EQ(m.finish(m.repo->upload(item, m.garden())).error(), content::Failure::invalidInput("no device original"));
}

}  // namespace
}  // namespace grv
