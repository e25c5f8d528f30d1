// Loading the tiles of a map view: which tiles to fetch, fetching and decoding them off the
// loop, cancelling the ones that left the view, and telling failures.
#include <algorithm>
#include <cmath>

#include "platform/log/logger.h"
#include "platform/map/map_view_impl.h"

namespace grv::map {

namespace {

// Resumes on a later turn of the loop, so that a load never reports back inside the call that
// started it (a fetcher may answer at once).
struct NextLoopTurn {
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> h) const { detail::postToLoop([h] { h.resume(); }); }
  void await_resume() const noexcept {}
};

// Fetches one tile and decodes it on the executor. A stored copy that does not decode is
// fetched once more, past the store (the answer replaces it). Reports to the runtime, if it is
// still there.
Task<void> loadMapViewTile(std::weak_ptr<TileRuntime> weak, TileCoord coord, std::uint64_t serial,
                           TileRequest request, CancelToken token, std::shared_ptr<TileFetcher> fetcher,
                           BackgroundExecutor executor, std::optional<ColorMatrix> matrix, int keptSide) {
  auto fail = [&](TileError::Kind kind, int status, std::string message) {
    auto tiles = weak.lock();
    if (!tiles || !tiles->owner) return;
    TileError error{kind, coord, redactedUrl(request.url), status, std::move(message)};
    tiles->owner->tileFailed(*tiles, coord, serial, error);
  };
  NextLoopTurn nextTurn;
  co_await nextTurn;
  if (token.isCancelled()) {
    if (auto tiles = weak.lock(); tiles && tiles->owner) tiles->owner->tileDropped(*tiles, coord, serial);
    co_return;
  }
  for (int attempt = 0; attempt < 2; ++attempt) {
    TileResponse response;
    try {
      response = co_await fetcher->fetch(request, token);
    } catch (const HttpException& e) {
      if (e.kind() == HttpException::Kind::cancelled) {
        if (auto tiles = weak.lock(); tiles && tiles->owner) tiles->owner->tileDropped(*tiles, coord, serial);
        co_return;
      }
      fail(e.kind() == HttpException::Kind::timeout ? TileError::Kind::timeout : TileError::Kind::network, 0,
           e.what());
      co_return;
    } catch (const std::exception& e) {
      fail(TileError::Kind::network, 0, e.what());
      co_return;
    }
    if (token.isCancelled()) {
      if (auto tiles = weak.lock(); tiles && tiles->owner) tiles->owner->tileDropped(*tiles, coord, serial);
      co_return;
    }
    if (response.status != 200) {
      fail(TileError::Kind::status, response.status, "HTTP " + std::to_string(response.status));
      co_return;
    }
    auto work = [body = std::move(response.body), matrix, keptSide] {
      return DecodedTileCache::decode(body, matrix, keptSide);
    };
    DecodedTile decoded = co_await executor.run(std::move(work));
    if (!decoded.ok() && response.fromStore && !request.refresh) {
      request.refresh = true;  // the stored copy is damaged: a miss
      continue;
    }
    auto tiles = weak.lock();
    if (!tiles || !tiles->owner) co_return;
    if (!decoded.ok()) {
      fail(TileError::Kind::decode, 0, decoded.error);
      co_return;
    }
    tiles->owner->tileArrived(*tiles, coord, serial, std::move(decoded), response.stale);
    co_return;
  }
}

// An expired tile drawn while the network fails is asked for again after this long.
constexpr Duration kStaleTileRetry = std::chrono::minutes(1);

// The side, in device pixels, at which a tile of zoom z is drawn: a tile is kept no larger, so
// that large server tiles take no more memory than the view shows of them. Overzoomed tiles are
// drawn larger (up to the largest tile decoded).
int keptTileSide(int z, double cameraZoom, double pixelRatio) {
  const double overzoom = std::clamp(std::round(cameraZoom) - z, 0.0, 3.0);
  return static_cast<int>(std::ceil(kTileSize * std::max(pixelRatio, 1.0) * std::exp2(overzoom)));
}

}  // namespace

void MapView::Impl::updateTiles() {
  const auto camera = controller->camera();
  if (!camera) return;
  for (auto& state : states) {
    if (state.tiles) updateTileLayer(*state.tiles, *camera);
  }
  checkSettled();
}

void MapView::Impl::updateTileLayer(TileRuntime& tiles, const MapCamera& camera) {
  const int z = tileZoomFor(tiles.options, camera.zoom);
  // The buffer: tiles within keepBuffer tiles of the view.
  const double margin = std::clamp(tiles.options.keepBuffer, 0, 4) * kTileSize * std::exp2(camera.zoom - z);
  const QRect visible = tileRangeAround(camera, z, 0.0);
  // The tiles under the view and its buffer. Columns past the world's edges show the same tiles
  // again (the world repeats sideways): each is wanted once, by its column within the world.
  const QPointF centre = visible.toRectF().center();
  auto collect = [&](double marginPx, std::map<TileCoord, double>& into) {
    const QRect range = tileRangeAround(camera, z, marginPx);
    for (int y = range.top(); y <= range.bottom() && !range.isEmpty(); ++y) {
      for (int x = range.left(); x <= range.right(); ++x) {
        if (!tileTouchesView(camera, {z, x, y}, marginPx)) continue;
        const bool inView = visible.contains(x, y) && tileTouchesView(camera, {z, x, y}, 0.0);
        const double distance = std::hypot(x + 0.5 - centre.x(), y + 0.5 - centre.y()) + (inView ? 0.0 : 1e6);
        const auto [it, added] = into.try_emplace(TileCoord{z, wrapTileColumn(x, z), y}, distance);
        if (!added) it->second = std::min(it->second, distance);
      }
    }
  };
  // The buffer follows the view in steps of half its width; the visible tiles are always wanted.
  const auto& last = tiles.bufferCamera;
  bool bufferStays = last && last->zoom == camera.zoom && last->rotation == camera.rotation &&
                     last->viewport == camera.viewport;
  if (bufferStays) {
    QPointF moved = projectToUnit(camera.center) - projectToUnit(last->center);
    moved.rx() -= std::round(moved.x());  // across the 180th meridian
    bufferStays = std::hypot(moved.x(), moved.y()) * camera.scale() <= margin / 2.0;
  }
  if (!bufferStays) {
    tiles.buffer.clear();
    collect(margin, tiles.buffer);
    tiles.bufferCamera = camera;
  }
  std::map<TileCoord, double> wantedTiles = tiles.buffer;
  collect(0.0, wantedTiles);
  auto wanted = [&](const TileCoord& c) { return wantedTiles.contains(c); };
  // Loads of tiles that left the view (or its zoom) are cancelled.
  for (auto it = tiles.pending.begin(); it != tiles.pending.end();) {
    if (wanted(it->first)) {
      ++it;
      continue;
    }
    it->second.token.cancel();
    ++stats.cancelled;
    it = tiles.pending.erase(it);
  }
  // A failed tile is asked for again once it has left and come back.
  std::erase_if(tiles.failed, [&](const TileCoord& c) { return !wanted(c); });
  // Visible tiles first, nearest the centre first; then the buffer.
  std::vector<std::pair<double, TileCoord>> missing;
  for (const auto& [c, distance] : wantedTiles) {
    if (tiles.pending.contains(c) || tiles.failed.contains(c) || tileCache.contains({tiles.id, c})) continue;
    missing.emplace_back(distance, c);
  }
  std::sort(missing.begin(), missing.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& [distance, c] : missing) startTileLoad(tiles, c);
}

void MapView::Impl::startTileLoad(TileRuntime& tiles, const TileCoord& coord) {
  if (!tiles.fetcher) {
    if (!defaultFetcher) defaultFetcher = std::make_shared<NetworkTileFetcher>();
    tiles.fetcher = defaultFetcher;
  }
  PendingTile pending{CancelToken(), nextTileSerial++};
  tiles.pending[coord] = pending;
  ++stats.requested;
  TileRequest request{coord, tileUrl(tiles.options.source, coord, tiles.options.highDensity), false};
  std::weak_ptr<TileRuntime> weak;
  for (auto& state : states) {
    if (state.tiles.get() == &tiles) weak = state.tiles;
  }
  const auto camera = controller->camera();
  const int keptSide = keptTileSide(coord.z, camera ? camera->zoom : coord.z, view->devicePixelRatioF());
  spawn(loadMapViewTile(weak, coord, pending.serial, std::move(request), pending.token, tiles.fetcher, executor,
                        tiles.options.colorMatrix, keptSide));
}

void MapView::Impl::tileArrived(TileRuntime& tiles, const TileCoord& coord, std::uint64_t serial,
                                DecodedTile decoded, bool stale) {
  ++stats.decoded;
  if (decoded.onLoopThread) ++stats.decodedOnLoopThread;
  auto it = tiles.pending.find(coord);
  if (it != tiles.pending.end() && it->second.serial == serial) tiles.pending.erase(it);
  tileCache.insert({tiles.id, coord}, std::move(decoded.image), frame);
  if (stale) {
    // Shown while the network fails; asked again later, if the view still holds it then.
    std::weak_ptr<TileRuntime> weak;
    for (auto& state : states) {
      if (state.tiles.get() == &tiles) weak = state.tiles;
    }
    scheduler->after(kStaleTileRetry, [weak, coord] {
      auto runtime = weak.lock();
      if (!runtime || !runtime->owner) return;
      MapView::Impl& impl = *runtime->owner;
      if (runtime->pending.contains(coord) || !impl.tileCache.contains({runtime->id, coord})) return;
      impl.startTileLoad(*runtime, coord);
    });
  }
  ++tiles.version;
  view->update();
  checkSettled();
}

void MapView::Impl::tileFailed(TileRuntime& tiles, const TileCoord& coord, std::uint64_t serial,
                               const TileError& error) {
  auto it = tiles.pending.find(coord);
  if (it == tiles.pending.end() || it->second.serial != serial) return;  // no longer wanted
  tiles.pending.erase(it);
  tiles.failed.insert(coord);
  ++stats.failed;
  logger().debug("Map tile " + coord.toText() + " failed (" + std::string(toText(error.kind)) + "): " +
                 error.message + " [" + error.url + "]");
  // The callback may change the view (or end it); the loads' bookkeeping is done before it.
  auto callback = tiles.options.onTileError;
  if (callback) callback(error);
  if (tiles.owner == this) checkSettled();
}

void MapView::Impl::tileDropped(TileRuntime& tiles, const TileCoord& coord, std::uint64_t serial) {
  auto it = tiles.pending.find(coord);
  if (it != tiles.pending.end() && it->second.serial == serial) tiles.pending.erase(it);
  checkSettled();
}

std::size_t MapView::Impl::pendingTiles() const {
  std::size_t n = 0;
  for (const auto& state : states) {
    if (state.tiles) n += state.tiles->pending.size();
  }
  return n;
}

void MapView::Impl::checkSettled() {
  if (settledWaiters.empty() || pendingTiles() != 0) return;
  auto waiters = std::move(settledWaiters);
  settledWaiters.clear();
  for (auto& waiter : waiters) waiter.complete(true);
}

}  // namespace grv::map
