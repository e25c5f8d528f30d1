#include "app/1_presentation/core/images/network_image.h"

#include <QBuffer>
#include <QImageReader>
#include <QStandardPaths>
#include <QUrl>
#include <filesystem>
#include <stdexcept>

#include "app/1_presentation/core/images/box_fit.h"
#include "platform/async/background_executor.h"
#include "platform/http/http_client.h"

namespace grv {

namespace {
std::shared_ptr<HttpClient>& networkImageClientSlot() {
  static std::shared_ptr<HttpClient> client;
  return client;
}
}  // namespace

std::shared_ptr<HttpClient> networkImageClient() {
  auto& slot = networkImageClientSlot();
  if (!slot) {
    const QString caches = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    std::optional<std::string> folder;
    if (!caches.isEmpty()) folder = (std::filesystem::path(caches.toStdString()) / "image_cache").string();
    slot = std::make_shared<HttpClient>(scheduler(), folder);
  }
  return slot;
}

void setNetworkImageClient(std::shared_ptr<HttpClient> client) { networkImageClientSlot() = std::move(client); }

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
  auto client = networkImageClient();
  HttpRequest request;
  request.url = QUrl(QString::fromStdString(address));
  request.useCache = true;
  request.maxBodyBytes = kPictureBodyLimit;
  const HttpResponse response = co_await client->send(std::move(request));
  if (!response.ok()) throw std::runtime_error("HTTP " + std::to_string(response.status));
  QImage image = co_await decodePictureBytes(response.body, hints);
  if (image.isNull()) throw std::runtime_error("not a picture");
  co_return image;
}

}  // namespace grv
