#pragma once
// Fetching tiles. A TileFetcher answers a tile request with the HTTP status and the encoded
// image; tile layers decode the image themselves (off the loop).
//
// NetworkTileFetcher asks the tile server through HttpClient, with a User-Agent naming the
// program and its version; a reply body over kTileBodyLimit fails the fetch. CachingTileFetcher
// puts a TileStore in front of another fetcher: a stored tile younger than the maximum age is
// answered without asking the network, and a 200 answer from the network is stored once it
// decodes as an image (off the loop); other answers (a captive portal's page, other statuses)
// never are. When the network gives no usable tile (a failure, another status, no image) and
// an expired copy is stored, that copy is answered, marked stale, so the map still shows it and
// asks again later. A refresh request drops the stored copy first. A store that fails is
// treated as a miss (read) or skipped (write), and logged; the tile still comes from the network.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <QByteArray>

#include "platform/async/scheduler.h"
#include "platform/async/task.h"
#include "platform/http/http_client.h"
#include "platform/map/tile_source.h"
#include "platform/time/date_time.h"

namespace grv::map {

struct TileRequest {
  TileCoord coord;
  QUrl url;
  // Skip a stored copy and fetch anew; the answer replaces the copy (a layer asks so when the
  // stored copy did not decode).
  bool refresh = false;
};

struct TileResponse {
  int status = 0;          // the HTTP status; 200 for a stored tile
  QByteArray body;         // the encoded image
  DateTime fetchedAt;      // when the body came from the network
  bool fromStore = false;  // answered from a TileStore without asking the network
  bool stale = false;      // a stored copy past its age: the network gave no usable tile
  bool ok() const { return status == 200; }
};

class TileFetcher {
 public:
  virtual ~TileFetcher() = default;
  // Answers every HTTP status. Throws HttpException when no answer came (network failure,
  // time-out, or `cancel` cancelled). Its messages carry no query string.
  virtual Task<TileResponse> fetch(TileRequest request, CancelToken cancel) = 0;
};

// "<application name>/<application version>" of the running program ("Grovanthel" when the
// application has no name yet).
std::string defaultTileUserAgent();

class NetworkTileFetcher final : public TileFetcher {
 public:
  struct Options {
    std::string userAgent = defaultTileUserAgent();
    std::vector<std::pair<std::string, std::string>> headers;  // further headers, in this order
    std::optional<Duration> timeout;                            // none: the client's default
  };
  // `client` null: a client of its own on the default scheduler.
  explicit NetworkTileFetcher(std::shared_ptr<HttpClient> client = nullptr);
  NetworkTileFetcher(std::shared_ptr<HttpClient> client, Options options);
  Task<TileResponse> fetch(TileRequest request, CancelToken cancel) override;

 private:
  std::shared_ptr<HttpClient> client_;
  std::shared_ptr<const Options> options_;
};

// A tile as a TileStore keeps it.
struct StoredTile {
  QByteArray body;
  DateTime fetchedAt;
};

// Where CachingTileFetcher keeps tiles, by key (the tile's full address).
class TileStore {
 public:
  virtual ~TileStore() = default;
  // The stored tile, or nullopt (a miss). May throw when the store cannot be read.
  virtual Task<std::optional<StoredTile>> get(std::string key) = 0;
  // Stores the tile under the key, replacing an older one. May throw when it cannot be written.
  virtual Task<void> set(std::string key, StoredTile tile) = 0;
  // Drops the tile stored under the key (none: nothing to do). May throw when it cannot.
  virtual Task<void> remove(std::string key) = 0;
};

// Whether the bytes decode as an image a tile layer can show (the layers' own decoding, with its
// size limits). Blocks: run it off the loop.
bool decodesAsTileImage(const QByteArray& bytes);

class CachingTileFetcher final : public TileFetcher {
 public:
  struct Options {
    Duration maxAge = std::chrono::hours(24 * 30);  // a stored tile this old is fetched anew
    Scheduler* clock = nullptr;                     // the time of "now"; null: the default scheduler
    // Whether a 200 answer is worth storing; run off the loop. None: decodesAsTileImage.
    std::function<bool(const QByteArray&)> storable;
  };
  CachingTileFetcher(std::shared_ptr<TileFetcher> network, std::shared_ptr<TileStore> store);
  CachingTileFetcher(std::shared_ptr<TileFetcher> network, std::shared_ptr<TileStore> store, Options options);
  Task<TileResponse> fetch(TileRequest request, CancelToken cancel) override;

  const std::shared_ptr<TileStore>& store() const { return store_; }

 private:
  std::shared_ptr<TileFetcher> network_;
  std::shared_ptr<TileStore> store_;
  Options options_;
};

}  // namespace grv::map
