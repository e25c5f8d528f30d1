#include "app/1_presentation/garden/g-planning/geodata/geo_overlay/geo_raster_sampler.h"

#include <QFile>
#include <QImage>
#include <QStandardPaths>
#include <cmath>
#include <map>
#include <numbers>

#include "app/1_presentation/garden/g-planning/geodata/geo_overlay/fertility_model.h"
#include "app/4_infrastructure/datasources/picture_check.h"
#include "app/core/services/map_tokens.h"
#include "platform/async/background_executor.h"
#include "platform/async/completer.h"
#include "platform/di/service_locator.h"
#include "platform/http/http_client.h"
#include "platform/log/logger.h"
#include "platform/prefs/atomic_file.h"

namespace grv {

namespace {

constexpr int kGeoSampleRings = 20;

std::optional<GeoRasterSources>& geoRasterSourcesOverride() {
  static std::optional<GeoRasterSources> sources;
  return sources;
}

std::map<std::string, std::shared_ptr<GeoRasterSampler>>& geoRasterSamplers() {
  static std::map<std::string, std::shared_ptr<GeoRasterSampler>> samplers;
  return samplers;
}

std::shared_ptr<HttpClient> geoRasterHttp(const GeoRasterSources& sources) {
  if (sources.http) return sources.http;
  if (sl().isRegistered<HttpClient>()) return sl().get<HttpClient>();
  static auto own = std::make_shared<HttpClient>();
  return own;
}

// The file name of "assets/geodata/<file>".
std::string geoRasterFileName(const std::string& dataAsset) {
  const auto slash = dataAsset.find_last_of('/');
  return slash == std::string::npos ? dataAsset : dataAsset.substr(slash + 1);
}

// The raw number of the nearest ring cell with data (the first of equal distance).
std::optional<int> geoSampleRing(const GeoRasterValues& image, int x, int y, int r) {
  if (r == 0) return image.rawAt(x, y);
  std::optional<int> best;
  long long bestDistance = 1LL << 30;
  for (int dx = -r; dx <= r; ++dx) {
    for (int dy = -r; dy <= r; ++dy) {
      if (std::abs(dx) != r && std::abs(dy) != r) continue;
      const auto raw = image.rawAt(x + dx, y + dy);
      if (!raw) continue;
      const long long d = static_cast<long long>(dx) * dx + static_cast<long long>(dy) * dy;
      if (d < bestDistance) {
        bestDistance = d;
        best = raw;
      }
    }
  }
  return best;
}

}  // namespace

GeoRasterSources GeoRasterSources::configured() {
  GeoRasterSources s;
  if (auto folder = MapTokens::pick(MapTokens::kGeoRasterFolderSetting)) s.rasterFolder = std::filesystem::path(*folder);
  s.serverAddress = MapTokens::address(MapTokens::kGeodataServerSetting);
  const QString caches = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
  if (!caches.isEmpty()) s.cacheFolder = std::filesystem::path(caches.toStdString()) / "geo_values";
  return s;
}

GeoRasterSources geoRasterSources() {
  if (const auto& forced = geoRasterSourcesOverride()) return *forced;
  return GeoRasterSources::configured();
}

void setGeoRasterSourcesForTesting(std::optional<GeoRasterSources> sources) {
  geoRasterSourcesOverride() = std::move(sources);
  GeoRasterSampler::resetAll();
  FertilitySampler::resetAll();
}

std::optional<GeoRasterValues> decodeGeoRasterValues(const QByteArray& bytes) {
  QImage image;
  if (bytes.isEmpty() || !image.loadFromData(bytes, "PNG")) return std::nullopt;
  image = image.convertToFormat(QImage::Format_ARGB32);
  GeoRasterValues values;
  values.width = image.width();
  values.height = image.height();
  values.raw.resize(static_cast<std::size_t>(values.width) * static_cast<std::size_t>(values.height));
  std::size_t i = 0;
  for (int y = 0; y < values.height; ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < values.width; ++x) {
      const QRgb p = line[x];
      values.raw[i++] = qAlpha(p) <= 0 ? -1 : qRed(p) * 256 + qGreen(p);
    }
  }
  return values;
}

std::optional<GeoRasterValues> readGeoRasterValuesFile(const std::filesystem::path& file) {
  QFile in(QString::fromStdString(file.string()));
  if (!in.open(QIODevice::ReadOnly)) return std::nullopt;
  return decodeGeoRasterValues(in.readAll());
}

double geoMercatorY(double latitudeDegrees) {
  return std::log(std::tan(std::numbers::pi / 4 + latitudeDegrees * std::numbers::pi / 360));
}

struct GeoRasterSampler::LoadState {
  Completer<bool> done;
};

GeoRasterSampler::GeoRasterSampler(GeoRasterLayer layer) : layer_(std::move(layer)) {}

std::shared_ptr<GeoRasterSampler> GeoRasterSampler::of(const GeoRasterLayer& layer) {
  auto& samplers = geoRasterSamplers();
  auto it = samplers.find(layer.id);
  if (it == samplers.end()) it = samplers.emplace(layer.id, std::make_shared<GeoRasterSampler>(layer)).first;
  return it->second;
}

void GeoRasterSampler::resetAll() { geoRasterSamplers().clear(); }

bool GeoRasterSampler::hasSource() const { return hasSource(geoRasterSources()); }

bool GeoRasterSampler::hasSource(const GeoRasterSources& sources) const {
  if (layer_.dataAsset) return sources.rasterFolder.has_value();
  return layer_.valuesUrl(sources.serverAddress).has_value();
}

Task<void> GeoRasterSampler::ensureLoaded() {
  if (image_ || !hasSource()) co_return;
  auto state = loading_;
  if (!state) {
    state = std::make_shared<LoadState>();
    loading_ = state;
    auto self = shared_from_this();
    spawnFn([self, state]() -> Task<void> { co_await self->load(state); });
  }
  (void)co_await state->done.future();
}

Task<void> GeoRasterSampler::load(std::shared_ptr<LoadState> state) {
  const std::string id = layer_.id;
  try {
    const auto sources = geoRasterSources();
    std::optional<GeoRasterValues> decoded;
    BackgroundExecutor pool;
    if (layer_.dataAsset) {
      if (!sources.rasterFolder) throw std::runtime_error("no raster folder");
      const std::filesystem::path file = *sources.rasterFolder / geoRasterFileName(*layer_.dataAsset);
      auto work = [file]() -> std::pair<bool, std::optional<GeoRasterValues>> {
        QFile in(QString::fromStdString(file.string()));
        if (!in.open(QIODevice::ReadOnly)) return {false, std::nullopt};
        return {true, decodeGeoRasterValues(in.readAll())};
      };
      auto [found, values] = co_await pool.run(std::move(work));
      if (!found) throw std::runtime_error("no file " + file.string());
      decoded = std::move(values);
    } else {
      auto url = layer_.valuesUrl(sources.serverAddress);
      if (!url) throw std::runtime_error("no address of the geodata server");
      QByteArray bytes = co_await fetchRemote(std::move(*url), sources);
      auto work = [bytes]() { return decodeGeoRasterValues(bytes); };
      decoded = co_await pool.run(std::move(work));
    }
    if (decoded) {
      image_ = std::make_shared<const GeoRasterValues>(std::move(*decoded));
    } else {
      logger().error("Geo overlay " + id + ": data PNG null");
    }
  } catch (...) {
    logger().error("Geo overlay " + id + ": load failed", describeException(std::current_exception()));
  }
  if (loading_ == state) loading_.reset();
  state->done.complete(image_ != nullptr);
}

Task<QByteArray> GeoRasterSampler::fetchRemote(std::string url, GeoRasterSources sources) {
  std::optional<std::filesystem::path> file;
  if (sources.cacheFolder) file = *sources.cacheFolder / (layer_.id + ".png");
  BackgroundExecutor pool;
  if (file) {
    // A kept file that is no PNG (a page of a captive portal kept by an earlier version, a
    // damaged file) is removed, and the image downloaded again.
    auto readCached = [path = *file]() -> std::pair<std::optional<QByteArray>, bool> {
      QFile in(QString::fromStdString(path.string()));
      if (!in.open(QIODevice::ReadOnly)) return {std::nullopt, false};
      QByteArray bytes = in.readAll();
      in.close();
      if (isReadablePicture(bytes, "png")) return {std::move(bytes), false};
      std::error_code ec;
      std::filesystem::remove(path, ec);
      return {std::nullopt, true};
    };
    auto [cached, removed] = co_await pool.run(std::move(readCached));
    if (cached) co_return std::move(*cached);
    if (removed) logger().info("Geo overlay " + layer_.id + ": the kept values image was no PNG and was removed");
  }
  HttpRequest request;
  request.url = QUrl(QString::fromStdString(url));
  request.maxBodyBytes = kPictureBodyLimit;
  auto http = geoRasterHttp(sources);
  const HttpResponse response = co_await http->send(std::move(request));
  if (response.status != 200)
    throw std::runtime_error("geo value " + layer_.id + ": HTTP " + std::to_string(response.status));
  // Only a PNG is kept; anything else fails the load and the next one asks the server again.
  auto check = [bytes = response.body]() { return isReadablePicture(bytes, "png"); };
  if (!co_await pool.run(std::move(check)))
    throw std::runtime_error("geo value " + layer_.id + ": the answer is no PNG");
  if (file) {
    auto store = [path = *file, bytes = response.body]() {
      return writeFileAtomically(path, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    };
    auto written = co_await pool.run(std::move(store));
    if (!written) logger().warning("Geo overlay " + layer_.id + ": the values image could not be kept", written.error());
  }
  co_return response.body;
}

Task<std::optional<QByteArray>> GeoRasterSampler::rawValueBytes() {
  const auto sources = geoRasterSources();
  if (layer_.dataAsset) {
    if (!sources.rasterFolder) co_return std::nullopt;
    auto read = [file = *sources.rasterFolder / geoRasterFileName(*layer_.dataAsset)]() {
      QFile in(QString::fromStdString(file.string()));
      if (!in.open(QIODevice::ReadOnly)) throw std::runtime_error("no file " + file.string());
      return in.readAll();
    };
    BackgroundExecutor pool;
    co_return co_await pool.run(std::move(read));
  }
  auto url = layer_.valuesUrl(sources.serverAddress);
  if (!url) co_return std::nullopt;
  co_return co_await fetchRemote(std::move(*url), std::move(sources));
}

std::optional<double> GeoRasterSampler::valueAt(double latitude, double longitude) const {
  if (!image_ || !layer_.containsPoint(latitude, longitude)) return std::nullopt;
  const auto& image = *image_;
  const int w = image.width;
  const int h = image.height;
  if (w <= 0 || h <= 0) return std::nullopt;
  const double fx = (longitude - layer_.west) / (layer_.east - layer_.west) * w - 0.5;
  const double top = geoMercatorY(layer_.north);
  const double fy = (top - geoMercatorY(latitude)) / (top - geoMercatorY(layer_.south)) * h - 0.5;
  const int x = static_cast<int>(std::clamp(std::round(fx), 0.0, static_cast<double>(w - 1)));
  const int y = static_cast<int>(std::clamp(std::round(fy), 0.0, static_cast<double>(h - 1)));
  for (int r = 0; r <= kGeoSampleRings; ++r) {
    if (auto raw = geoSampleRing(image, x, y, r)) return (static_cast<double>(*raw) - layer_.offset) / layer_.scale;
  }
  return std::nullopt;
}

}  // namespace grv
