#include "platform/map/tile_fetcher.h"

#include <QCoreApplication>

#include "platform/async/background_executor.h"
#include "platform/log/logger.h"
#include "platform/map/decoded_tile_cache.h"

namespace grv::map {

std::string defaultTileUserAgent() {
  std::string name = QCoreApplication::applicationName().toStdString();
  if (name.empty()) name = "Grovanthel";
  const std::string version = QCoreApplication::applicationVersion().toStdString();
  return version.empty() ? name : name + "/" + version;
}

bool decodesAsTileImage(const QByteArray& bytes) { return DecodedTileCache::decode(bytes, std::nullopt).ok(); }

namespace {

Task<TileResponse> fetchFromNetwork(std::shared_ptr<HttpClient> client,
                                    std::shared_ptr<const NetworkTileFetcher::Options> options, TileRequest request,
                                    CancelToken cancel) {
  HttpRequest http;
  http.url = request.url;
  http.timeout = options->timeout;
  http.maxBodyBytes = kTileBodyLimit;
  if (!options->userAgent.empty()) http.header("User-Agent", options->userAgent);
  for (const auto& [name, value] : options->headers) http.header(name, value);
  HttpResponse answer = co_await client->send(std::move(http), std::move(cancel));
  TileResponse response;
  response.status = answer.status;
  response.body = std::move(answer.body);
  response.fetchedAt = DateTime::now();
  co_return response;
}

TileResponse staleTileAnswer(StoredTile stored) {
  TileResponse response;
  response.status = 200;
  response.body = std::move(stored.body);
  response.fetchedAt = stored.fetchedAt;
  response.fromStore = true;
  response.stale = true;
  return response;
}

Task<TileResponse> fetchThroughStore(std::shared_ptr<TileFetcher> network, std::shared_ptr<TileStore> store,
                                     CachingTileFetcher::Options options, TileRequest request, CancelToken cancel) {
  Scheduler& clock = options.clock ? *options.clock : scheduler();
  const std::string key = request.url.toString(QUrl::FullyEncoded).toStdString();
  const std::string where = redactedUrl(request.url);
  std::optional<StoredTile> stored;  // an expired copy, kept for when the network fails
  if (request.refresh) {
    // The stored copy did not decode: it goes, also when no better one comes.
    try {
      co_await store->remove(key);
    } catch (const std::exception& e) {
      logger().warning("Tile store could not drop a damaged tile (" + where + ")", e.what());
    }
  } else {
    try {
      stored = co_await store->get(key);
    } catch (const std::exception& e) {
      logger().warning("Tile store read failed, treated as a miss (" + where + ")", e.what());
    }
    if (stored) {
      const Duration age = clock.now() - stored->fetchedAt;
      if (age < options.maxAge) {
        TileResponse response;
        response.status = 200;
        response.body = std::move(stored->body);
        response.fetchedAt = stored->fetchedAt;
        response.fromStore = true;
        co_return response;
      }
    }
  }
  TileResponse response;
  bool failed = false;
  try {
    response = co_await network->fetch(request, cancel);
  } catch (const HttpException& e) {
    if (e.kind() == HttpException::Kind::cancelled || !stored) throw;
    logger().debug("Tile fetch failed, its expired copy is shown (" + where + "): " + e.what());
    failed = true;
  }
  if (failed) co_return staleTileAnswer(std::move(*stored));
  if (response.status != 200) {
    if (stored) co_return staleTileAnswer(std::move(*stored));
    co_return response;
  }
  auto check = [body = response.body, storable = options.storable] {
    return storable ? storable(body) : decodesAsTileImage(body);
  };
  bool usable = false;
  BackgroundExecutor pool;
  try {
    usable = co_await pool.run(std::move(check));
  } catch (const std::exception& e) {
    logger().warning("Tile check failed (" + where + ")", e.what());
  }
  if (!usable) {
    logger().warning("Tile answer is no image, not kept (" + where + ")");
    if (stored) co_return staleTileAnswer(std::move(*stored));
    co_return response;
  }
  try {
    StoredTile tile{response.body, clock.now()};
    co_await store->set(key, std::move(tile));
  } catch (const std::exception& e) {
    logger().warning("Tile store write failed, tile not kept (" + where + ")", e.what());
  }
  co_return response;
}

}  // namespace

NetworkTileFetcher::NetworkTileFetcher(std::shared_ptr<HttpClient> client)
    : NetworkTileFetcher(std::move(client), Options()) {}

NetworkTileFetcher::NetworkTileFetcher(std::shared_ptr<HttpClient> client, Options options)
    : client_(client ? std::move(client) : std::make_shared<HttpClient>()),
      options_(std::make_shared<const Options>(std::move(options))) {}

Task<TileResponse> NetworkTileFetcher::fetch(TileRequest request, CancelToken cancel) {
  return fetchFromNetwork(client_, options_, std::move(request), std::move(cancel));
}

CachingTileFetcher::CachingTileFetcher(std::shared_ptr<TileFetcher> network, std::shared_ptr<TileStore> store)
    : CachingTileFetcher(std::move(network), std::move(store), Options()) {}

CachingTileFetcher::CachingTileFetcher(std::shared_ptr<TileFetcher> network, std::shared_ptr<TileStore> store,
                                       Options options)
    : network_(std::move(network)), store_(std::move(store)), options_(options) {}

Task<TileResponse> CachingTileFetcher::fetch(TileRequest request, CancelToken cancel) {
  // The coroutine holds its own references: the fetcher may go while a tile is on its way.
  return fetchThroughStore(network_, store_, options_, std::move(request), std::move(cancel));
}

}  // namespace grv::map
