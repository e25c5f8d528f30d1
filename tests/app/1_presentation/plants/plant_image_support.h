#pragma once
// Plant picture views over a real picture cache in a temporary folder, fed by a local HTTP
// server that serves one small picture per path (or what a test makes it answer).
#include <QBuffer>
#include <QImage>
#include <QTemporaryDir>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "app/1_presentation/plants/plant_image_requests.h"
#include "app/3_domain/entities/plant.h"
#include "app/4_infrastructure/datasources/persistent_plant_image_cache.h"
#include "event_loop_support.h"
#include "local_http_server_support.h"
#include "platform/async/scheduler.h"
#include "platform/http/http_client.h"

namespace grv::testing {

inline std::string plantPictureBytes(QColor color, QSize size = QSize(64, 48), const char* format = "PNG") {
  QImage image(size, QImage::Format_ARGB32);
  image.fill(color);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, format);
  return bytes.toStdString();
}

struct PlantPictureServer {
  QTemporaryDir dir;
  // The client's time-outs never fire on their own. The scheduler lives as long as the client:
  // a request still open when the test ends (a server that never answers) resumes after the
  // fixture is gone and must not find its scheduler freed.
  std::shared_ptr<FakeScheduler> time = std::make_shared<FakeScheduler>();
  LocalServer server;
  std::map<std::string, int> statusByPath;  // path without query -> status; others answer 200
  std::string picture = plantPictureBytes(QColor(0x2E, 0x7D, 0x32));
  std::shared_ptr<PersistentPlantImageCache> cache;
  std::shared_ptr<PlantImageRequests> requests;

  PlantPictureServer() {
    cache = std::make_shared<PersistentPlantImageCache>(std::filesystem::path(dir.path().toStdString()) / "plant_images",
                                                        std::shared_ptr<HttpClient>(new HttpClient(*time), [keep = time](HttpClient* client) {
                                                          delete client;
                                                        }));
    requests = std::make_shared<PlantImageRequests>(cache);
    server.answer = [this](const Received& r) {
      const std::string path = r.path.substr(0, r.path.find('?'));
      const auto status = statusByPath.find(path);
      if (status != statusByPath.end() && status->second != 200)
        return std::optional<std::string>(LocalServer::reply(status->second, "not here"));
      return std::optional<std::string>(LocalServer::reply(200, picture, "", "image/png"));
    };
  }

  // A test ends with every picture request finished, so that none writes into a removed folder
  // or logs into the next test: connections the server never answered are dropped first.
  ~PlantPictureServer() {
    server.close();
    EXPECT_TRUE(spinUntil([this] { return requests->running() == 0; })) << "picture requests still running";
  }
  PlantPictureServer(const PlantPictureServer&) = delete;
  PlantPictureServer& operator=(const PlantPictureServer&) = delete;

  std::string url(const std::string& pathAndQuery) const { return server.url(pathAndQuery).toString().toStdString(); }
  // A photo in the catalogue's store (signed), and the path of its thumbnail of `px` pixels.
  std::string photoUrl(std::int64_t plantId) const {
    return url("/storage/v1/object/sign/plant-images/" + std::to_string(plantId) + "/image_fruit/fruit.jpg?token=t");
  }
  static std::string photoPath(std::int64_t plantId) {
    return "/storage/v1/object/sign/plant-images/" + std::to_string(plantId) + "/image_fruit/fruit.jpg";
  }
  static std::string thumbPath(std::int64_t plantId, int px) {
    return "/storage/v1/object/public/plant-thumbs/" + std::to_string(px) + "px/" + std::to_string(plantId) +
           "/image_fruit/fruit.jpg";
  }
  std::vector<std::string> requestedPaths() const {
    std::vector<std::string> paths;
    for (const auto& r : server.received) paths.push_back(r.path.substr(0, r.path.find('?')));
    return paths;
  }

  Plant plantWithPhoto(std::int64_t id) const {
    Plant plant(id, "Apple", "Malus domestica");
    plant.image_fruit_url = {photoUrl(id)};
    plant.frostresistance_min = 5;
    plant.frostresistance_max = 8;
    return plant;
  }
};

}  // namespace grv::testing
