#pragma once
// The inside of MapView, shared by its source files (map_view.cpp: options, layers, camera and
// events; map_view_paint.cpp: drawing; map_view_tiles.cpp: loading tiles; map_view_input.cpp:
// gestures). Not for use outside the module.
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <QImage>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QSizeF>

#include "platform/async/completer.h"
#include "platform/http/http_client.h"
#include "platform/map/decoded_tile_cache.h"
#include "platform/map/map_view.h"
#include "platform/map/tile_fetcher.h"

class QPainter;

namespace grv::map {

struct PendingTile {
  CancelToken token;
  std::uint64_t serial = 0;
};

// A turned tile layer drawn into one picture for a zoom and rotation (see paintTiles).
struct TileComposite {
  QImage image;
  double zoom = -1.0;
  double rotation = 0.0;
  double ratio = 0.0;
  std::uint64_t version = 0;
  QSizeF viewport;
  QPointF anchorUnit;    // a point of the unit square ...
  QPointF anchorScreen;  // ... and where it was on screen when the picture was drawn
  std::vector<TileCoord> used;
};

// The live side of a tile layer: what is loading, what failed. Loads hold it weakly.
struct TileRuntime {
  std::uint64_t id = 0;
  TileLayer options;
  std::shared_ptr<TileFetcher> fetcher;
  std::map<TileCoord, PendingTile> pending;
  std::set<TileCoord> failed;
  MapView::Impl* owner = nullptr;  // null once the view is gone
  std::uint64_t version = 1;       // grows with every tile that arrives
  double lastZoom = -1.0;          // of the frame drawn last
  double lastRotation = 0.0;
  TileComposite composite;
  // The tiles of the view and its buffer (with their distance from the view's centre), worked
  // out for `bufferCamera`. Kept while the view moves less than half the buffer at the same zoom
  // and rotation: a short pan then asks for no tile it does not show, however the buffer's
  // turned edges cut the tiles.
  std::map<TileCoord, double> buffer;
  std::optional<MapCamera> bufferCamera;
};

// A line or ring on the unit square (projectToUnit), with its box and a latitude for metre widths.
struct ProjectedLine {
  std::vector<QPointF> unit;
  QRectF bounds;
  double latitude = 0.0;
};

// A picture of one item, drawn once for a zoom and rotation and moved with the map while it
// pans; `offset` is its top left corner relative to the item's first point on screen.
struct ItemSprite {
  QImage image;
  QPointF offset;
};

struct LayerState {
  std::shared_ptr<const MapLayer> layer;
  std::vector<ProjectedLine> lines;  // polygons, polylines
  std::vector<QPointF> points;       // circles, markers
  QRectF imageRect;                  // overlay image
  std::shared_ptr<TileRuntime> tiles;
  // Polygons and polylines: their pictures, valid for one zoom, rotation and pixel ratio.
  std::vector<ItemSprite> sprites;
  double spriteZoom = -1.0;
  double spriteRotation = 0.0;
  double spriteRatio = 0.0;
  std::size_t spriteBytes = 0;
};

// A circle's picture: radius and border width in eighths of a pixel, colours, pixel ratio.
struct CircleSpriteKey {
  int radius8 = 0;
  int width8 = 0;
  int ratio100 = 0;
  QRgb fill = 0;
  QRgb border = 0;
  auto operator<=>(const CircleSpriteKey&) const = default;
};

// A marker pixmap's picture at a size and turn: pixmap, size in eighths of a pixel, alignment,
// rotation in thousandths of a degree, pixel ratio.
struct MarkerSpriteKey {
  qint64 pixmap = 0;
  int width8 = 0;
  int height8 = 0;
  int alignment = 0;
  int rotation1000 = 0;
  int ratio100 = 0;
  auto operator<=>(const MarkerSpriteKey&) const = default;
};

// A painter marker's picture: its look, size in eighths of a pixel, alignment, rotation in
// thousandths of a degree, pixel ratio.
struct LookSpriteKey {
  std::string look;
  int width8 = 0;
  int height8 = 0;
  int alignment = 0;
  int rotation1000 = 0;
  int ratio100 = 0;
  auto operator<=>(const LookSpriteKey&) const = default;
};

struct LookSprite {
  ItemSprite sprite;
  std::uint64_t lastFrame = 0;
};

// Unit square to screen for one frame, without a QTransform per point.
struct FrameMapping {
  explicit FrameMapping(const MapCamera& camera);
  QPointF toScreen(const QPointF& unit) const {
    const double dx = unit.x() - unitCenter.x();
    const double dy = unit.y() - unitCenter.y();
    return {viewCenter.x() + a * dx - b * dy, viewCenter.y() + b * dx + a * dy};
  }
  // The world repeats sideways: the copy of a point of the unit square (x within 0..1) nearest
  // the view's centre. Layers place their items with it, so that a garden next to the 180th
  // meridian shows from both sides; tiles, which repeat themselves, go through toScreen.
  QPointF nearestCopy(const QPointF& unit) const {
    const double dx = unit.x() - unitCenter.x();
    if (dx > 0.5) return {unit.x() - 1.0, unit.y()};
    if (dx < -0.5) return {unit.x() + 1.0, unit.y()};
    return unit;
  }
  QPointF itemToScreen(const QPointF& unit) const { return toScreen(nearestCopy(unit)); }
  // False when the box (on the unit square; its copy nearest the view) lies wholly outside the
  // view grown by `marginPx`.
  bool mayShow(const QRectF& unitBounds, double marginPx) const;

  MapCamera camera;
  double scale = 1.0;
  double a = 1.0;  // scale * cos(rotation)
  double b = 0.0;  // scale * sin(rotation)
  QPointF unitCenter;
  QPointF viewCenter;
  QRectF view;
};

// The tiles (at zoom z) under the box around the camera's view grown by `marginPx` on each side,
// or an empty rectangle. Its columns go on past the world's edges (the world repeats sideways):
// wrapTileColumn gives the tile that a column shows. Turned by the rotation, the view covers only part of that box:
// tileTouchesView tells whether a tile meets the (grown) view itself.
QRect tileRangeAround(const MapCamera& camera, int z, double marginPx);
bool tileTouchesView(const MapCamera& camera, const TileCoord& tile, double marginPx);
inline int wrapTileColumn(int x, int z) {
  const long long n = 1LL << z;
  return static_cast<int>(((x % n) + n) % n);
}
// The zoom whose tiles a layer shows at a camera zoom: the rounded zoom within its native zooms.
int tileZoomFor(const TileLayer& layer, double zoom);

enum class PointerMode {
  idle,
  pressed,           // down, moved less than the tap slop
  panning,
  rotating,          // cursor rotation
  draggingMarker,
  secondPress,       // the second press of a double tap
  doubleTapDragging,
  ignored,           // the rest of this press does nothing (a long press fired, or nothing may move)
  pinching,
};

struct MarkerHit {
  std::shared_ptr<const MapLayer> layer;
  std::size_t index = 0;
  QPointF anchor;  // the marker's point in the view when it was hit
  const Marker& marker() const { return std::get<std::vector<Marker>>(layer->content)[index]; }
};

struct MapView::Impl {
  Impl(MapView* view, MapViewSetup setup);
  ~Impl();

  MapView* view;
  std::shared_ptr<MapController> controller;
  Scheduler* scheduler;
  BackgroundExecutor executor;
  std::shared_ptr<TileFetcher> defaultFetcher;
  MapOptions options;
  MapLayerList layers;
  std::vector<LayerState> states;
  DecodedTileCache tileCache;
  StreamController<MapEvent> events{true};
  std::uint64_t frame = 0;
  std::uint64_t nextLayerId = 1;
  std::uint64_t nextTileSerial = 1;
  TileStats stats;
  std::map<CircleSpriteKey, QImage> circleSprites;
  std::map<MarkerSpriteKey, ItemSprite> markerSprites;
  std::map<LookSpriteKey, LookSprite> lookSprites;
  std::size_t lookSpriteBytes = 0;
  PictureStats pictureStats;
  std::vector<Completer<bool>> settledWaiters;
  bool ready = false;

  // ---- camera and events (map_view.cpp) ----
  void applyOptions(MapOptions next);
  void applyLayers(MapLayerList next);
  void prepareLayer(LayerState& state);
  void layoutNow();
  void cameraChanged(const MapCamera& before, const MapCamera& after, MapController::Origin origin);
  void emitEvent(MapEventKind kind, MapEventSource source, bool hasGesture, std::optional<LatLng> point = {},
                 std::optional<QPointF> screen = {});
  // Proposes a camera from a gesture; emits `kind` when it changed.
  bool moveByGesture(const MapCamera& candidate, MapEventKind kind, MapEventSource source);
  bool allows(unsigned flag) const { return (options.interactions & flag) != 0; }

  // ---- drawing (map_view_paint.cpp) ----
  void paintFrame(QPainter& painter, const MapCamera& camera);
  void paintTiles(QPainter& painter, const FrameMapping& map, TileRuntime& tiles);
  void drawTilesDirectly(QPainter& painter, const FrameMapping& map, TileRuntime& tiles, double marginPx,
                         std::vector<TileCoord>* used);
  void paintMarkers(QPainter& painter, const FrameMapping& map, const LayerState& state);
  // Polygons and polylines.
  void paintShapes(QPainter& painter, const FrameMapping& map, LayerState& state);
  void paintShapesFromPictures(QPainter& painter, const FrameMapping& map, const LayerState& state);
  const ItemSprite& lookSprite(const Marker& marker, double rotation, double ratio);
  // A zoom or turn in progress: frames reuse the pictures of the last still frame.
  bool transforming() const;
  // It ended: the next frame draws the pictures anew.
  void transformEnded();
  void paintCircles(QPainter& painter, const FrameMapping& map, const LayerState& state);

  // ---- tiles (map_view_tiles.cpp) ----
  void updateTiles();
  void updateTileLayer(TileRuntime& tiles, const MapCamera& camera);
  void startTileLoad(TileRuntime& tiles, const TileCoord& coord);
  // stale: an expired stored copy that stands in while the network fails; asked again later.
  void tileArrived(TileRuntime& tiles, const TileCoord& coord, std::uint64_t serial, DecodedTile decoded,
                   bool stale);
  void tileFailed(TileRuntime& tiles, const TileCoord& coord, std::uint64_t serial, const TileError& error);
  void tileDropped(TileRuntime& tiles, const TileCoord& coord, std::uint64_t serial);
  std::size_t pendingTiles() const;
  void checkSettled();

  // ---- gestures (map_view_input.cpp) ----
  void press(const QPointF& pos, Qt::KeyboardModifiers modifiers);
  void moveTo(const QPointF& pos);
  void release(const QPointF& pos);
  void cancelPointer();
  void deliverTap(const QPointF& pos);
  void longPressFired();
  std::optional<MarkerHit> markerAt(const QPointF& pos, int need) const;
  bool wheel(const QPointF& pos, const QPoint& angleDelta);
  void startFling(const QPointF& velocity);
  void startDoubleTapZoom(const QPointF& pos);
  void stopAnimation();
  void pinchUpdate(const std::vector<QPointF>& points);
  void pinchEnd();
  bool nativeGesture(QEvent* event);
  bool touch(QEvent* event);
  bool keyPress(int key);

  // Pointer state.
  PointerMode mode = PointerMode::idle;
  QPointF pressPos;
  QPointF lastPos;
  LatLng pressPoint;  // the map point under the press
  Qt::KeyboardModifiers pressModifiers;
  bool rotateTrigger = false;
  TimerHandle longPressTimer;
  std::optional<MarkerHit> pressedMarker;   // a draggable marker under the press
  std::optional<MarkerHit> draggedMarker;   // while draggingMarker
  QPointF dragOffset;                       // pointer minus marker anchor
  std::deque<std::pair<DateTime, QPointF>> samples;  // recent pointer positions, for the fling
  TimerHandle tapTimer;                     // a first tap waiting for a second
  QPointF firstTapPos;
  double doubleTapStartZoom = 0.0;
  bool doubleTapZoomed = false;

  // Animation (fling or double-tap zoom).
  enum class Animation { none, fling, doubleTap };
  Animation animation = Animation::none;
  TimerHandle animationTimer;
  std::function<void()> animationStep;

  // Two fingers or the touchpad.
  bool pinchActive = false;
  bool pinchMoved = false;
  bool pinchRotating = false;
  double pinchRotationOffset = 0.0;
  MapCamera pinchStartCamera;
  QPointF pinchStartCentroid;
  double pinchStartDistance = 0.0;
  double pinchStartAngle = 0.0;
  LatLng pinchPoint;
  bool touchpadMoved = false;
  bool touchpadRotated = false;
  bool touchActive = false;  // one finger handled like the mouse

  // Wheel zoom: in progress until the wheel has rested a moment.
  bool wheelZooming = false;
  TimerHandle wheelRestTimer;
};

}  // namespace grv::map
