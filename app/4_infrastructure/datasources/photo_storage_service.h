#pragma once
// PhotoStorageService: the note photos kept on this device, in "note_photos" under the documents
// folder (kept originals and copies downloaded for offline use). File work runs on the
// BackgroundExecutor. Paths handed in come from rows: only paths inside the app's "note_photos"
// or "drone_photos" folder are tested, sized or deleted (DronePhotoStorageHelper::acceptedDevicePath);
// any other path counts as no file and is never touched.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/async/task.h"

namespace grv {

class PhotoStorageService {
 public:
  explicit PhotoStorageService(std::filesystem::path documents);

  const std::filesystem::path& documents() const { return documents_; }
  std::filesystem::path folder() const;
  // Copies the source into the folder as "<photo id in file-name form>.<source extension, lower
  // case>" and answers the copy's path; throws std::filesystem::filesystem_error
  // "persistOriginal: source file does not exist" for a missing source, std::invalid_argument for
  // an id that leaves no file name.
  Task<std::string> persistOriginal(std::string photoId, std::string sourcePath) const;
  // Whether the path is an accepted device path of an existing file (checked at once).
  bool exists(const std::optional<std::string>& path) const;
  // The file's length; none when absent, not accepted or unreadable.
  std::optional<std::int64_t> fileSize(const std::optional<std::string>& path) const;
  // Deletes the file when it is an accepted device path; never fails.
  Task<void> deleteLocal(std::string path) const;
  // Deletes each file that lies inside "note_photos" (any other path is left alone); answers how
  // many were deleted. Never fails.
  Task<int> deleteNotePhotoFiles(std::vector<std::string> paths) const;
  // Files in the folder, their total size, and clearing them all (the bytes freed); 0 on any error.
  Task<std::int64_t> fileCount() const;
  Task<std::int64_t> totalUsedBytes() const;
  Task<std::int64_t> clearAllOriginals() const;
  // "512 B", "1.5 KB", "2.0 MB", "1536.0 GB"; 0 or less: "0 B".
  static std::string formatBytes(std::int64_t bytes);

 private:
  std::filesystem::path documents_;
};

}  // namespace grv
