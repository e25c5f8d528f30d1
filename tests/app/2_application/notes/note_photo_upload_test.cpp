// Note photos in the backend's storage: the readable path scheme and the upload that never
// replaces an object.
#include "app/services/note_photo_upload_service.h"

#include <gtest/gtest.h>

#include "log_capture_support.h"
#include "platform/backend/backend_test_support.h"
#include "platform/backend/embedded_backend.h"

namespace grv {
namespace {

TEST(NotePhotoPath, NamesUserGardenAndPlantWithTheUtcTimeStamp) {
  FakeScheduler time(DateTime::utc(2024, 5, 1, 9, 30, 15, 250));
  time.install();
  struct Case {
    std::int64_t gardenId;
    std::optional<std::string> gardenPlantId, latin, variant;
    std::string gardenName, path;
  };
  const Case cases[] = {
      {5, "17", "Malus domestica", "Boskoop", "x", "u1/garden5/gp17-malus_domestica/malus_domestica-boskoop_20240501T093015.jpg"},
      {5, "17", "Malus domestica", std::nullopt, "x", "u1/garden5/gp17-malus_domestica/malus_domestica-_20240501T093015.jpg"},
      {5, "17", "", std::nullopt, "x", "u1/garden5/gp17-/-_20240501T093015.jpg"},  // an empty name still names a plant
      {5, std::nullopt, std::nullopt, std::nullopt, "Mein Garten", "u1/garden5/mein_garten_20240501T093015.jpg"},
      {0, std::nullopt, std::nullopt, std::nullopt, "Unknown Garden", "u1/garden0/unknown_garden_20240501T093015.jpg"},
      {3, "8", "Solanum 'Harzfeuer'", "Äpfel & Birnen", "x",
       "u1/garden3/gp8-solanum_harzfeuer/solanum_harzfeuer-aepfel__birnen_20240501T093015.jpg"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(generateNotePhotoPath(c.gardenId, c.gardenPlantId, c.latin, c.variant, c.gardenName, "u1"), c.path);
}

TEST(NotePhotoUploadService, UploadsUnderThePathAndNeverReplacesAnObject) {
  FakeScheduler time(DateTime::utc(2024, 5, 1, 9, 30, 15));
  time.install();
  std::shared_ptr<EmbeddedBackend> backend = EmbeddedBackend::inMemory(time);
  BucketDef bucket;
  bucket.name = "note-photo";
  backend->declareBucket(std::move(bucket));
  const std::string user = testing::runTask(backend->auth().signUp("gardener@example.org", "secret-1"), &time).user->id;
  NotePhotoUploadService service(backend);
  NotePhotoUploadMeta meta;
  meta.gardenId = 5;
  meta.gardenName = "Mein Garten";

  const auto path = testing::runTask(service.uploadNotePhoto(QByteArray("jpeg"), meta, user), &time);
  EXPECT_EQ(path, user + "/garden5/mein_garten_20240501T093015.jpg");
  EXPECT_EQ(testing::runTask(backend->storage("note-photo").download(*path), &time), QByteArray("jpeg"));

  CapturedLog log;
  EXPECT_EQ(testing::runTask(service.uploadNotePhoto(QByteArray("other"), meta, user), &time), std::nullopt)
      << "the same second again: the stored photo stays";
  EXPECT_EQ(testing::runTask(backend->storage("note-photo").download(*path), &time), QByteArray("jpeg"));
  EXPECT_EQ(log.matching("PhotoUploadService: Upload failed, ").size(), 1u);
}

}  // namespace
}  // namespace grv
