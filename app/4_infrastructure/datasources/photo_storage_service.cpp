#include "app/4_infrastructure/datasources/photo_storage_service.h"

#include <cstdio>

#include "app/4_infrastructure/datasources/drone_photo_storage_helper.h"
#include "app/utils/sanitize_file_name.h"
#include "platform/async/background_executor.h"
#include "platform/log/logger.h"

namespace grv {

namespace fs = std::filesystem;

namespace {

struct PhotoFolderTotals {
  std::int64_t files = 0;
  std::int64_t bytes = 0;
};

PhotoFolderTotals photoFolderWalk(const fs::path& folder, bool remove) {
  PhotoFolderTotals totals;
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) return totals;
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    std::error_code fileError;
    if (!entry.is_regular_file(fileError)) continue;
    const auto size = static_cast<std::int64_t>(entry.file_size(fileError));
    if (fileError) continue;
    if (remove && !fs::remove(entry.path(), fileError)) continue;
    ++totals.files;
    totals.bytes += size;
  }
  return totals;
}

}  // namespace

PhotoStorageService::PhotoStorageService(fs::path documents) : documents_(std::move(documents)) {}

fs::path PhotoStorageService::folder() const { return documents_ / kNotePhotosFolder; }

Task<std::string> PhotoStorageService::persistOriginal(std::string photoId, std::string sourcePath) const {
  const fs::path target = folder();
  auto copy = [target, photoId, sourcePath]() -> std::string {
    const fs::path source(sourcePath);
    std::error_code ec;
    if (!fs::is_regular_file(source, ec))
      throw fs::filesystem_error("persistOriginal: source file does not exist", source,
                                 std::make_error_code(std::errc::no_such_file_or_directory));
    const std::string name = sanitizeFileName(photoId);
    if (name.empty()) throw std::invalid_argument("persistOriginal: the photo id gives no file name");
    std::string extension = sanitizeFileName(source.extension().string());
    fs::create_directories(target);
    const fs::path file = target / (extension.empty() ? name : name + "." + extension);
    fs::copy_file(source, file, fs::copy_options::overwrite_existing);
    return file.string();
  };
  BackgroundExecutor executor;
  co_return co_await executor.run(std::move(copy));
}

bool PhotoStorageService::exists(const std::optional<std::string>& path) const {
  if (!path || path->empty()) return false;
  auto file = DronePhotoStorageHelper::acceptedDevicePath(documents_, *path);
  std::error_code ec;
  return file && fs::is_regular_file(*file, ec);
}

std::optional<std::int64_t> PhotoStorageService::fileSize(const std::optional<std::string>& path) const {
  if (!path) return std::nullopt;
  auto file = DronePhotoStorageHelper::acceptedDevicePath(documents_, *path);
  if (!file) return std::nullopt;
  std::error_code ec;
  const auto size = fs::file_size(*file, ec);
  if (ec) return std::nullopt;
  return static_cast<std::int64_t>(size);
}

Task<void> PhotoStorageService::deleteLocal(std::string path) const {
  auto file = DronePhotoStorageHelper::acceptedDevicePath(documents_, path);
  if (!file) {
    logger().debug("PhotoStorageService: not deleting a path outside the photo folders: " + path);
    co_return;
  }
  auto remove = [target = *file]() {
    std::error_code ec;
    fs::remove(target, ec);
    return ec ? ec.message() : std::string();
  };
  BackgroundExecutor executor;
  const std::string problem = co_await executor.run(std::move(remove));
  if (!problem.empty()) logger().debug("PhotoStorageService: delete failed: " + problem);
}

Task<int> PhotoStorageService::deleteNotePhotoFiles(std::vector<std::string> paths) const {
  // Resolving the paths touches the file system too: all of it off the loop.
  auto remove = [documents = documents_, paths = std::move(paths)]() {
    int deleted = 0;
    for (const auto& path : paths) {
      auto file = DronePhotoStorageHelper::acceptedNotePhotoPath(documents, path);
      if (!file) {
        logger().debug("PhotoStorageService: not deleting a path outside the note photo folder");
        continue;
      }
      std::error_code ec;
      if (fs::remove(*file, ec)) ++deleted;
      if (ec) logger().debug("PhotoStorageService: delete failed: " + ec.message());
    }
    return deleted;
  };
  BackgroundExecutor executor;
  co_return co_await executor.run(std::move(remove));
}

Task<std::int64_t> PhotoStorageService::fileCount() const {
  BackgroundExecutor executor;
  auto count = [f = folder()]() { return photoFolderWalk(f, false).files; };
  co_return co_await executor.run(std::move(count));
}

Task<std::int64_t> PhotoStorageService::totalUsedBytes() const {
  BackgroundExecutor executor;
  auto sum = [f = folder()]() { return photoFolderWalk(f, false).bytes; };
  co_return co_await executor.run(std::move(sum));
}

Task<std::int64_t> PhotoStorageService::clearAllOriginals() const {
  BackgroundExecutor executor;
  auto clear = [f = folder()]() { return photoFolderWalk(f, true).bytes; };
  co_return co_await executor.run(std::move(clear));
}

std::string PhotoStorageService::formatBytes(std::int64_t bytes) {
  if (bytes <= 0) return "0 B";
  static constexpr const char* kUnits[] = {"B", "KB", "MB", "GB"};
  double value = static_cast<double>(bytes);
  int unit = 0;
  while (value >= 1024 && unit < 3) {
    value /= 1024;
    ++unit;
  }
  char buffer[48];
  if (unit == 0) std::snprintf(buffer, sizeof buffer, "%lld B", static_cast<long long>(bytes));
  else std::snprintf(buffer, sizeof buffer, "%.1f %s", value, kUnits[unit]);
  return buffer;
}

}  // namespace grv
