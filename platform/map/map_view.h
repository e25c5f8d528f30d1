#pragma once
// MapView: the interactive tiled map widget.
//
//   auto view = new map::MapView(parent);
//   view->setOptions(options);   // again whenever they change (initial camera: first layout only)
//   view->setLayers({makeLayer("base", tiles), makeLayer("beds", polygons), ...});
//   view->controller().move(point, 19);
//
// Gestures: drag and fling; wheel zoom about the cursor (with wheel zoom off, wheel events go on
// to the parent widget); pinch zoom and two-finger rotation on touch screens and touchpads;
// double click zooms in by one level about the click, and a double click held and dragged zooms
// (down: in); dragging with a cursor-rotation trigger modifier held turns the map; arrow keys
// pan. A press that moves less than 8 px is a tap, one held 500 ms without moving a long press.
// With double-tap zoom on, a tap is delivered 250 ms after it, once no second tap followed. The
// topmost marker that claims a tap (or long press) gets it; otherwise the map does. Animations
// (fling, double-tap zoom) and the gesture timers run on the Scheduler.
//
// Polygons, polylines and markers are drawn into pictures that later frames reuse; while a zoom
// or turn is in progress (pinch, wheel, touchpad, cursor rotation, double-tap zoom) frames draw
// the pictures of the last still frame scaled and turned, and the frame after it ends draws them
// anew.
//
// Tiles are fetched through each tile layer's TileFetcher and decoded (with the layer's colour
// matrix) on the BackgroundExecutor; the decoded images are kept in a DecodedTileCache.
// While a tile loads, the nearest loaded parent tile stands in for it; tiles that leave the view
// (and its buffer) while loading are cancelled.
#include <cstdint>
#include <memory>
#include <optional>

#include <QImage>
#include <QSize>
#include <QWidget>

#include "platform/async/background_executor.h"
#include "platform/async/scheduler.h"
#include "platform/async/stream.h"
#include "platform/async/task.h"
#include "platform/map/layers.h"
#include "platform/map/map_controller.h"
#include "platform/map/map_event.h"
#include "platform/map/map_options.h"

namespace grv::map {

class TileFetcher;

struct MapViewSetup {
  std::shared_ptr<MapController> controller;  // null: one of its own
  Scheduler* scheduler = nullptr;              // null: the default scheduler
  BackgroundExecutor executor;                 // decoding and the work of tile stores
  std::size_t tileMemoryBytes = std::size_t{64} << 20;
  std::shared_ptr<TileFetcher> fetcher;        // for tile layers without one; null: a NetworkTileFetcher
};

// What the tile machinery did, for diagnostics, tests and benchmarks.
struct TileStats {
  std::size_t requested = 0;  // fetches started
  std::size_t decoded = 0;    // images decoded
  std::size_t decodedOnLoopThread = 0;
  std::size_t failed = 0;     // error callbacks
  std::size_t cancelled = 0;  // fetches cancelled because the tile left the view
  std::size_t pending = 0;    // loads under way
  std::size_t heldTiles = 0;  // decoded images held
  std::size_t heldBytes = 0;
};

// The pictures the view drew, for tests and benchmarks.
struct PictureStats {
  std::size_t shapePictures = 0;   // polygons and polylines drawn into pictures
  std::size_t markerPictures = 0;  // marker pictures: pixmaps turned or scaled, painters by their look
};

class MapView : public QWidget {
  Q_OBJECT

 public:
  explicit MapView(QWidget* parent = nullptr);
  explicit MapView(MapViewSetup setup, QWidget* parent = nullptr);
  ~MapView() override;

  void setOptions(MapOptions options);
  const MapOptions& options() const;
  void setLayers(MapLayerList layers);
  const MapLayerList& layers() const;

  MapController& controller();
  const std::shared_ptr<MapController>& sharedController() const;

  // A broadcast stream of what happens on the map (see map_event.h).
  Stream<MapEvent> events() const;

  // The whole frame as the view would paint it, at `size` (same centre, zoom and rotation):
  // tiles that are loaded, layers, scale bar and attribution. Only the background before the
  // first layout.
  QImage renderToImage(const QSize& size);
  // Completes once no tile load is pending (at once when none is).
  Task<void> tilesSettled();

  TileStats tileStats() const;
  PictureStats pictureStats() const;

  struct Impl;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool event(QEvent* event) override;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace grv::map
