#include "app/4_infrastructure/repositories/garden_photo_sources.h"

#include <exception>
#include <functional>
#include <utility>

#include "app/3_domain/repositories/garden_snapshot_store.h"
#include "app/4_infrastructure/datasources/note_supabase_data_source.h"
#include "platform/async/completer.h"

namespace grv {

namespace {

// A Task cannot carry an exception_ptr as its value.
struct GardenPhotoSnapshotRemoval {
  std::exception_ptr error;
};

}  // namespace

Task<std::int64_t> NoteGardenPhotoBackend::gardenPhotoStorage(std::int64_t gardenId) {
  auto notes = notes_;
  co_return co_await notes->gardenPhotoStorage(gardenId);
}

Task<void> NoteGardenPhotoBackend::deleteNotePhotoByPath(std::string noteId, std::string remotePath) {
  auto notes = notes_;
  co_await notes->deleteNotePhotoByPath(std::move(noteId), std::move(remotePath));
}

Task<NotePhoto> NoteGardenPhotoBackend::addNotePhoto(std::string noteId, std::string file, std::string userId,
                                                     std::optional<std::string> subtitle, NotePhotoKind kind) {
  auto notes = notes_;
  std::optional<std::string> noRecommendedPath;
  const NotePhotoModel stored = co_await notes->addNotePhoto(std::move(noteId), std::move(file), std::move(userId),
                                                             std::move(subtitle), std::move(noRecommendedPath), kind);
  co_return stored.toEntity();
}

Task<std::vector<GardenPhotoSnapshot>> SnapshotStoreGardenPhotos::list(std::int64_t gardenId) {
  auto store = store_;
  std::function<void(std::function<void(std::vector<GardenSnapshotInfo>)>)> start =
      [store, gardenId](std::function<void(std::vector<GardenSnapshotInfo>)> done) { store->list(gardenId, std::move(done)); };
  const std::vector<GardenSnapshotInfo> infos = co_await awaitCallback<std::vector<GardenSnapshotInfo>>(std::move(start));
  std::vector<GardenPhotoSnapshot> snapshots;
  snapshots.reserve(infos.size());
  for (const auto& info : infos) snapshots.push_back(GardenPhotoSnapshot{info.id, info.filePath, info.name, info.takenAt});
  co_return snapshots;
}

Task<void> SnapshotStoreGardenPhotos::remove(std::int64_t gardenId, std::string snapshotId) {
  auto store = store_;
  std::function<void(std::function<void(GardenPhotoSnapshotRemoval)>)> start =
      [store, gardenId, snapshotId = std::move(snapshotId)](std::function<void(GardenPhotoSnapshotRemoval)> done) {
        store->remove(gardenId, snapshotId,
                      [done = std::move(done)](std::exception_ptr error) { done(GardenPhotoSnapshotRemoval{error}); });
      };
  const GardenPhotoSnapshotRemoval removed = co_await awaitCallback<GardenPhotoSnapshotRemoval>(std::move(start));
  if (removed.error) std::rethrow_exception(removed.error);
}

}  // namespace grv
