#pragma once
// GardenPhotoRepositoryImpl: the garden photo manager's repository. It gathers the note photos of
// the local note photo table, the saved map snapshots and the drone images (the backend's
// "garden_drone_images", offline the local drone layers), and moves single pictures between the
// device (PhotoStorageService, the drone photo cache) and the bucket "note-photo".
//
// Paths from rows and layer subtitles are input: device paths are used only inside the app's
// "note_photos" and "drone_photos" folders and storage paths only when safe (see
// DronePhotoStorageHelper); a picture whose path is refused has no copy there.
//
// Make it with std::make_shared.
#include <filesystem>
#include <memory>

#include "app/3_domain/entities/note_photo.h"
#include "app/3_domain/repositories/garden_photo_repository.h"
#include "platform/async/task.h"
#include "platform/time/date_time.h"

namespace grv {

class BackendClient;
class GardenLayerDaoLocal;
class NotePhotoLocalDataSource;
class NoteRepository;
class PhotoStorageService;
class ServiceLocator;
namespace db {
class LocalDriftDatabase;
}

// A saved map snapshot as the photo manager sees it.
struct GardenPhotoSnapshot {
  std::string id;
  std::string filePath;
  std::string name;
  DateTime takenAt;
};

// What the photo manager needs of the saved map snapshots of a garden.
class GardenPhotoSnapshots {
 public:
  virtual ~GardenPhotoSnapshots() = default;
  virtual Task<std::vector<GardenPhotoSnapshot>> list(std::int64_t gardenId) = 0;
  // Deletes the snapshot's file and entry.
  virtual Task<void> remove(std::int64_t gardenId, std::string snapshotId) = 0;
};

// What the photo manager needs of the notes' backend access; each throws ServerException.
class GardenPhotoNoteBackend {
 public:
  virtual ~GardenPhotoNoteBackend() = default;
  virtual Task<std::int64_t> gardenPhotoStorage(std::int64_t gardenId) = 0;
  virtual Task<void> deleteNotePhotoByPath(std::string noteId, std::string remotePath) = 0;
  // Uploads the file as a photo of the note; the stored photo (its path and size).
  virtual Task<NotePhoto> addNotePhoto(std::string noteId, std::string file, std::string userId,
                                       std::optional<std::string> subtitle, NotePhotoKind kind) = 0;
};

class GardenPhotoRepositoryImpl final : public GardenPhotoRepository,
                                        public std::enable_shared_from_this<GardenPhotoRepositoryImpl> {
 public:
  struct Sources {
    std::shared_ptr<NotePhotoLocalDataSource> photos;
    std::shared_ptr<GardenPhotoNoteBackend> notes;      // none: cloud note photo work answers ServerFailure
    std::shared_ptr<NoteRepository> noteRepository;     // makes a snapshot's note (none: snapshot uploads answer ServerFailure)
    std::shared_ptr<PhotoStorageService> storage;
    std::shared_ptr<GardenPhotoSnapshots> snapshots;   // none: no snapshots
    std::shared_ptr<GardenLayerDaoLocal> layers;
    std::shared_ptr<db::LocalDriftDatabase> database;
    std::shared_ptr<BackendClient> backend;
    ServiceLocator* locator = nullptr;  // the connectivity service (none: online)
  };
  explicit GardenPhotoRepositoryImpl(Sources sources);

  void listPhotos(GardenPhotoScope garden, Completion<Result<std::vector<GardenPhotoItem>, content::Failure>> done) override;
  void storageUsage(GardenPhotoScope garden, Completion<GardenPhotoStorageUsage> done) override;
  void saveToDevice(GardenPhotoItem item, Completion<Result<GardenPhotoItem, content::Failure>> done) override;
  void deleteFromDevice(GardenPhotoItem item, Completion<Result<std::optional<GardenPhotoItem>, content::Failure>> done) override;
  void uploadToCloud(GardenPhotoItem item, GardenPhotoScope garden,
                     Completion<Result<GardenPhotoItem, content::Failure>> done) override;
  void deleteFromCloud(GardenPhotoItem item, Completion<Result<GardenPhotoItem, content::Failure>> done) override;

  // The same operations as coroutines.
  Task<Result<std::vector<GardenPhotoItem>, content::Failure>> list(GardenPhotoScope garden);
  Task<GardenPhotoStorageUsage> usage(GardenPhotoScope garden);
  Task<Result<GardenPhotoItem, content::Failure>> save(GardenPhotoItem item);
  Task<Result<std::optional<GardenPhotoItem>, content::Failure>> removeLocal(GardenPhotoItem item);
  Task<Result<GardenPhotoItem, content::Failure>> upload(GardenPhotoItem item, GardenPhotoScope garden);
  Task<Result<GardenPhotoItem, content::Failure>> removeRemote(GardenPhotoItem item);

  // The time window within which a screenshot note photo and a snapshot are the same picture.
  static constexpr std::int64_t kSnapshotLinkSeconds = 900;

 private:
  bool online() const;
  std::filesystem::path documents() const;
  Task<std::vector<GardenPhotoItem>> droneItems(std::int64_t gardenId);
  Task<void> deleteDroneLayer(std::int64_t layerId);
  Task<void> setDroneLayerPath(std::int64_t layerId, std::string storagePath);
  // A snapshot goes to the cloud as a note of its own with the file as its screenshot photo.
  Task<Result<GardenPhotoItem, content::Failure>> uploadSnapshot(GardenPhotoItem item, GardenPhotoScope garden,
                                                                 std::string userId, std::string file);
  Task<Result<GardenPhotoItem, content::Failure>> uploadDrone(GardenPhotoItem item, GardenPhotoScope garden,
                                                              std::string userId);

  Sources s_;
};

}  // namespace grv
