#include "platform/map/map_view.h"

#include <QPainter>
#include <QResizeEvent>

#include "platform/map/map_view_impl.h"

namespace grv::map {

std::string_view toText(MapEventKind kind) {
  switch (kind) {
    case MapEventKind::moveStart: return "moveStart";
    case MapEventKind::move: return "move";
    case MapEventKind::moveEnd: return "moveEnd";
    case MapEventKind::rotateStart: return "rotateStart";
    case MapEventKind::rotate: return "rotate";
    case MapEventKind::rotateEnd: return "rotateEnd";
    case MapEventKind::flingStart: return "flingStart";
    case MapEventKind::flingEnd: return "flingEnd";
    case MapEventKind::doubleTapZoom: return "doubleTapZoom";
    case MapEventKind::doubleTapZoomEnd: return "doubleTapZoomEnd";
    case MapEventKind::wheelZoom: return "wheelZoom";
    case MapEventKind::tap: return "tap";
    case MapEventKind::longPress: return "longPress";
    case MapEventKind::sizeChange: return "sizeChange";
  }
  return "move";
}

QRectF markerBox(const QPointF& anchor, const QSizeF& size, Qt::Alignment alignment) {
  double left = anchor.x() - size.width() / 2.0;
  if (alignment & Qt::AlignLeft) left = anchor.x() - size.width();
  if (alignment & Qt::AlignRight) left = anchor.x();
  double top = anchor.y() - size.height() / 2.0;
  if (alignment & Qt::AlignTop) top = anchor.y() - size.height();
  if (alignment & Qt::AlignBottom) top = anchor.y();
  return {left, top, size.width(), size.height()};
}

// ---- Impl: options, layers, camera, events ----

MapView::Impl::Impl(MapView* v, MapViewSetup setup)
    : view(v),
      controller(setup.controller ? std::move(setup.controller) : std::make_shared<MapController>()),
      scheduler(setup.scheduler ? setup.scheduler : &grv::scheduler()),
      executor(setup.executor),
      defaultFetcher(std::move(setup.fetcher)),
      tileCache(setup.tileMemoryBytes) {
  controller->setListener([this](const MapCamera& before, const MapCamera& after, MapController::Origin origin) {
    cameraChanged(before, after, origin);
  });
  controller->setLimits(options.minZoom, options.maxZoom, options.constraint);
}

MapView::Impl::~Impl() {
  longPressTimer.cancel();
  tapTimer.cancel();
  animationTimer.cancel();
  wheelRestTimer.cancel();
  for (auto& state : states) {
    if (!state.tiles) continue;
    state.tiles->owner = nullptr;
    for (auto& [coord, pending] : state.tiles->pending) pending.token.cancel();
  }
  controller->detach();
  events.close();
  // Whoever waits for the tiles is let go.
  auto waiters = std::move(settledWaiters);
  for (auto& waiter : waiters) waiter.complete(false);
}

void MapView::Impl::applyOptions(MapOptions next) {
  options = std::move(next);
  controller->setLimits(options.minZoom, options.maxZoom, options.constraint);
  if (!allows(interaction::drag) && mode == PointerMode::panning) cancelPointer();
  view->update();
}

namespace {

// Tile layers without a key keep their state while they show the same tiles.
bool sameTileSource(const TileLayer& a, const TileLayer& b) {
  return a.source == b.source && a.fetcher == b.fetcher && a.minNativeZoom == b.minNativeZoom &&
         a.maxNativeZoom == b.maxNativeZoom && a.highDensity == b.highDensity && a.colorMatrix == b.colorMatrix;
}

std::size_t itemCount(const MapLayer::Content& content) {
  return std::visit(
      [](const auto& c) -> std::size_t {
        using C = std::decay_t<decltype(c)>;
        if constexpr (requires { c.size(); }) {
          return c.size();
        } else {
          (void)sizeof(C);
          return 1;
        }
      },
      content);
}

}  // namespace

void MapView::Impl::applyLayers(MapLayerList next) {
  std::vector<LayerState> old = std::move(states);
  std::vector<bool> taken(old.size(), false);
  auto dropTiles = [this](std::shared_ptr<TileRuntime>& tiles) {
    if (!tiles) return;
    for (auto& [coord, pending] : tiles->pending) pending.token.cancel();
    tiles->pending.clear();
    tiles->owner = nullptr;
    tileCache.removeLayer(tiles->id);
    tiles.reset();
  };
  states.clear();
  states.reserve(next.size());
  for (const auto& layer : next) {
    if (!layer) continue;
    const bool isTiles = std::holds_alternative<TileLayer>(layer->content);
    // The state this layer continues: the same object, the same key and kind, or (a tile layer
    // without key) the same tile source.
    std::optional<std::size_t> match;
    for (std::size_t i = 0; i < old.size() && !match; ++i) {
      if (taken[i]) continue;
      const MapLayer& previous = *old[i].layer;
      const bool sameKind = previous.content.index() == layer->content.index();
      bool same = old[i].layer == layer;
      if (!same && sameKind && !layer->key.empty()) same = previous.key == layer->key;
      if (!same && sameKind && isTiles && layer->key.empty() && previous.key.empty()) {
        same = sameTileSource(std::get<TileLayer>(previous.content), std::get<TileLayer>(layer->content));
      }
      if (same) match = i;
    }
    LayerState state;
    state.layer = layer;
    if (match) {
      taken[*match] = true;
      LayerState& previous = old[*match];
      if (isTiles) {
        state.tiles = std::move(previous.tiles);
        if (state.tiles && !sameTileSource(state.tiles->options, std::get<TileLayer>(layer->content))) {
          dropTiles(state.tiles);  // same key, other tiles: start afresh
        }
        prepareLayer(state);
      } else if (previous.layer == layer || itemCount(previous.layer->content) == itemCount(layer->content)) {
        state.lines = std::move(previous.lines);
        state.points = std::move(previous.points);
        state.imageRect = previous.imageRect;
        if (previous.layer == layer) {  // the same look too: its pictures stay right
          state.sprites = std::move(previous.sprites);
          state.spriteZoom = previous.spriteZoom;
          state.spriteRotation = previous.spriteRotation;
          state.spriteRatio = previous.spriteRatio;
          state.spriteBytes = previous.spriteBytes;
        }
      } else {
        prepareLayer(state);
      }
    } else {
      prepareLayer(state);
    }
    states.push_back(std::move(state));
  }
  // What is left of the old list is gone: its loads are cancelled, its tiles dropped.
  for (auto& state : old) dropTiles(state.tiles);
  layers = std::move(next);
  updateTiles();
  view->update();
}

void MapView::Impl::prepareLayer(LayerState& state) {
  const MapLayer& layer = *state.layer;
  auto project = [](const std::vector<LatLng>& points) {
    ProjectedLine line;
    line.unit.reserve(points.size());
    double latitude = 0.0;
    for (const LatLng& p : points) {
      if (!isProjectable(p)) continue;  // a point that cannot be drawn is left out
      line.unit.push_back(projectToUnit(p));
      latitude += p.latitude;
    }
    if (!line.unit.empty()) {
      double minX = line.unit[0].x(), maxX = minX, minY = line.unit[0].y(), maxY = minY;
      for (const QPointF& u : line.unit) {
        minX = std::min(minX, u.x());
        maxX = std::max(maxX, u.x());
        minY = std::min(minY, u.y());
        maxY = std::max(maxY, u.y());
      }
      line.bounds = QRectF(QPointF(minX, minY), QPointF(maxX, maxY));
      line.latitude = latitude / static_cast<double>(line.unit.size());
    }
    return line;
  };
  if (const auto* tiles = std::get_if<TileLayer>(&layer.content)) {
    if (!state.tiles) {
      state.tiles = std::make_shared<TileRuntime>();
      state.tiles->id = nextLayerId++;
      state.tiles->owner = this;
    }
    state.tiles->options = *tiles;
    state.tiles->fetcher = tiles->fetcher;
    state.tiles->bufferCamera.reset();  // its buffer may have another size now
  } else if (const auto* polygons = std::get_if<std::vector<Polygon>>(&layer.content)) {
    state.lines.clear();
    for (const auto& polygon : *polygons) state.lines.push_back(project(polygon.points));
  } else if (const auto* polylines = std::get_if<std::vector<Polyline>>(&layer.content)) {
    state.lines.clear();
    for (const auto& polyline : *polylines) state.lines.push_back(project(polyline.points));
  } else if (const auto* circles = std::get_if<std::vector<CircleMarker>>(&layer.content)) {
    state.points.clear();
    for (const auto& circle : *circles) state.points.push_back(projectToUnit(circle.center));
  } else if (const auto* markers = std::get_if<std::vector<Marker>>(&layer.content)) {
    state.points.clear();
    for (const auto& marker : *markers) state.points.push_back(projectToUnit(marker.point));
  } else if (const auto* image = std::get_if<OverlayImage>(&layer.content)) {
    state.imageRect = QRectF(projectToUnit({image->bounds.north, image->bounds.west}),
                             projectToUnit({image->bounds.south, image->bounds.east}));
  }
}

void MapView::Impl::layoutNow() {
  const QSizeF size(view->width(), view->height());
  if (controller->layout(size, options)) {
    ready = true;
    updateTiles();
    view->update();
    emitEvent(MapEventKind::sizeChange, MapEventSource::layout, false);
    if (options.onMapReady) options.onMapReady();
  }
}

void MapView::Impl::cameraChanged(const MapCamera& before, const MapCamera& after, MapController::Origin origin) {
  updateTiles();
  view->update();
  const bool gesture = origin == MapController::Origin::gesture;
  switch (origin) {
    case MapController::Origin::controller:
      if (before.center != after.center || before.zoom != after.zoom) {
        emitEvent(MapEventKind::move, MapEventSource::mapController, false);
      }
      if (before.rotation != after.rotation) emitEvent(MapEventKind::rotate, MapEventSource::mapController, false);
      break;
    case MapController::Origin::constraint:
      emitEvent(MapEventKind::move, MapEventSource::constraint, false);
      break;
    case MapController::Origin::layout:
      emitEvent(MapEventKind::sizeChange, MapEventSource::layout, false);
      break;
    case MapController::Origin::gesture:
      break;  // the gesture tells its own event
  }
  if (options.onPositionChanged) options.onPositionChanged(after, gesture);
}

void MapView::Impl::emitEvent(MapEventKind kind, MapEventSource source, bool hasGesture, std::optional<LatLng> point,
                              std::optional<QPointF> screen) {
  const auto camera = controller->camera();
  if (!camera || events.isClosed()) return;
  MapEvent event{kind, source, *camera, hasGesture, point, screen};
  events.add(event);
}

bool MapView::Impl::moveByGesture(const MapCamera& candidate, MapEventKind kind, MapEventSource source) {
  if (!controller->propose(candidate, MapController::Origin::gesture)) return false;
  emitEvent(kind, source, true);
  return true;
}

// ---- MapView ----

MapView::MapView(QWidget* parent) : MapView(MapViewSetup(), parent) {}

MapView::MapView(MapViewSetup setup, QWidget* parent)
    : QWidget(parent), impl_(std::make_unique<Impl>(this, std::move(setup))) {
  setAttribute(Qt::WA_AcceptTouchEvents);
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFocusPolicy(Qt::StrongFocus);
  setMouseTracking(false);
}

MapView::~MapView() = default;

void MapView::setOptions(MapOptions options) { impl_->applyOptions(std::move(options)); }
const MapOptions& MapView::options() const { return impl_->options; }
void MapView::setLayers(MapLayerList layers) { impl_->applyLayers(std::move(layers)); }
const MapLayerList& MapView::layers() const { return impl_->layers; }
MapController& MapView::controller() { return *impl_->controller; }
const std::shared_ptr<MapController>& MapView::sharedController() const { return impl_->controller; }
Stream<MapEvent> MapView::events() const { return impl_->events.stream(); }

QImage MapView::renderToImage(const QSize& size) {
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  image.fill(impl_->options.background);
  auto camera = impl_->controller->camera();
  if (!camera || size.isEmpty()) return image;
  camera->viewport = QSizeF(size);
  QPainter painter(&image);
  impl_->paintFrame(painter, *camera);
  return image;
}

Task<void> MapView::tilesSettled() {
  impl_->updateTiles();
  if (impl_->pendingTiles() == 0) co_return;
  Completer<bool> done;
  impl_->settledWaiters.push_back(done);
  co_await done.future();
}

PictureStats MapView::pictureStats() const { return impl_->pictureStats; }

TileStats MapView::tileStats() const {
  TileStats s = impl_->stats;
  s.pending = impl_->pendingTiles();
  s.heldTiles = impl_->tileCache.size();
  s.heldBytes = impl_->tileCache.bytes();
  return s;
}

void MapView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const auto camera = impl_->controller->camera();
  if (!camera) {
    painter.fillRect(rect(), impl_->options.background);
    return;
  }
  impl_->paintFrame(painter, *camera);
}

void MapView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  impl_->layoutNow();
}

void MapView::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  impl_->layoutNow();
}

}  // namespace grv::map
