#include <gtest/gtest.h>

#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QThread>

#include "app/3_domain/repositories/garden_photo_repository.h"
#include "app/4_infrastructure/backend/backend_tables.h"
#include "app/4_infrastructure/datasources/map_snapshot_store.h"
#include "app/core/app_preferences.h"
#include "app/core/grovanthel_binding.h"
#include "app/injection.h"
#include "app/services/connectivity_service.h"
#include "platform/backend/embedded_backend.h"
#include "shell_services_support.h"

using namespace grv;
using shelltest::drive;

namespace {

// The app's registrations over the embedded backend with every declared table, signed in and online.
struct GardenPhotoServicesLocator : shelltest::RegisteredApp {
  GardenPhotoServicesLocator() : RegisteredApp([](EmbeddedBackend& b) { declareEmbeddedBackendTables(b); }) {
    drive(time, backend->auth().signUp("photos@example.org", "secret-1"));
    EXPECT_TRUE(drive(time, locator.get<ConnectivityService>()->probe()));
    for (int turn = 0; turn < 20; ++turn) shelltest::settle(time);
  }
  template <class T>
  T await(const std::function<void(std::function<void(T)>)>& start) {
    std::optional<T> value;
    start([&value](T v) { value.emplace(std::move(v)); });
    // Work on the background executor and the database thread takes real time.
    QElapsedTimer waited;
    waited.start();
    while (!value && waited.elapsed() < 10000) {
      shelltest::settle(time);
      if (!value) QThread::msleep(1);
    }
    if (!value) throw std::runtime_error("no answer");
    return std::move(*value);
  }
};

QByteArray gardenPhotoPng() {
  QImage image(8, 8, QImage::Format_RGB32);
  image.fill(Qt::darkGreen);
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return png;
}

}  // namespace

TEST(GardenPhotoRegistration, TheRegisteredRepositoryListsSnapshotsAndUploadsThemAsNotePhotos) {
  GardenPhotoServicesLocator f;
  using Items = Result<std::vector<GardenPhotoItem>, content::Failure>;
  using Answer = Result<GardenPhotoItem, content::Failure>;
  // A garden id of its own: the process's snapshot store keeps each garden's list in memory.
  const std::int64_t gardenId = 770301;
  const GardenMapSnapshot snapshot = drive(
      f.time, MapSnapshotService::instance().add(gardenId, "Spring plan", gardenPhotoPng(), SnapshotSource::map, {}, {}));
  GardenPhotoScope garden;
  garden.gardenId = gardenId;
  garden.gardenName = "Orchard";
  auto repo = f.locator.get<GardenPhotoRepository>();

  auto listed = f.await<Items>([&](auto done) { repo->listPhotos(garden, std::move(done)); });
  ASSERT_TRUE(listed) << listed.error().toString();
  ASSERT_EQ(listed->size(), 1u);
  const GardenPhotoItem snap = listed->front();
  EXPECT_EQ(snap.id, "snap:" + snapshot.id);
  EXPECT_EQ(snap.source, GardenPhotoSource::snapshot);
  EXPECT_EQ(snap.title, "Spring plan");
  EXPECT_EQ(snap.localPath, snapshot.filePath);

  // The snapshot goes up as the screenshot photo of a note of its own on the backend.
  auto uploaded = f.await<Answer>([&](auto done) { repo->uploadToCloud(snap, garden, std::move(done)); });
  ASSERT_TRUE(uploaded) << uploaded.error().toString();
  EXPECT_EQ(uploaded->source, GardenPhotoSource::notePhoto);
  EXPECT_EQ(uploaded->kind, NotePhotoKind::screenshot);
  EXPECT_EQ(uploaded->subtitle, "Spring plan");
  ASSERT_TRUE(uploaded->noteId && uploaded->remotePath && uploaded->cloudBytes);
  EXPECT_GT(*uploaded->cloudBytes, 0);
  CallContext system;
  system.service = true;
  QuerySpec notes;
  notes.table = "notes";
  notes.columns = "id, title, garden_id, notesPhotos (photo_path, kind)";
  const auto rows = f.backend->query(system, notes).data;
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0]["title"], "Spring plan");
  EXPECT_EQ(rows[0]["garden_id"], gardenId);
  ASSERT_EQ(rows[0]["notesPhotos"].size(), 1u);
  EXPECT_EQ(rows[0]["notesPhotos"][0]["photo_path"], *uploaded->remotePath);

  // From now on the snapshot is listed once, as that note photo with both copies.
  listed = f.await<Items>([&](auto done) { repo->listPhotos(garden, std::move(done)); });
  ASSERT_TRUE(listed);
  ASSERT_EQ(listed->size(), 1u);
  EXPECT_EQ(listed->front().id, uploaded->id);
  EXPECT_EQ(listed->front().remotePath, uploaded->remotePath);
  EXPECT_EQ(listed->front().localPath, snapshot.filePath);
  EXPECT_EQ(listed->front().snapshotName, snapshot.id);

  // The backend counts the garden's photo bytes; deleting the cloud copy removes the photo row.
  auto usage = f.await<GardenPhotoStorageUsage>([&](auto done) { repo->storageUsage(garden, std::move(done)); });
  EXPECT_EQ(usage, (GardenPhotoStorageUsage{*uploaded->cloudBytes, true}));
  auto removed = f.await<Answer>([&](auto done) { repo->deleteFromCloud(*uploaded, std::move(done)); });
  ASSERT_TRUE(removed) << removed.error().toString();
  EXPECT_FALSE(removed->remotePath);
  usage = f.await<GardenPhotoStorageUsage>([&](auto done) { repo->storageUsage(garden, std::move(done)); });
  EXPECT_EQ(usage, (GardenPhotoStorageUsage{0, true}));

  // Deleting the device copy removes the snapshot from the store; the photo, in neither place, goes.
  listed = f.await<Items>([&](auto done) { repo->listPhotos(garden, std::move(done)); });
  ASSERT_TRUE(listed);
  ASSERT_EQ(listed->size(), 1u);
  EXPECT_FALSE(listed->front().remotePath);
  auto gone = f.await<Result<std::optional<GardenPhotoItem>, content::Failure>>(
      [&](auto done) { repo->deleteFromDevice(listed->front(), std::move(done)); });
  ASSERT_TRUE(gone) << gone.error().toString();
  EXPECT_FALSE(*gone);
  EXPECT_TRUE(drive(f.time, MapSnapshotService::instance().list(gardenId)).empty());
  listed = f.await<Items>([&](auto done) { repo->listPhotos(garden, std::move(done)); });
  ASSERT_TRUE(listed);
  EXPECT_TRUE(listed->empty());
}

TEST(GardenPhotoRegistration, ASnapshotUploadLeavesNoNoteBehindWhenItsPhotoFailsAndReadsOnlyTheStoresFiles) {
  GardenPhotoServicesLocator f;
  const std::int64_t gardenId = 770302;
  const GardenMapSnapshot snapshot = drive(
      f.time, MapSnapshotService::instance().add(gardenId, "Late plan", gardenPhotoPng(), SnapshotSource::map, {}, {}));
  GardenPhotoScope garden;
  garden.gardenId = gardenId;
  auto repo = f.locator.get<GardenPhotoRepository>();
  GardenPhotoItem snap;
  snap.id = "snap:" + snapshot.id;
  snap.source = GardenPhotoSource::snapshot;
  snap.kind = NotePhotoKind::screenshot;
  snap.title = "Late plan";
  snap.localPath = snapshot.filePath;
  snap.snapshotName = snapshot.id;
  snap.gardenId = gardenId;

  // A snapshot item whose file is not the store's is refused before anything is read or made.
  GardenPhotoItem forged = snap;
  forged.localPath = (f.home.path() + "/secret.png").toStdString();
  QFile secret(QString::fromStdString(*forged.localPath));
  ASSERT_TRUE(secret.open(QIODevice::WriteOnly));
  secret.write(gardenPhotoPng());
  secret.close();
  auto refused = f.await<Result<GardenPhotoItem, content::Failure>>(
      [&](auto done) { repo->uploadToCloud(forged, garden, std::move(done)); });
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().kind(), content::Failure::Kind::InvalidInputFailure);

  f.backend->failNext("notesPhotos", 1);
  auto uploaded = f.await<Result<GardenPhotoItem, content::Failure>>(
      [&](auto done) { repo->uploadToCloud(snap, garden, std::move(done)); });
  ASSERT_FALSE(uploaded);
  EXPECT_EQ(uploaded.error().kind(), content::Failure::Kind::ServerFailure);
  CallContext system;
  system.service = true;
  QuerySpec notes;
  notes.table = "notes";
  EXPECT_TRUE(f.backend->query(system, notes).data.empty());
  // The snapshot itself stays, still without a cloud copy.
  auto listed = f.await<Result<std::vector<GardenPhotoItem>, content::Failure>>(
      [&](auto done) { repo->listPhotos(garden, std::move(done)); });
  ASSERT_TRUE(listed);
  ASSERT_EQ(listed->size(), 1u);
  EXPECT_EQ(listed->front().id, snap.id);
  EXPECT_FALSE(listed->front().remotePath);
  drive(f.time, MapSnapshotService::instance().remove(gardenId, snapshot.id));
}
