// Photo files on the device and in the bucket: file-name form, storage paths, the cache of drone
// photos, and paths from rows that must never reach a file outside the app's photo folders.
#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>
#include <fstream>

#include "app/4_infrastructure/backend/backend_tables.h"
#include "app/4_infrastructure/datasources/drone_photo_storage_helper.h"
#include "app/4_infrastructure/datasources/image_compression_helper.h"
#include "app/4_infrastructure/datasources/photo_storage_service.h"
#include "app/4_infrastructure/repositories/outbox_support.h"
#include "app/utils/sanitize_file_name.h"
#include "platform/backend/embedded_backend.h"

namespace grv {
namespace {

namespace fs = std::filesystem;
using outboxtest::finish;

void writePhotoFile(const fs::path& path, const std::string& text = "photo") {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

TEST(PhotoFileNames, SanitizeAndStoragePaths) {
  EXPECT_EQ(sanitizeFileName("Äpfel & Birnen"), "aepfel__birnen");
  EXPECT_EQ(sanitizeFileName("Tomate 'Harzfeuer'"), "tomate_harzfeuer");
  EXPECT_EQ(sanitizeFileName("Straße"), "strasse");
  EXPECT_EQ(sanitizeFileName(""), "");
  EXPECT_EQ(sanitizeFileName("../../etc/passwd"), "etcpasswd");
  EXPECT_EQ(DronePhotoStorageHelper::buildStoragePath(42, "Mein Garten", "/home/u/Drone Foto (1).JPG", "U"),
            "U/garden42/mein_garten_drone_foto_1.jpg");
  EXPECT_EQ(DronePhotoStorageHelper::buildStoragePath(7, "", "x.png", "U"), "U/garden7/_x.jpg");
}

TEST(PhotoFileNames, UnsafeStoragePathsAreRefused) {
  for (const char* good : {"U/garden42/a.jpg", "a.jpg", "U/garden-1/a_b.jpg"})
    EXPECT_TRUE(DronePhotoStorageHelper::isSafeStoragePath(good)) << good;
  for (const char* bad : {"", "/etc/passwd", "../x.jpg", "U/../../x.jpg", "U//x.jpg", "U/x.jpg/", "U\\x.jpg", "U/./x",
                          "..", "U/\nx.jpg"})
    EXPECT_FALSE(DronePhotoStorageHelper::isSafeStoragePath(bad)) << bad;
  QTemporaryDir documents;
  const fs::path root = documents.path().toStdString();
  EXPECT_EQ(DronePhotoStorageHelper::localCacheFile(root, "../../x.jpg"), std::nullopt);
  const auto cache = DronePhotoStorageHelper::localCacheFile(root, "U/garden42/a.jpg");
  ASSERT_TRUE(cache);
  EXPECT_EQ(*cache, root / "drone_photos" / "U__garden42__a.jpg");
  EXPECT_EQ(DronePhotoStorageHelper::storagePathOfCacheFile(*cache), "U/garden42/a.jpg");
  EXPECT_EQ(DronePhotoStorageHelper::storagePathOfCacheFile(root / "drone_photos" / "..____etc__passwd"), std::nullopt);
}

TEST(PhotoFileNames, DevicePathsOutsideThePhotoFoldersAreNeverOpenedSizedOrDeleted) {
  QTemporaryDir documents, elsewhere;
  const fs::path root = documents.path().toStdString();
  const fs::path victim = fs::path(elsewhere.path().toStdString()) / "passwd";
  writePhotoFile(victim, "secret");
  writePhotoFile(root / "notes.txt", "not a photo");
  const fs::path kept = root / "note_photos" / "p1.jpg";
  writePhotoFile(kept);
  fs::create_directories(root / "drone_photos");
  fs::create_symlink(victim, root / "drone_photos" / "link.jpg");

  PhotoStorageService photos(root);
  const std::string hostile[] = {"/etc/passwd",
                                 victim.string(),
                                 (root / "notes.txt").string(),
                                 (root / "note_photos" / ".." / "notes.txt").string(),
                                 (root / "drone_photos" / "link.jpg").string(),
                                 "relative/p1.jpg"};
  for (const std::string& path : hostile) {
    SCOPED_TRACE(path);
    EXPECT_EQ(DronePhotoStorageHelper::acceptedDevicePath(root, path), std::nullopt);
    EXPECT_FALSE(photos.exists(path));
    EXPECT_EQ(photos.fileSize(path), std::nullopt);
    finish(photos.deleteLocal(path));
  }
  EXPECT_TRUE(fs::exists(victim));
  EXPECT_TRUE(fs::exists(root / "notes.txt"));
  EXPECT_TRUE(fs::exists("/etc/passwd"));

  EXPECT_TRUE(photos.exists(kept.string()));
  EXPECT_EQ(photos.fileSize(kept.string()), 5);
  finish(photos.deleteLocal(kept.string()));
  EXPECT_FALSE(fs::exists(kept));
}

TEST(PhotoFileNames, KeptOriginalsAreNamedByTheSanitisedIdAndCounted) {
  QTemporaryDir documents, source;
  const fs::path root = documents.path().toStdString();
  const fs::path picked = fs::path(source.path().toStdString()) / "IMG_0042.JPG";
  writePhotoFile(picked, "12345678");
  PhotoStorageService photos(root);
  const std::string copy = finish(photos.persistOriginal("7c1e-../../x", picked.string()));
  EXPECT_EQ(fs::path(copy), root / "note_photos" / "7c1e-x.jpg");
  EXPECT_THROW(finish(photos.persistOriginal("id", (root / "missing.jpg").string())), fs::filesystem_error);
  EXPECT_THROW(finish(photos.persistOriginal("../", picked.string())), std::invalid_argument);
  EXPECT_EQ(finish(photos.fileCount()), 1);
  EXPECT_EQ(finish(photos.totalUsedBytes()), 8);
  EXPECT_EQ(finish(photos.clearAllOriginals()), 8);
  EXPECT_EQ(finish(photos.fileCount()), 0);
  EXPECT_EQ(PhotoStorageService::formatBytes(1023), "1023 B");
  EXPECT_EQ(PhotoStorageService::formatBytes(1024), "1.0 KB");
  EXPECT_EQ(PhotoStorageService::formatBytes(0), "0 B");
}

TEST(PhotoFileNames, DronePhotosUploadAndComeBackIntoTheCache) {
  FakeScheduler time;
  auto backend = EmbeddedBackend::inMemory(time);
  declareEmbeddedBackendTables(*backend);
  std::shared_ptr<BackendClient> client(std::move(backend));
  (void)finish(client->auth().signUp("pilot@example.org", "secret-1"), &time);
  QTemporaryDir documents, source;
  const fs::path root = documents.path().toStdString();
  const fs::path photo = fs::path(source.path().toStdString()) / "drone.jpg";
  writePhotoFile(photo, "aerial");
  finish(DronePhotoStorageHelper::uploadToCloud(photo, "u/garden1/a.jpg", client), &time);
  EXPECT_THROW(finish(DronePhotoStorageHelper::uploadToCloud(photo, "u/../../a.jpg", client), &time), std::invalid_argument);
  auto cached = finish(DronePhotoStorageHelper::downloadToCache(root, "u/garden1/a.jpg", client), &time);
  ASSERT_TRUE(cached);
  std::ifstream in(*cached);
  std::string text;
  in >> text;
  EXPECT_EQ(text, "aerial");
  EXPECT_EQ(finish(DronePhotoStorageHelper::downloadToCache(root, "../../etc/passwd", client), &time), std::nullopt);
  EXPECT_EQ(finish(DronePhotoStorageHelper::downloadToCache(root, "u/garden1/missing.jpg", client), &time), std::nullopt);
}

TEST(PhotoFileNames, CompressionFitsTheTargetOrCopiesASmallFileThrough) {
  QTemporaryDir folder;
  const fs::path root = folder.path().toStdString();
  QImage image(1600, 1200, QImage::Format_RGB32);
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) image.setPixel(x, y, qRgb((x * 7) % 256, (y * 13) % 256, (x * y) % 256));
  const fs::path source = root / "big.png";
  ASSERT_TRUE(image.save(QString::fromStdString(source.string())));
  ImageCompressionOptions options;
  options.folder = root / "pending";
  auto small = finish(ImageCompressionHelper::compressImage(source.string(), 1280, 100, options));
  ASSERT_TRUE(small);
  EXPECT_LE(fs::file_size(*small), 100u * 1024);
  QImage back(QString::fromStdString(small->string()));
  EXPECT_LE(std::max(back.width(), back.height()), 1280);

  const fs::path tiny = root / "tiny.jpg";
  writePhotoFile(tiny, "not even an image");
  auto copied = finish(ImageCompressionHelper::compressImage(tiny.string(), 2000, 500, options));
  ASSERT_TRUE(copied);
  EXPECT_EQ(fs::file_size(*copied), fs::file_size(tiny));
  EXPECT_THROW(finish(ImageCompressionHelper::compressImage((root / "none.jpg").string(), 1280, 500, options)),
               fs::filesystem_error);
}

}  // namespace
}  // namespace grv
