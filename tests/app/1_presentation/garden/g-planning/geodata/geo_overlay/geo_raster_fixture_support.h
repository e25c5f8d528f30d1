#pragma once
// Site rasters for tests: small values images written as PNG files into a temporary raster
// folder, which becomes the sources in force until the fixture ends (every sampler and the
// fertility planes are forgotten at both ends).
#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/1_presentation/garden/g-planning/geodata/geo_overlay/geo_raster_sampler.h"
#include "event_loop_support.h"
#include "platform/async/task.h"

namespace grv::geotest {

// A values image of w × h pixels; `raw` gives each pixel's raw number, or −1 for no data.
inline QImage valuesImage(int w, int h, const std::function<int(int x, int y)>& raw) {
  QImage image(w, h, QImage::Format_ARGB32);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const int v = raw(x, y);
      image.setPixel(x, y, v < 0 ? qRgba(0, 0, 0, 0) : qRgba(v / 256, v % 256, 0, 255));
    }
  return image;
}

struct RasterFolder {
  QTemporaryDir dir;
  std::filesystem::path folder = std::filesystem::path(dir.path().toStdString()) / "rasters";
  std::filesystem::path cache = std::filesystem::path(dir.path().toStdString()) / "cache";

  explicit RasterFolder(std::optional<std::string> server = std::nullopt, std::shared_ptr<HttpClient> http = nullptr) {
    std::filesystem::create_directories(folder);
    GeoRasterSources sources;
    sources.rasterFolder = folder;
    sources.serverAddress = std::move(server);
    sources.cacheFolder = cache;
    sources.http = std::move(http);
    setGeoRasterSourcesForTesting(sources);
  }
  ~RasterFolder() { setGeoRasterSourcesForTesting(std::nullopt); }
  RasterFolder(const RasterFolder&) = delete;
  RasterFolder& operator=(const RasterFolder&) = delete;

  void write(const std::string& file, const QImage& image) const {
    ASSERT_TRUE(image.save(QString::fromStdString((folder / file).string()), "PNG")) << file;
  }
  // Every pixel the same raw number.
  void writeUniform(const std::string& file, int raw, int w = 8, int h = 8) const {
    write(file, valuesImage(w, h, [raw](int, int) { return raw; }));
  }
};

// Runs a task to its end on the loop (background work and sockets included).
template <class T>
T finishGeoTask(Task<T> task) {
  auto result = std::make_shared<std::optional<T>>();
  auto pending = std::make_shared<Task<T>>(std::move(task));
  spawnFn([pending, result]() -> Task<void> { *result = co_await std::move(*pending); });
  EXPECT_TRUE(spinUntil([&] { return result->has_value(); })) << "the task did not end";
  return result->has_value() ? std::move(**result) : T();
}

inline void finishGeoTask(Task<void> task) {
  auto done = std::make_shared<bool>(false);
  auto pending = std::make_shared<Task<void>>(std::move(task));
  spawnFn([pending, done]() -> Task<void> {
    co_await std::move(*pending);
    *done = true;
  });
  EXPECT_TRUE(spinUntil([&] { return *done; })) << "the task did not end";
}

}  // namespace grv::geotest
