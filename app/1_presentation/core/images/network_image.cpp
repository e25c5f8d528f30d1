#include "app/1_presentation/core/images/network_image.h"

#include <QBuffer>
#include <QImageReader>
#include <QStandardPaths>
#include <QUrl>
#include <filesystem>
#include <stdexcept>
#include <system_error>
#include <vector>

#include "app/1_presentation/core/images/box_fit.h"
#include "platform/async/background_executor.h"
#include "platform/http/http_client.h"
#include "platform/log/logger.h"
#include "platform/map/disk_tile_store.h"

namespace grv {

namespace {

struct NetworkImageSetup {
  std::shared_ptr<HttpClient> client;
  std::shared_ptr<map::DiskTileStore> store;  // none: pictures are not kept on disk
};

NetworkImageSetup& networkImageSetup() {
  static NetworkImageSetup setup;
  return setup;
}

// The earlier cache kept its entries in sub-folders of the same folder; the store keeps plain
// files. Removes those folders once per process, off the loop.
void removeEarlierImageCacheLayout(const std::filesystem::path& folder) {
  std::error_code ec;
  std::filesystem::directory_iterator it(folder, ec), end;
  std::vector<std::filesystem::path> earlier;
  for (; !ec && it != end; it.increment(ec))
    if (it->is_directory(ec) && !it->is_symlink(ec)) earlier.push_back(it->path());
  for (const auto& path : earlier) std::filesystem::remove_all(path, ec);
}

NetworkImageSetup& currentNetworkImageSetup() {
  auto& setup = networkImageSetup();
  if (!setup.client) {
    setup.client = std::make_shared<HttpClient>(scheduler());
    const QString caches = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    if (!caches.isEmpty()) {
      const auto folder = std::filesystem::path(caches.toStdString()) / std::string(kNetworkImageFolderName);
      setup.store = std::make_shared<map::DiskTileStore>(folder);
      static bool swept = false;
      if (!swept) {
        swept = true;
        spawnFn([folder]() -> Task<void> {
          auto sweep = [folder] { removeEarlierImageCacheLayout(folder); };
          BackgroundExecutor pool;
          co_await pool.run(std::move(sweep));
        });
      }
    }
  }
  return setup;
}

// Server said not to keep the answer.
bool forbidsStoring(const HttpResponse& response) {
  const auto control = response.header("cache-control");
  return control && QString::fromStdString(*control).contains("no-store", Qt::CaseInsensitive);
}

// The stored copy of `address`, or none (also when the store cannot be read: logged).
Task<std::optional<map::StoredTile>> storedNetworkPicture(std::shared_ptr<map::DiskTileStore> store,
                                                         std::string address) {
  try {
    co_return co_await store->get(std::move(address));
  } catch (...) {
    logger().debug("Picture cache not readable: " + describeException(std::current_exception()));
  }
  co_return std::nullopt;
}

// Removes the stored copy of `address` (it did not decode); a failure is logged.
Task<void> dropNetworkPicture(std::shared_ptr<map::DiskTileStore> store, std::string address) {
  auto remove = [file = store->fileFor(address)] {
    std::error_code ec;
    std::filesystem::remove(file, ec);
    return ec ? ec.message() : std::string();
  };
  BackgroundExecutor pool;
  const std::string fault = co_await pool.run(std::move(remove));
  logger().info("Stored picture of " + redactedUrl(QUrl(QString::fromStdString(address))) +
                " did not decode and was removed" + (fault.empty() ? "" : " (" + fault + ")"));
}

Task<void> keepNetworkPicture(std::shared_ptr<map::DiskTileStore> store, std::string address, map::StoredTile picture) {
  try {
    co_await store->set(std::move(address), std::move(picture));
  } catch (...) {
    logger().debug("Picture not kept in the cache: " + describeException(std::current_exception()));
  }
}

}  // namespace

std::shared_ptr<HttpClient> networkImageClient() { return currentNetworkImageSetup().client; }

void setNetworkImageClient(std::shared_ptr<HttpClient> client, std::optional<std::filesystem::path> cacheFolder) {
  auto& setup = networkImageSetup();
  setup.client = std::move(client);
  setup.store = setup.client && cacheFolder ? std::make_shared<map::DiskTileStore>(*cacheFolder) : nullptr;
}

Task<QImage> decodePictureBytes(QByteArray bytes, DecodeHints hints) {
  auto decode = [bytes = std::move(bytes), hints]() {
    QByteArray data = bytes;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    return readPictureAt(reader, hints);
  };
  BackgroundExecutor pool;
  co_return co_await pool.run(std::move(decode));
}

Task<QImage> fetchNetworkImage(std::string address, DecodeHints hints) {
  const NetworkImageSetup setup = currentNetworkImageSetup();
  std::optional<map::StoredTile> stored;
  if (setup.store) stored = co_await storedNetworkPicture(setup.store, address);
  const DateTime now = setup.client->scheduler().now();
  bool storedIsExpired = false;
  if (stored) {
    storedIsExpired = now - stored->fetchedAt >= kNetworkImageMaxAge || stored->fetchedAt > now;
    if (!storedIsExpired) {
      QImage image = co_await decodePictureBytes(stored->body, hints);
      if (!image.isNull()) co_return image;
      co_await dropNetworkPicture(setup.store, address);
      stored.reset();
    }
  }

  // The picture seen before when the network gives none; the failure when there is none.
  std::string failure;
  std::exception_ptr noAnswer;
  try {
    HttpRequest request;
    request.url = QUrl(QString::fromStdString(address));
    request.maxBodyBytes = kPictureBodyLimit;
    const HttpResponse response = co_await setup.client->send(std::move(request));
    if (response.ok()) {
      QImage image = co_await decodePictureBytes(response.body, hints);
      if (!image.isNull()) {
        if (setup.store && !forbidsStoring(response)) {
          map::StoredTile picture{response.body, now};
          co_await keepNetworkPicture(setup.store, address, std::move(picture));
        }
        co_return image;
      }
      failure = "not a picture";
    } else {
      failure = "HTTP " + std::to_string(response.status);
    }
  } catch (const HttpException&) {
    noAnswer = std::current_exception();
  }
  if (stored) {
    QImage image = co_await decodePictureBytes(stored->body, hints);
    if (!image.isNull()) co_return image;
    co_await dropNetworkPicture(setup.store, address);
  }
  if (noAnswer) std::rethrow_exception(noAnswer);
  throw std::runtime_error(failure);
}

}  // namespace grv
