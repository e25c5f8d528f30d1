#pragma once
// GeoRasterSampler: the values of one catalogue layer at any point. One sampler per layer id
// for the process; its values image is loaded once (a shared load), decoded on the
// BackgroundExecutor and then answered synchronously.
//
// The values image is a PNG: columns linear in longitude from the layer's west to its east edge,
// rows linear in Web-Mercator y from its north to its south edge; a pixel holds the raw number
// red × 256 + green (blue ignored), alpha 0 holds no data; value = (raw − offset) / scale.
//
// Where the images come from (GeoRasterSources, read from the settings):
// - a layer with a file name (dataAsset "assets/geodata/<file>"): <file> in the raster folder
//   (GEODATA_RASTER_DIR); without the folder the layer has no values image;
// - else a layer with a values path: the geodata server (GEODATA_SERVER_URL) + the path, kept
//   after the first download as "<per-user cache folder>/geo_values/<id>.png" (written
//   atomically, and only when the answer reads as a PNG: any other answer fails the load) and
//   read from there afterwards (a kept file that is no PNG is removed and downloaded again);
//   without the server's address no values image.
// A layer without a values image answers no value; ensureLoaded completes at once for it. A
// failed load is logged ("Geo overlay <id>: load failed") and the next ensureLoaded tries again.
#include <QByteArray>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/1_presentation/garden/g-planning/geodata/geo_overlay/geo_raster_layer.h"
#include "platform/async/task.h"

namespace grv {

class HttpClient;

struct GeoRasterSources {
  std::optional<std::filesystem::path> rasterFolder;
  std::optional<std::string> serverAddress;         // scheme and host, no trailing "/"
  std::optional<std::filesystem::path> cacheFolder;  // downloaded values images; none: not kept
  std::shared_ptr<HttpClient> http;                  // none: the process client

  // From the configuration loaded at start-up (and the per-user cache folder).
  static GeoRasterSources configured();
};

// The sources in force: the configured ones, or a test's.
GeoRasterSources geoRasterSources();
// Tests: use `sources` (none: the configuration again) and forget every sampler and the
// fertility planes, so the next use loads anew.
void setGeoRasterSourcesForTesting(std::optional<GeoRasterSources> sources);

// A decoded values image: one raw number per pixel, row by row, −1 where there is no data.
struct GeoRasterValues {
  int width = 0;
  int height = 0;
  std::vector<std::int32_t> raw;

  std::optional<int> rawAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return std::nullopt;
    const std::int32_t v = raw[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
    if (v < 0) return std::nullopt;
    return v;
  }
};

// Decodes PNG bytes; none for bytes that are not a readable PNG. Runs on any thread.
std::optional<GeoRasterValues> decodeGeoRasterValues(const QByteArray& bytes);
// Reads a file and decodes it (none when it cannot be read or decoded). Blocking: run it on the
// BackgroundExecutor.
std::optional<GeoRasterValues> readGeoRasterValuesFile(const std::filesystem::path& file);

// Web-Mercator y of a latitude in degrees: ln(tan(π/4 + φ·π/360)).
double geoMercatorY(double latitudeDegrees);

class GeoRasterSampler : public std::enable_shared_from_this<GeoRasterSampler> {
 public:
  // The one sampler of layer.id (the first layer object seen for an id is kept).
  static std::shared_ptr<GeoRasterSampler> of(const GeoRasterLayer& layer);

  const GeoRasterLayer& layer() const { return layer_; }
  // Whether the sources in force give this layer a values image.
  bool hasSource() const;
  bool hasSource(const GeoRasterSources& sources) const;
  bool isLoaded() const { return image_ != nullptr; }

  // Completes when the image is loaded or the load ended; never fails.
  Task<void> ensureLoaded();
  // The value at the point: the pixel whose cell holds it, else the nearest pixel with data
  // within 20 pixels (rings; the first of equal distance in the scan order). None while nothing
  // is loaded, outside the layer's bounds (inclusive) and without data nearby.
  std::optional<double> valueAt(double latitude, double longitude) const;
  // The undecoded PNG bytes, none without a source; errors reach the caller.
  Task<std::optional<QByteArray>> rawValueBytes();

  // Forgets every sampler (tests).
  static void resetAll();

  explicit GeoRasterSampler(GeoRasterLayer layer);

 private:
  struct LoadState;
  Task<void> load(std::shared_ptr<LoadState> state);
  Task<QByteArray> fetchRemote(std::string url, GeoRasterSources sources);

  GeoRasterLayer layer_;
  std::shared_ptr<const GeoRasterValues> image_;
  std::shared_ptr<LoadState> loading_;
};

}  // namespace grv
