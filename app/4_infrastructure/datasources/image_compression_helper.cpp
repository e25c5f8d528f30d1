#include "app/4_infrastructure/datasources/image_compression_helper.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QSaveFile>
#include <QUuid>
#include <atomic>
#include <chrono>

#include "platform/async/background_executor.h"
#include "platform/log/logger.h"
#include "platform/prefs/data_folder.h"

namespace grv {

namespace fs = std::filesystem;

namespace {

std::atomic<bool> gPendingUploadsPruned{false};

void prunePendingUploads(const fs::path& folder) {
  if (gPendingUploadsPruned.exchange(true)) return;
  try {
    const auto cutOff = fs::file_time_type::clock::now() - std::chrono::hours(24);
    for (const auto& entry : fs::directory_iterator(folder)) {
      if (entry.is_regular_file() && entry.last_write_time() < cutOff) fs::remove(entry.path());
    }
  } catch (const std::exception& e) {
    logger().debug(std::string("pending_uploads prune failed: ") + e.what());
  }
}

// The image scaled so that its longer side is at most `side` (never enlarged), as JPEG bytes.
QByteArray compressedJpeg(const QImage& image, int side, int quality) {
  QImage scaled = image;
  if (image.width() > side || image.height() > side)
    scaled = image.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  if (!scaled.save(&buffer, "JPEG", quality)) return {};
  return bytes;
}

std::optional<fs::path> compressNow(const std::string& sourcePath, int maxSide, int targetKB,
                                    const ImageCompressionOptions& options) {
  fs::path folder = options.folder.empty() ? ImageCompressionHelper::pendingUploadFolder() : options.folder;
  fs::create_directories(folder);
  prunePendingUploads(folder);
  const fs::path output = folder / (QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString() + ".jpg");
  const std::int64_t targetBytes = static_cast<std::int64_t>(targetKB) * 1024;
  const auto sourceLength = static_cast<std::int64_t>(fs::file_size(sourcePath));  // throws for a missing source

  auto keep = [&output](const QByteArray& bytes) -> std::optional<fs::path> {
    QSaveFile out(QString::fromStdString(output.string()));
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit()) return std::nullopt;
    return output;
  };
  if (maxSide >= 2000 && sourceLength <= targetBytes) {
    fs::copy_file(sourcePath, output, fs::copy_options::overwrite_existing);
    return output;
  }
  QImageReader reader(QString::fromStdString(sourcePath));
  reader.setAutoTransform(true);
  const QImage image = reader.read();
  if (image.isNull()) return std::nullopt;
  for (int quality = 90; quality >= 20; quality -= 6) {
    const QByteArray bytes = compressedJpeg(image, maxSide, quality);
    if (!bytes.isEmpty() && bytes.size() <= targetBytes) return keep(bytes);
  }
  for (int side = static_cast<int>(maxSide * 0.85); side >= options.minWidth && side >= options.minHeight;
       side = static_cast<int>(side * 0.85)) {
    const QByteArray bytes = compressedJpeg(image, side, 70);
    if (!bytes.isEmpty() && bytes.size() <= targetBytes) return keep(bytes);
  }
  const QByteArray last = compressedJpeg(image, 600, 10);
  if (!last.isEmpty() && last.size() <= 2 * targetBytes) return keep(last);
  logger().debug("Error during fallback compression: the result is larger than twice the target");
  return std::nullopt;
}

}  // namespace

fs::path ImageCompressionHelper::pendingUploadFolder() { return appDataFolder() / "pending_uploads"; }

Task<std::optional<fs::path>> ImageCompressionHelper::compressImage(std::string sourcePath, int maxSide, int targetKB,
                                                                    ImageCompressionOptions options) {
  BackgroundExecutor executor;
  auto work = [sourcePath, maxSide, targetKB, options]() { return compressNow(sourcePath, maxSide, targetKB, options); };
  co_return co_await executor.run(std::move(work));
}

Task<std::optional<fs::path>> ImageCompressionHelper::compressImage(std::string sourcePath, int maxSide, int targetKB) {
  ImageCompressionOptions options;
  co_return co_await compressImage(std::move(sourcePath), maxSide, targetKB, std::move(options));
}

Task<void> ImageCompressionHelper::deleteTempFile(std::string path) {
  BackgroundExecutor executor;
  auto remove = [path]() {
    std::error_code ec;
    fs::remove(path, ec);
  };
  co_await executor.run(std::move(remove));
}

}  // namespace grv
