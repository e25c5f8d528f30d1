#pragma once
// The garden photo manager's two narrow sources over the app's notes backend access and map
// snapshot store: NoteGardenPhotoBackend passes note photo work to NoteSupabaseDataSource,
// SnapshotStoreGardenPhotos awaits the GardenSnapshotStore's completions. Both are registered in
// app/injection.cpp under the narrow interface types.
#include <memory>

#include "app/4_infrastructure/repositories/garden_photo_repository_impl.h"

namespace grv {

class GardenSnapshotStore;
class NoteSupabaseDataSource;

class NoteGardenPhotoBackend final : public GardenPhotoNoteBackend {
 public:
  explicit NoteGardenPhotoBackend(std::shared_ptr<NoteSupabaseDataSource> notes) : notes_(std::move(notes)) {}
  Task<std::int64_t> gardenPhotoStorage(std::int64_t gardenId) override;
  Task<void> deleteNotePhotoByPath(std::string noteId, std::string remotePath) override;
  // Uploads under the data source's own object path (no recommended path).
  Task<NotePhoto> addNotePhoto(std::string noteId, std::string file, std::string userId,
                               std::optional<std::string> subtitle, NotePhotoKind kind) override;

 private:
  std::shared_ptr<NoteSupabaseDataSource> notes_;
};

class SnapshotStoreGardenPhotos final : public GardenPhotoSnapshots {
 public:
  explicit SnapshotStoreGardenPhotos(std::shared_ptr<GardenSnapshotStore> store) : store_(std::move(store)) {}
  Task<std::vector<GardenPhotoSnapshot>> list(std::int64_t gardenId) override;
  // Throws the store's error (an unknown id).
  Task<void> remove(std::int64_t gardenId, std::string snapshotId) override;

 private:
  std::shared_ptr<GardenSnapshotStore> store_;
};

}  // namespace grv
