#include "app/4_infrastructure/datasources/drone_photo_storage_helper.h"

#include <QFile>
#include <QSaveFile>

#include "app/utils/network_error_classifier.h"
#include "app/utils/sanitize_file_name.h"
#include "platform/async/background_executor.h"
#include "platform/backend/backend_client.h"
#include "platform/log/logger.h"

namespace grv {

namespace {

// The path with "." and ".." resolved and links followed as far as the path exists.
std::optional<std::filesystem::path> droneResolved(const std::filesystem::path& path) {
  std::error_code ec;
  auto resolved = std::filesystem::weakly_canonical(path, ec);
  if (ec) return std::nullopt;
  return resolved;
}

bool droneIsInside(const std::filesystem::path& child, const std::filesystem::path& folder) {
  auto c = child.begin();
  for (auto f = folder.begin(); f != folder.end(); ++f, ++c) {
    if (f->empty() && std::next(f) == folder.end()) break;  // a trailing separator
    if (c == child.end() || *c != *f) return false;
  }
  return c != child.end();
}

}  // namespace

std::string DronePhotoStorageHelper::buildStoragePath(std::int64_t gardenId, std::string_view gardenName,
                                                      std::string_view sourceFile, std::string_view userId) {
  std::string base(sourceFile);
  if (auto slash = base.find_last_of("/\\"); slash != std::string::npos) base = base.substr(slash + 1);
  if (auto dot = base.find_last_of('.'); dot != std::string::npos && dot > 0) base = base.substr(0, dot);
  return std::string(userId) + "/garden" + std::to_string(gardenId) + "/" + sanitizeFileName(gardenName) + "_" +
         sanitizeFileName(base) + ".jpg";
}

bool DronePhotoStorageHelper::isStoragePath(std::string_view reference) {
  return !reference.empty() && reference.front() != '/';
}

bool DronePhotoStorageHelper::isSafeStoragePath(std::string_view path) {
  if (path.empty() || path.front() == '/') return false;
  for (char c : path)
    if (c == '\\' || static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return false;
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    const std::string_view segment = path.substr(start, end - start);
    if (segment.empty() || segment == "." || segment == "..") return false;
    start = end + 1;
  }
  return true;
}

namespace {

// The device file a path names when it lies inside one of the documents folder's `folders`.
std::optional<std::filesystem::path> droneAcceptedIn(const std::filesystem::path& documents, std::string_view path,
                                                     std::initializer_list<const char*> folders) {
  if (path.empty() || path.front() != '/' || documents.empty()) return std::nullopt;
  for (char c : path)
    if (static_cast<unsigned char>(c) < 0x20) return std::nullopt;
  auto file = droneResolved(std::filesystem::path(std::string(path)));
  if (!file) return std::nullopt;
  for (const char* folder : folders) {
    auto root = droneResolved(documents / folder);
    if (root && droneIsInside(*file, *root)) return file;
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::filesystem::path> DronePhotoStorageHelper::acceptedDevicePath(const std::filesystem::path& documents,
                                                                                std::string_view path) {
  return droneAcceptedIn(documents, path, {kDronePhotosFolder, kNotePhotosFolder});
}

std::optional<std::filesystem::path> DronePhotoStorageHelper::acceptedNotePhotoPath(const std::filesystem::path& documents,
                                                                                   std::string_view path) {
  return droneAcceptedIn(documents, path, {kNotePhotosFolder});
}

std::optional<std::filesystem::path> DronePhotoStorageHelper::localCacheFile(const std::filesystem::path& documents,
                                                                            std::string_view storagePath) {
  if (!isSafeStoragePath(storagePath)) return std::nullopt;
  std::string name;
  for (char c : storagePath) {
    if (c == '/') name += "__";
    else name += c;
  }
  const std::filesystem::path folder = documents / kDronePhotosFolder;
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  return folder / name;
}

std::optional<std::string> DronePhotoStorageHelper::storagePathOfCacheFile(const std::filesystem::path& cacheFile) {
  std::string name = cacheFile.filename().string();
  std::string path;
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (name.compare(i, 2, "__") == 0) {
      path += '/';
      ++i;
    } else {
      path += name[i];
    }
  }
  if (!isSafeStoragePath(path)) return std::nullopt;
  return path;
}

Task<std::optional<std::filesystem::path>> DronePhotoStorageHelper::downloadToCache(std::filesystem::path documents,
                                                                                  std::string storagePath,
                                                                                  std::shared_ptr<BackendClient> client) {
  auto target = localCacheFile(documents, storagePath);
  if (!target) {
    logger().error("Drone photo download failed for " + storagePath, std::string("not a safe storage path"));
    co_return std::nullopt;
  }
  try {
    StorageBucket bucket = client->storage(kNotePhotoBucket);
    QByteArray bytes = co_await bucket.download(storagePath);
    BackgroundExecutor executor;
    const std::filesystem::path file = *target;
    auto writeFile = [file, bytes]() {
      QSaveFile out(QString::fromStdString(file.string()));
      if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit())
        throw std::runtime_error("cannot write " + file.string());
    };
    co_await executor.run(std::move(writeFile));
    co_return file;
  } catch (...) {
    logger().error("Drone photo download failed for " + storagePath, errorText(std::current_exception()));
  }
  co_return std::nullopt;
}

Task<void> DronePhotoStorageHelper::uploadToCloud(std::filesystem::path file, std::string storagePath,
                                                  std::shared_ptr<BackendClient> client) {
  if (!isSafeStoragePath(storagePath)) throw std::invalid_argument("not a safe storage path: " + storagePath);
  BackgroundExecutor executor;
  auto readFile = [file]() {
    QFile in(QString::fromStdString(file.string()));
    if (!in.open(QIODevice::ReadOnly)) throw std::runtime_error("cannot read " + file.string());
    return in.readAll();
  };
  QByteArray bytes = co_await executor.run(std::move(readFile));
  UploadOptions options;
  options.contentType = "image/jpeg";
  options.upsert = true;
  StorageBucket bucket = client->storage(kNotePhotoBucket);
  (void)co_await bucket.upload(storagePath, std::move(bytes), options);
}

}  // namespace grv
