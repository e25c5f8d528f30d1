#include "app/4_infrastructure/geodata/terrain_tile_cache.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QImage>
#include <QStandardPaths>
#include <QUrl>
#include <algorithm>
#include <system_error>

#include "app/4_infrastructure/geodata/elevation_tile_transcode.h"
#include "app/core/services/map_tokens.h"
#include "platform/async/background_executor.h"
#include "platform/di/service_locator.h"
#include "platform/http/http_client.h"
#include "platform/log/logger.h"
#include "platform/map/disk_tile_store.h"
#include "platform/prefs/atomic_file.h"

namespace grv {

namespace {

constexpr const char* kTerrainCacheFolder = "terrain_cache_v2";

std::string terrainUserAgent() {
  const QString version = QCoreApplication::applicationVersion();
  return "Grovanthel/" + (version.isEmpty() ? std::string("1.0") : version.toStdString());
}

// What a disk read found: the bytes, or why there are none (a plain miss has neither).
struct TerrainDiskRead {
  std::optional<QByteArray> bytes;
  std::optional<std::string> error;
};

constexpr const char* kTerrainFileSuffix = ".png";

// Whether the bytes are a tile this cache keeps: a 256 × 256 PNG image. Runs on a worker.
bool isTerrainTilePng(const QByteArray& bytes) {
  QImage check;
  return check.loadFromData(bytes, "PNG") && check.width() == 256 && check.height() == 256;
}

// Runs on a worker: the file's bytes when it exists, is younger than maxAge at `now` and
// decodes as a terrain tile. An expired or undecodable file is removed; a hit marks the file used.
TerrainDiskRead readTerrainFile(const std::filesystem::path& file, DateTime now, std::int64_t maxAgeMs) {
  TerrainDiskRead out;
  const QFileInfo info(QString::fromStdString(file.string()));
  if (!info.exists()) return out;
  const std::int64_t modifiedMs = info.lastModified().toMSecsSinceEpoch();
  std::error_code ignored;
  if (now.millisecondsSinceEpoch() - modifiedMs >= maxAgeMs) {
    std::filesystem::remove(file, ignored);
    return out;
  }
  auto content = readFileIfPresent(file);
  if (!content) {
    out.error = content.error();
    return out;
  }
  if (!*content) return out;
  QByteArray bytes(content->value().data(), static_cast<qsizetype>(content->value().size()));
  if (!isTerrainTilePng(bytes)) {
    std::filesystem::remove(file, ignored);
    out.error = "the file is not a terrain tile image, removed";
    return out;
  }
  map::DiskTileStore::markTileFileUsed(file, now);
  out.bytes = std::move(bytes);
  return out;
}

}  // namespace

std::string terrainTileKey(int z, int x, int y) {
  return std::to_string(z) + "_" + std::to_string(x) + "_" + std::to_string(y);
}

std::vector<TerrariumWindow> terrariumCandidates(int z, int x, int y) {
  std::vector<TerrariumWindow> out;
  if (z <= 0) return out;
  std::vector<int> zooms{std::min(z - 1, 16), 14, 12};
  std::sort(zooms.begin(), zooms.end(), std::greater<>());
  zooms.erase(std::unique(zooms.begin(), zooms.end()), zooms.end());
  for (int s : zooms) {
    if (s < 0 || s > z - 1) continue;
    const int d = z - s;
    const long long f = 1LL << d;
    TerrariumWindow w;
    w.sourceZoom = s;
    w.sourceX = static_cast<int>(x >> d);
    w.sourceY = static_cast<int>(y >> d);
    w.size = 512.0 / static_cast<double>(f);
    w.left = static_cast<double>(x - w.sourceX * f) * w.size;
    w.top = static_cast<double>(y - w.sourceY * f) * w.size;
    out.push_back(w);
  }
  return out;
}

std::shared_ptr<TerrainTileCache> TerrainTileCache::instance() {
  static std::shared_ptr<TerrainTileCache> shared = [] {
    Options options;
    options.datasetAddress = MapTokens::address(MapTokens::kTerrainDatasetSetting);
    options.commercialAddress = MapTokens::address(MapTokens::kMapboxSetting);
    return create(std::move(options));
  }();
  return shared;
}

std::shared_ptr<TerrainTileCache> TerrainTileCache::create(Options options) {
  return std::shared_ptr<TerrainTileCache>(new TerrainTileCache(std::move(options)));
}

TerrainTileCache::TerrainTileCache(Options options) : options_(std::move(options)) {
  if (options_.executor) {
    executor_ = options_.executor;
  } else {
    ownExecutor_ = std::make_unique<BackgroundExecutor>();
    executor_ = ownExecutor_.get();
  }
  scheduler_ = options_.scheduler ? options_.scheduler : &scheduler();
  http_ = options_.http;
  if (!http_) http_ = sl().isRegistered<HttpClient>() ? sl().get<HttpClient>() : std::make_shared<HttpClient>(*scheduler_);
  if (options_.cacheDir) {
    folder_ = *options_.cacheDir;
  } else {
    const QString base = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    if (base.isEmpty())
      logger().warning("Terrain cache: no per-user cache folder, tiles are kept in memory only");
    else
      folder_ = std::filesystem::path(base.toStdString()) / kTerrainCacheFolder;
  }
}

TerrainTileCache::~TerrainTileCache() = default;

std::vector<std::string> TerrainTileCache::memoryKeys() const { return {recency_.begin(), recency_.end()}; }

void TerrainTileCache::touch(const std::string& key, const QByteArray& bytes) {
  if (auto it = memory_.find(key); it != memory_.end()) {
    it->second.bytes = bytes;
    recency_.splice(recency_.end(), recency_, it->second.recency);
  } else {
    recency_.push_back(key);
    memory_.emplace(key, Held{bytes, std::prev(recency_.end())});
  }
  while (recency_.size() > kMemoryTiles) {
    memory_.erase(recency_.front());
    recency_.pop_front();
  }
}

Task<std::optional<QByteArray>> TerrainTileCache::get(int z, int x, int y, std::optional<std::string> mapboxKey) {
  if (z < 0 || z > 30 || x < 0 || y < 0 || x >= (1LL << z) || y >= (1LL << z)) co_return std::nullopt;
  const std::string key = terrainTileKey(z, x, y);
  if (auto it = memory_.find(key); it != memory_.end()) {
    const QByteArray bytes = it->second.bytes;
    touch(key, bytes);
    co_return bytes;
  }
  if (auto it = pending_.find(key); it != pending_.end()) {
    auto shared = it->second;
    co_return co_await shared.future();
  }
  Completer<std::optional<QByteArray>> done;
  pending_.emplace(key, done);
  spawnFn([self = shared_from_this(), key, z, x, y, mapboxKey, done]() mutable -> Task<void> {
    std::optional<QByteArray> tile;
    try {
      tile = co_await self->load(key, z, x, y, mapboxKey);
    } catch (...) {
      logger().error("Terrain tile " + key + ": load failed", describeException(std::current_exception()));
    }
    self->pending_.erase(key);
    done.complete(std::move(tile));
  });
  co_return co_await done.future();
}

Task<std::optional<QByteArray>> TerrainTileCache::load(std::string key, int z, int x, int y,
                                                       std::optional<std::string> mapboxKey) {
  auto self = shared_from_this();
  const auto dir = co_await resolveCacheDir(key);
  if (dir) {
    if (auto cached = co_await readDisk(*dir, key)) {
      touch(key, *cached);
      co_return cached;
    }
  }
  auto tile = co_await fromDataset(z, x, y);
  if (!tile && mapboxKey && !mapboxKey->empty()) tile = co_await fromCommercial(key, z, x, y, *mapboxKey);
  if (tile) {
    touch(key, *tile);
    if (dir) writeDisk(*dir, key, *tile);
  }
  co_return tile;
}

Task<std::optional<std::filesystem::path>> TerrainTileCache::resolveCacheDir(std::string key) {
  if (dir_) co_return std::optional<std::filesystem::path>(*dir_);
  if (folder_.empty()) co_return std::nullopt;
  auto self = shared_from_this();
  auto prepare = [folder = folder_, maxBytes = options_.diskMaxBytes, now = scheduler_->now()]() -> std::optional<std::string> {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) return "cannot create " + folder.string() + ": " + ec.message();
    map::DiskTileStore::trimTileFolder(folder, kTerrainFileSuffix, maxBytes, kDiskMaxAge, now);
    // Temporary files of writes that a crash cut short.
    for (auto it = std::filesystem::directory_iterator(folder, ec); !ec && it != std::filesystem::directory_iterator();
         it.increment(ec)) {
      if (it->path().filename().string().find(kTempFileInfix) != std::string::npos) {
        std::error_code ignored;
        std::filesystem::remove(it->path(), ignored);
      }
    }
    return std::nullopt;
  };
  const auto fault = co_await executor_->run(std::move(prepare));
  if (fault) {
    // Logged once: without a folder the tiles are kept in memory only, for the process.
    if (!folder_.empty()) logger().warning("Terrain cache: disk read failed for " + key + ": " + *fault);
    folder_.clear();
    co_return std::nullopt;
  }
  dir_ = folder_;
  co_return std::optional<std::filesystem::path>(folder_);
}

Task<std::optional<QByteArray>> TerrainTileCache::readDisk(std::filesystem::path dir, std::string key) {
  auto self = shared_from_this();
  const DateTime now = scheduler_->now();
  const std::int64_t maxAgeMs = std::chrono::duration_cast<std::chrono::milliseconds>(kDiskMaxAge).count();
  auto read = [file = dir / (key + kTerrainFileSuffix), now, maxAgeMs] { return readTerrainFile(file, now, maxAgeMs); };
  TerrainDiskRead found;
  try {
    found = co_await executor_->run(std::move(read));
  } catch (...) {
    found.error = describeException(std::current_exception());
  }
  if (found.error) logger().warning("Terrain cache: disk read failed for " + key + ": " + *found.error);
  co_return found.bytes;
}

void TerrainTileCache::writeDisk(std::filesystem::path dir, std::string key, QByteArray bytes) {
  // Every sixteenth of the limit written, the folder is trimmed back within it.
  writtenSinceTrim_ += static_cast<std::uint64_t>(bytes.size());
  const bool trim = writtenSinceTrim_ >= options_.diskMaxBytes / 16;
  if (trim) writtenSinceTrim_ = 0;
  spawnFn([self = shared_from_this(), dir, key, bytes, trim, maxBytes = options_.diskMaxBytes,
           now = scheduler_->now()]() -> Task<void> {
    auto write = [file = dir / (key + kTerrainFileSuffix), dir, bytes, trim, maxBytes, now] {
      auto written =
          writeFileAtomically(file, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
      if (written) map::DiskTileStore::markTileFileUsed(file, now);
      if (trim) map::DiskTileStore::trimTileFolder(dir, kTerrainFileSuffix, maxBytes, kDiskMaxAge, now);
      return written;
    };
    std::optional<std::string> fault;
    try {
      auto written = co_await self->executor_->run(std::move(write));
      if (!written) fault = written.error();
    } catch (...) {
      fault = describeException(std::current_exception());
    }
    if (fault) logger().warning("Terrain cache: disk write failed for " + key + ": " + *fault);
  });
}

Task<std::optional<QByteArray>> TerrainTileCache::fromDataset(int z, int x, int y) {
  if (!options_.datasetAddress || z <= 0) co_return std::nullopt;
  auto self = shared_from_this();
  for (const TerrariumWindow& window : terrariumCandidates(z, x, y)) {
    const std::string sourceKey = window.sourceKey();
    if (missing_.contains(sourceKey)) continue;
    const auto heights = co_await sourceTile(window);
    if (heights) {
      auto encode = [h = *heights, window] { return encodeTerrainRgbWindow(*h, window.left, window.top, window.size); };
      try {
        co_return co_await executor_->run(std::move(encode));
      } catch (...) {
        logger().error("Terrain tile " + terrainTileKey(z, x, y) + ": encode failed",
                       describeException(std::current_exception()));
        co_return std::nullopt;
      }
    }
    if (missing_.contains(sourceKey)) continue;  // the server has no such tile: a coarser one
    co_return std::nullopt;                       // network failure, time-out or undecodable
  }
  co_return std::nullopt;
}

Task<std::optional<TerrainTileCache::Heights>> TerrainTileCache::sourceTile(TerrariumWindow window) {
  const std::string sourceKey = window.sourceKey();
  if (auto it = sourcePending_.find(sourceKey); it != sourcePending_.end()) {
    auto shared = it->second;
    co_return co_await shared.future();
  }
  Completer<std::optional<Heights>> done;
  sourcePending_.emplace(sourceKey, done);
  spawnFn([self = shared_from_this(), window, sourceKey, done]() mutable -> Task<void> {
    std::optional<Heights> heights;
    try {
      heights = co_await self->downloadAndDecode(window);
    } catch (...) {
      logger().error("Mapterhorn tile " + sourceKey + ": decode failed", describeException(std::current_exception()));
    }
    done.complete(std::move(heights));
    // Neighbouring output tiles reuse the decoded source for a while.
    std::weak_ptr<TerrainTileCache> weak = self;
    self->scheduler_->after(kSourceKeep, [weak, sourceKey] {
      if (auto cache = weak.lock()) cache->sourcePending_.erase(sourceKey);
    });
  });
  co_return co_await done.future();
}

Task<std::optional<TerrainTileCache::Heights>> TerrainTileCache::downloadAndDecode(TerrariumWindow window) {
  auto self = shared_from_this();
  const std::string sourceKey = window.sourceKey();
  const auto bytes = co_await downloadSource(window);
  if (!bytes) co_return std::nullopt;
  auto decode = [data = *bytes] { return decodeTerrariumHeights(data); };
  try {
    auto decoded = co_await executor_->run(std::move(decode));
    if (!decoded) {
      logger().warning("Mapterhorn tile " + sourceKey + ": not decodable");
      co_return std::nullopt;
    }
    co_return std::optional<Heights>(std::make_shared<const TerrariumHeights>(std::move(*decoded)));
  } catch (...) {
    logger().error("Mapterhorn tile " + sourceKey + ": decode failed", describeException(std::current_exception()));
    co_return std::nullopt;
  }
}

Task<std::optional<QByteArray>> TerrainTileCache::downloadSource(TerrariumWindow window) {
  auto self = shared_from_this();
  const std::string sourceKey = window.sourceKey();
  HttpRequest request;
  request.url = QUrl(QString::fromStdString(*options_.datasetAddress + "/" + std::to_string(window.sourceZoom) + "/" +
                                            std::to_string(window.sourceX) + "/" + std::to_string(window.sourceY) +
                                            ".webp"));
  request.timeout = kRequestTimeout;
  request.maxBodyBytes = kTileBodyLimit;
  request.header("User-Agent", terrainUserAgent());
  try {
    const HttpResponse response = co_await http_->send(std::move(request));
    if (response.status == 404) {
      missing_.insert(sourceKey);
      co_return std::nullopt;
    }
    if (response.status == 200) co_return response.body;
    logger().warning("Mapterhorn tile " + sourceKey + " → HTTP " + std::to_string(response.status));
  } catch (const std::exception& e) {
    logger().warning("Mapterhorn tile fetch failed for " + sourceKey + ": " + e.what());
  }
  co_return std::nullopt;
}

Task<std::optional<QByteArray>> TerrainTileCache::fromCommercial(std::string key, int z, int x, int y,
                                                                 std::string token) {
  if (!options_.commercialAddress || z > kCommercialMaxZoom) co_return std::nullopt;
  auto self = shared_from_this();
  const std::string address = *options_.commercialAddress + "/v4/mapbox.terrain-rgb/" + std::to_string(z) + "/" +
                              std::to_string(x) + "/" + std::to_string(y) + ".pngraw?access_token=" +
                              QUrl::toPercentEncoding(QString::fromStdString(token)).toStdString();
  HttpRequest request;
  request.url = QUrl::fromEncoded(QByteArray::fromStdString(address));
  request.timeout = kRequestTimeout;
  request.maxBodyBytes = kTileBodyLimit;
  request.header("User-Agent", terrainUserAgent());
  std::optional<QByteArray> body;
  try {
    const HttpResponse response = co_await http_->send(std::move(request));
    if (response.status == 200)
      body = response.body;
    else
      logger().warning("Terrain tile " + key + " (Mapbox) → HTTP " + std::to_string(response.status));
  } catch (const std::exception& e) {
    logger().warning("Terrain tile fetch failed for " + key + " (Mapbox): " + e.what());
  }
  if (!body) co_return std::nullopt;
  // Only a terrain tile is answered and kept: not a portal's page or another picture.
  auto check = [bytes = *body] { return isTerrainTilePng(bytes); };
  bool usable = false;
  try {
    usable = co_await executor_->run(std::move(check));
  } catch (...) {
    logger().warning("Terrain tile " + key + " (Mapbox): check failed", describeException(std::current_exception()));
  }
  if (!usable) {
    logger().warning("Terrain tile " + key + " (Mapbox) is no terrain image, not kept");
    co_return std::nullopt;
  }
  co_return body;
}

}  // namespace grv
