// Note photos: the local copy first, else the storage address (signed, else public), a fetched
// photo kept on this device through its row, and nothing written that could leave "note_photos"
// or stay half-written.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QTemporaryDir>
#include <filesystem>
#include <fstream>

#include "app/1_presentation/core/images/network_image.h"
#include "app/1_presentation/core/images/note_photo_image.h"
#include "app/4_infrastructure/services/offline_prepare_service.h"
#include "app/4_infrastructure/daos/local_db_support.h"
#include "app/4_infrastructure/datasources/note_photo_local_data_source.h"
#include "app/4_infrastructure/datasources/photo_storage_service.h"
#include "event_loop_support.h"
#include "local_http_server_support.h"
#include "log_capture_support.h"
#include "platform/backend/embedded_backend.h"
#include "platform/http/http_client.h"

namespace grv {
namespace {

namespace fs = std::filesystem;
using grv::testing::LocalServer;

std::string notePhotoPng() {
  QImage image(30, 20, QImage::Format_ARGB32);
  image.fill(QColor(0x80, 0x40, 0x20));
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes.toStdString();
}

struct NotePhotoUser : CurrentUserId {
  std::string currentUserId() const override { return "alice"; }
};

// A device with its photo rows and folder, and a backend whose storage addresses lead to a local
// server: "missing" paths answer 404, "cut" paths break off mid-body, others give a picture.
struct NotePhotoDevice {
  QTemporaryDir docs;
  std::shared_ptr<FakeScheduler> time = std::make_shared<FakeScheduler>();
  LocalServer server;
  std::shared_ptr<db::LocalDriftDatabase> db = std::make_shared<db::LocalDriftDatabase>(db::testing::memoryOptions());
  std::shared_ptr<NotePhotoLocalDataSource> photos =
      std::make_shared<NotePhotoLocalDataSource>(db, std::make_shared<NotePhotoUser>());
  std::shared_ptr<PhotoStorageService> storage = std::make_shared<PhotoStorageService>(docs.path().toStdString());
  std::shared_ptr<BackendClient> backend;
  std::string picture = notePhotoPng();

  NotePhotoDevice() {
    setNetworkImageClient(std::shared_ptr<HttpClient>(new HttpClient(*time), [keep = time](HttpClient* c) { delete c; }));
    EmbeddedOptions options;
    options.baseUrl = server.url("").toString().toStdString();
    auto embedded = EmbeddedBackend::inMemory(*time, options);
    BucketDef bucket;
    bucket.name = "note-photo";
    embedded->declareBucket(bucket);
    backend = std::move(embedded);
    server.answer = [this](const grv::testing::Received& r) -> std::optional<std::string> {
      if (r.path.find("missing") != std::string::npos) return LocalServer::reply(404, "not here");
      if (r.path.find("cut") != std::string::npos)
        return "HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nContent-Length: 5000\r\n\r\n" + picture.substr(0, 40);
      return LocalServer::reply(200, picture, "", "image/png");
    };
  }
  ~NotePhotoDevice() {
    server.close();
    setNetworkImageClient(nullptr);
  }
  NotePhotoServices services() const { return {photos, storage, backend}; }
  fs::path folder() const { return storage->folder(); }

  void addRow(const std::string& id, std::optional<std::string> localPath, std::optional<std::string> remotePath) {
    NotePhoto photo;
    photo.id = id;
    photo.noteId = "n1";
    photo.userId = "alice";
    photo.photoPath = remotePath.value_or("");
    photo.uploadTime = DateTime::utc(2024, 5, 2);
    ASSERT_TRUE(db::testing::await(photos->upsertPhoto(photo, true, std::move(localPath), std::move(remotePath))));
  }
  std::optional<std::string> localPathOf(const std::string& id) {
    auto row = db::testing::await(photos->getPhotoRow(id));
    return row && *row ? (*row)->localPath : std::nullopt;
  }
  std::vector<std::string> folderFiles() const {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder(), ec)) names.push_back(entry.path().filename().string());
    return names;
  }
};

std::unique_ptr<NotePhotoImage> shownPhoto(NotePhotoDevice& device, std::string id, std::optional<std::string> fallback) {
  auto view = std::make_unique<NotePhotoImage>(std::move(id), std::move(fallback), BoxFit::cover, 8.0, nullptr, device.services());
  view->resize(120, 90);
  view->show();
  return view;
}

bool photoSettled(const NotePhotoImage& view) { return view.shown() != NotePhotoImage::Shown::loading; }

TEST(NotePhotoImage, CopyNamesKeepTheIdAndASafeExtensionInsideThePhotoFolder) {
  const std::tuple<std::string, std::string, std::string> cases[] = {
      {"p1", "alice/g1/photo.png", "p1.png"},
      {"p1", "alice/g1/photo.JPEG", "p1.JPEG"},
      {"p1", "alice/g1/photo", "p1.jpg"},
      {"p1", "alice/g1.dir/photo", "p1.jpg"},
      {"p1", "alice/photo.toolong", "p1.jpg"},
      {"p1", "alice/photo.j/../../evil", "p1.jpg"},
      {"p1", "alice/photo../..", "p1.jpg"},
      {"p1", "alice/photo.p-g", "p1.jpg"},
      {"../../escape", "alice/photo.png", "escape.png"},
      {"../", "alice/photo.png", ""},
  };
  for (const auto& [id, path, name] : cases) EXPECT_EQ(offlinePhotoFileName(id, path), name) << id << " " << path;
}

TEST(NotePhotoImage, StoragePathsNeverComeFromFiles) {
  EXPECT_EQ(notePhotoBucketPath(" alice/p.jpg "), "alice/p.jpg");
  EXPECT_EQ(notePhotoBucketPath("file:///tmp/p.jpg"), std::nullopt);
  EXPECT_EQ(notePhotoBucketPath("/tmp/p.jpg"), std::nullopt);
  EXPECT_EQ(notePhotoBucketPath("  "), std::nullopt);
  EXPECT_EQ(notePhotoBucketPath(std::nullopt), std::nullopt);
}

TEST(NotePhotoImage, DeletedLocalFileIsShownFromStorageAndKeptAgain) {
  NotePhotoDevice device;
  CapturedLog log;
  device.addRow("p1", (device.folder() / "gone.png").string(), "alice/p1");
  auto view = shownPhoto(device, "p1", std::nullopt);
  ASSERT_TRUE(spinUntil([&] { return photoSettled(*view); }));
  EXPECT_EQ(view->shown(), NotePhotoImage::Shown::picture);
  ASSERT_TRUE(view->source());
  EXPECT_EQ(view->source()->kind, NotePhotoSourceKind::remote);
  EXPECT_TRUE(view->source()->location.starts_with(device.server.url("/storage/v1/object/public/note-photo/alice/p1").toString().toStdString()));
  // Not signed (the backend has no such object): the public address stands in.
  EXPECT_FALSE(log.matching("NotePhotoImage: signed URL failed for p1, using public URL: ").empty());

  const std::string kept = (device.folder() / "p1.jpg").string();
  ASSERT_TRUE(spinUntil([&] { return device.localPathOf("p1") == kept; }));
  std::ifstream file(kept, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(file), {}), device.picture);
  EXPECT_FALSE(log.matching("NotePhotoImage: cached remote photo p1 locally (").empty());

  // The next view finds the copy and asks nobody.
  const auto asked = device.server.received.size();
  auto again = shownPhoto(device, "p1", std::nullopt);
  ASSERT_TRUE(spinUntil([&] { return photoSettled(*again); }));
  EXPECT_EQ(again->source()->kind, NotePhotoSourceKind::local);
  EXPECT_EQ(again->source()->cloudPath, "alice/p1");
  EXPECT_EQ(again->shown(), NotePhotoImage::Shown::picture);
  EXPECT_EQ(device.server.received.size(), asked);
}

TEST(NotePhotoImage, FallbackPathWithoutARowIsShownButNotKept) {
  NotePhotoDevice device;
  auto view = shownPhoto(device, "p2", "alice/p2.png");
  ASSERT_TRUE(spinUntil([&] { return photoSettled(*view); }));
  EXPECT_EQ(view->shown(), NotePhotoImage::Shown::picture);
  EXPECT_EQ(view->source()->kind, NotePhotoSourceKind::remote);
  spinUntil([] { return false; }, 100);
  EXPECT_EQ(device.server.received.size(), 1u);  // the picture, no download
  EXPECT_TRUE(device.folderFiles().empty());
}

TEST(NotePhotoImage, WithoutAUsableSourceTheBrokenImageIsShown) {
  NotePhotoDevice device;
  // A corrupt local file, no remote path, no fallback.
  fs::create_directories(device.folder());
  const std::string corrupt = (device.folder() / "p3.jpg").string();
  std::ofstream(corrupt) << "not a picture";
  device.addRow("p3", corrupt, std::nullopt);
  const std::tuple<std::string, std::optional<std::string>, NotePhotoSourceKind> cases[] = {
      {"p3", std::nullopt, NotePhotoSourceKind::local},
      {"p4", "file:///tmp/p4.jpg", NotePhotoSourceKind::placeholder},
      {"p4", "/tmp/p4.jpg", NotePhotoSourceKind::placeholder},
      {"p4", std::nullopt, NotePhotoSourceKind::placeholder},
  };
  for (const auto& [id, fallback, kind] : cases) {
    CapturedLog log;
    auto view = shownPhoto(device, id, fallback);
    ASSERT_TRUE(spinUntil([&] { return photoSettled(*view); })) << id;
    EXPECT_EQ(view->shown(), NotePhotoImage::Shown::broken) << id;
    EXPECT_EQ(view->source()->kind, kind) << id;
    if (kind == NotePhotoSourceKind::placeholder) {
      EXPECT_FALSE(log.matching("NotePhotoImage: no source for photo p4 false false").empty()) << fallback.value_or("none");
    }
  }
  EXPECT_TRUE(device.server.received.empty());
}

TEST(NotePhotoImage, FailedDownloadsLeaveTheRowAndTheFolderAsTheyWere) {
  NotePhotoDevice device;
  device.server.closeAfterReply = true;  // the cut reply ends with the connection
  device.addRow("p5", std::nullopt, "alice/p5.png");
  struct Case {
    const char* name;
    std::string address;
    const char* logged;
  };
  const Case cases[] = {
      {"404", device.server.url("/storage/v1/object/public/note-photo/missing.png").toString().toStdString(),
       "NotePhotoImage cache-warm: HTTP 404 for p5"},
      {"killed mid-file", device.server.url("/storage/v1/object/public/note-photo/cut.png").toString().toStdString(),
       "NotePhotoImage cache-warm failed for p5: "},
  };
  for (const auto& c : cases) {
    CapturedLog log;
    std::optional<std::string> written = std::string("none yet");
    bool done = false;
    spawnFn([&]() -> Task<void> {
      written = co_await warmNotePhotoCache(device.services(), "p5", "alice/p5.png", c.address);
      done = true;
    });
    ASSERT_TRUE(spinUntil([&] { return done; })) << c.name;
    EXPECT_EQ(written, std::nullopt) << c.name;
    EXPECT_FALSE(log.matching(c.logged).empty()) << c.name;
    EXPECT_EQ(device.localPathOf("p5"), std::nullopt) << c.name;
    EXPECT_TRUE(device.folderFiles().empty()) << c.name;
  }
}

TEST(NotePhotoImage, AnIdThatClimbsOutStillWritesInsideThePhotoFolder) {
  NotePhotoDevice device;
  std::optional<std::string> written;
  bool done = false;
  const std::string address = device.server.url("/storage/v1/object/public/note-photo/alice/x.png").toString().toStdString();
  spawnFn([&]() -> Task<void> {
    written = co_await warmNotePhotoCache(device.services(), "../../escape", "alice/x.png/../../..", address);
    done = true;
  });
  ASSERT_TRUE(spinUntil([&] { return done; }));
  ASSERT_TRUE(written);
  EXPECT_EQ(fs::path(*written).parent_path(), device.folder());
  EXPECT_EQ(device.folderFiles(), std::vector<std::string>{"escape.jpg"});
}

}  // namespace
}  // namespace grv
