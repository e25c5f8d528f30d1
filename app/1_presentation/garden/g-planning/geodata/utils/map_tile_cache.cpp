#include "app/1_presentation/garden/g-planning/geodata/utils/map_tile_cache.h"

#include <QStandardPaths>
#include <stdexcept>
#include <system_error>

#include "app/1_presentation/garden/g-planning/geodata/utils/guarded_cache_store.h"
#include "platform/async/background_executor.h"
#include "platform/async/completer.h"
#include "platform/di/service_locator.h"
#include "platform/http/http_client.h"
#include "platform/log/logger.h"
#include "platform/map/disk_tile_store.h"

namespace grv {

namespace {

struct MapTileCacheState {
  std::shared_ptr<map::TileFetcher> provider;
  std::optional<Completer<bool>> ready;  // the one preparation; true when it succeeded
  std::optional<MapTileCache::TestSetup> setup;
};

MapTileCacheState& mapTileCacheState() {
  static MapTileCacheState state;
  return state;
}

std::shared_ptr<HttpClient> mapTileHttpClient() {
  auto& state = mapTileCacheState();
  if (state.setup && state.setup->http) return state.setup->http;
  if (sl().isRegistered<HttpClient>()) return sl().get<HttpClient>();
  static const auto own = std::make_shared<HttpClient>();
  return own;
}

std::optional<std::filesystem::path> mapTileFolder() {
  auto& state = mapTileCacheState();
  if (state.setup) return state.setup->folder;
  const QString base = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
  if (base.isEmpty()) return std::nullopt;
  return std::filesystem::path(base.toStdString()) / MapTileCache::kFolderName;
}

Task<bool> prepareMapTileCache() {
  try {
    const auto folder = mapTileFolder();
    if (!folder) throw std::runtime_error("no per-user cache folder");
    auto create = [dir = *folder]() -> std::optional<std::string> {
      std::error_code ec;
      std::filesystem::create_directories(dir, ec);
      if (ec) return "cannot create " + dir.string() + ": " + ec.message();
      return std::nullopt;
    };
    BackgroundExecutor executor;
    const auto fault = co_await executor.run(std::move(create));
    if (fault) throw std::runtime_error(*fault);
    map::DiskTileStore::Options storeOptions;
    storeOptions.maxBytes = MapTileCache::kMaxDiskBytes;
    storeOptions.maxAge = MapTileCache::kKeepExpiredFor;
    auto store = std::make_shared<GuardedCacheStore>(std::make_shared<map::DiskTileStore>(*folder, storeOptions));
    map::CachingTileFetcher::Options options;
    options.maxAge = MapTileCache::kMaxAge;
    mapTileCacheState().provider = std::make_shared<map::CachingTileFetcher>(
        std::make_shared<map::NetworkTileFetcher>(mapTileHttpClient()), std::move(store), options);
    logger().info("Planning map tile cache ready: " + folder->string());
    co_return true;
  } catch (...) {
    logger().warning("Planning map tile cache unavailable, tiles come from the network",
                     describeException(std::current_exception()));
  }
  co_return false;
}

}  // namespace

Task<void> MapTileCache::warmUp() {
  auto& state = mapTileCacheState();
  if (!state.ready) {
    Completer<bool> ready;
    state.ready = ready;
    spawnFn([ready]() mutable -> Task<void> {
      const bool prepared = co_await prepareMapTileCache();
      ready.complete(prepared);
    });
  }
  auto ready = *state.ready;
  co_await ready.future();
}

std::shared_ptr<map::TileFetcher> MapTileCache::provider() { return mapTileCacheState().provider; }

Task<std::shared_ptr<map::TileFetcher>> MapTileCache::resolve() {
  co_await warmUp();
  if (auto prepared = provider()) co_return prepared;
  co_return networkFetcher();
}

std::shared_ptr<map::TileFetcher> MapTileCache::networkFetcher() {
  return std::make_shared<map::NetworkTileFetcher>(mapTileHttpClient());
}

void MapTileCache::resetForTesting(std::optional<TestSetup> setup) {
  mapTileCacheState() = MapTileCacheState{nullptr, std::nullopt, std::move(setup)};
}

}  // namespace grv
