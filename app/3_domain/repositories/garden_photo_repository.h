#pragma once
// GardenPhotoRepository: every picture of one garden (note photos, saved map snapshots, drone
// images), where its copies are (device, cloud, both), the cloud storage the garden's photos use,
// and moving single pictures between device and cloud. Operations hand their answer to a
// completion (called once, on the loop); failures are content::Failure values.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/3_domain/core/completion.h"
#include "app/3_domain/core/failures/content_failures.h"
#include "app/3_domain/entities/garden_story.h"
#include "platform/result/result.h"

namespace grv {

// The garden a photo operation works on: its id (none for a garden not stored yet), name and
// the ids of its plants.
struct GardenPhotoScope {
  std::optional<std::int64_t> gardenId;
  std::string gardenName;
  std::vector<std::int64_t> gardenPlantIds;
};

struct GardenPhotoStorageUsage {
  std::int64_t usedBytes = 0;
  bool exact = false;  // reported by the backend, else estimated from the listed photos
  bool operator==(const GardenPhotoStorageUsage&) const = default;
};

class GardenPhotoRepository {
 public:
  virtual ~GardenPhotoRepository() = default;
  // Newest first; CacheFailure with the error's text.
  virtual void listPhotos(GardenPhotoScope garden, Completion<Result<std::vector<GardenPhotoItem>, content::Failure>> done) = 0;
  virtual void storageUsage(GardenPhotoScope garden, Completion<GardenPhotoStorageUsage> done) = 0;
  // The item with its device copy; none when the picture is gone from everywhere.
  virtual void saveToDevice(GardenPhotoItem item, Completion<Result<GardenPhotoItem, content::Failure>> done) = 0;
  virtual void deleteFromDevice(GardenPhotoItem item,
                                Completion<Result<std::optional<GardenPhotoItem>, content::Failure>> done) = 0;
  virtual void uploadToCloud(GardenPhotoItem item, GardenPhotoScope garden,
                             Completion<Result<GardenPhotoItem, content::Failure>> done) = 0;
  virtual void deleteFromCloud(GardenPhotoItem item, Completion<Result<GardenPhotoItem, content::Failure>> done) = 0;
};

}  // namespace grv
