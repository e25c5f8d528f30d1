#pragma once
// DronePhotoStorageHelper: where drone photos live. A drone layer's photo reference (its
// subtitle) is either a storage path of bucket "note-photo" or, for older layers, an absolute
// path on this device. Cached copies of stored photos lie in "drone_photos" under the documents
// folder, named by the storage path with every "/" replaced by "__".
//
// Paths from rows and layer subtitles are input: a storage path is used only when it is safe
// (no leading "/", no "\", no empty, "." or ".." segment, no control character); a device path
// only when it lies inside the app's "drone_photos" or "note_photos" folder. Anything else is
// never opened, sized or deleted.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/async/task.h"

namespace grv {

class BackendClient;

inline constexpr const char* kNotePhotoBucket = "note-photo";
inline constexpr const char* kDronePhotosFolder = "drone_photos";
inline constexpr const char* kNotePhotosFolder = "note_photos";

class DronePhotoStorageHelper {
 public:
  // "<user>/garden<id>/<garden name>_<file base name>.jpg", names in file-name form.
  static std::string buildStoragePath(std::int64_t gardenId, std::string_view gardenName, std::string_view sourceFile,
                                      std::string_view userId);
  // A reference that does not begin with "/".
  static bool isStoragePath(std::string_view reference);
  static bool isSafeStoragePath(std::string_view path);
  // The device file a path from a row or subtitle names, when it lies inside the documents
  // folder's "drone_photos" or "note_photos" (resolved: no "..", no link leading out); else none.
  static std::optional<std::filesystem::path> acceptedDevicePath(const std::filesystem::path& documents,
                                                                 std::string_view path);
  // The same, inside the documents folder's "note_photos" only.
  static std::optional<std::filesystem::path> acceptedNotePhotoPath(const std::filesystem::path& documents,
                                                                    std::string_view path);
  // The cache file of a stored photo (its folder created when missing); none for an unsafe path.
  static std::optional<std::filesystem::path> localCacheFile(const std::filesystem::path& documents,
                                                             std::string_view storagePath);
  // The storage path a cache file's name stands for; none when it is not a safe storage path.
  static std::optional<std::string> storagePathOfCacheFile(const std::filesystem::path& cacheFile);
  // Downloads the stored photo into its cache file; none (logged) when that fails or the path is unsafe.
  static Task<std::optional<std::filesystem::path>> downloadToCache(std::filesystem::path documents, std::string storagePath,
                                                                    std::shared_ptr<BackendClient> client);
  // Uploads the file to bucket "note-photo" (replacing an object of that path); throws the
  // storage error, or std::invalid_argument for an unsafe path.
  static Task<void> uploadToCloud(std::filesystem::path file, std::string storagePath, std::shared_ptr<BackendClient> client);
};

}  // namespace grv
