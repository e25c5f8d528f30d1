// Pictures the map view keeps between frames: shapes during a zoom or turn, painter markers by
// their look, and the tiles of a turned pan.
#include <gtest/gtest.h>

#include <QNativeGestureEvent>
#include <QWheelEvent>
#include <QPainter>
#include <QPointingDevice>
#include <cmath>
#include <numbers>

#include "map_test_support.h"
#include "platform/map/layers.h"
#include "platform/map/tile_fetcher.h"

using namespace std::chrono_literals;

namespace {

using grv::map::LatLng;
using grv::map::makeLayer;
using grv::maptest::ViewRig;

grv::map::MapOptions cacheOptions(double rotation = 0) {
  grv::map::MapOptions o;
  o.initialCenter = {50.0, 10.0};
  o.initialZoom = 18;
  o.initialRotation = rotation;
  return o;
}

void sendCacheTouchpad(ViewRig& rig, Qt::NativeGestureType type, double value) {
  const QPointF at(200, 150);
  QNativeGestureEvent event(type, QPointingDevice::primaryPointingDevice(), 2, at, at, rig.view->mapToGlobal(at),
                            value, QPointF());
  QCoreApplication::sendEvent(rig.view.get(), &event);
}

void sendCacheWheel(ViewRig& rig, int delta) {
  const QPointF at(200, 150);
  QWheelEvent event(at, rig.view->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
  QCoreApplication::sendEvent(rig.view.get(), &event);
}

// Three small squares, red, on a 400 x 300 view (with a path below them in the test).
std::shared_ptr<const grv::map::MapLayer> threeRedSquares(const grv::map::MapCamera& camera) {
  std::vector<grv::map::Polygon> items;
  for (const QPointF& c : {QPointF(100, 100), QPointF(200, 150), QPointF(300, 200)}) {
    grv::map::Polygon p;
    for (const QPointF& d : {QPointF(-20, -20), QPointF(20, -20), QPointF(20, 20), QPointF(-20, 20)}) {
      p.points.push_back(camera.screenPointToLatLng(c + d));
    }
    p.fillColor = Qt::red;
    p.borderColor = Qt::black;
    p.borderWidth = 2;
    items.push_back(p);
  }
  return makeLayer("beds", items);
}

TEST(MapFrameCache, ZoomsAndTurnsInProgressReuseTheShapesPicturesAndRedrawThemOnceAfter) {
  struct Case {
    const char* name;
    std::function<void(ViewRig&)> during;  // a few frames of the gesture
    std::function<void(ViewRig&)> end;
  };
  const Case cases[] = {
      {"touchpad pinch",
       [](ViewRig& r) {
         sendCacheTouchpad(r, Qt::BeginNativeGesture, 0);
         for (double v : {0.1, 0.1, -0.05}) {
           sendCacheTouchpad(r, Qt::ZoomNativeGesture, v);
           r.view->repaint();
         }
       },
       [](ViewRig& r) { sendCacheTouchpad(r, Qt::EndNativeGesture, 0); }},
      {"touchpad turn",
       [](ViewRig& r) {
         sendCacheTouchpad(r, Qt::BeginNativeGesture, 0);
         for (double v : {5.0, 5.0, 10.0}) {
           sendCacheTouchpad(r, Qt::RotateNativeGesture, v);
           r.view->repaint();
         }
       },
       [](ViewRig& r) { sendCacheTouchpad(r, Qt::EndNativeGesture, 0); }},
      {"wheel zoom",
       [](ViewRig& r) {
         for (int d : {60, 60, -30}) {
           sendCacheWheel(r, d);
           r.view->repaint();
           r.time.advance(50ms);
         }
       },
       [](ViewRig& r) { r.time.advance(1s); }},
  };
  for (const auto& c : cases) {
    ViewRig rig(QSize(400, 300), cacheOptions());
    grv::map::Polyline path;
    path.points = {rig.camera().screenPointToLatLng({60, 260}), rig.camera().screenPointToLatLng({340, 260})};
    path.width = 4;
    rig.view->setLayers({threeRedSquares(rig.camera()), makeLayer("path", std::vector{path})});
    rig.view->repaint();
    const auto still = rig.view->pictureStats().shapePictures;
    EXPECT_EQ(still, 4u) << c.name;
    const auto before = rig.camera();
    c.during(rig);
    EXPECT_TRUE(rig.camera().zoom != before.zoom || rig.camera().rotation != before.rotation) << c.name;
    EXPECT_EQ(rig.view->pictureStats().shapePictures, still) << c.name << ": no picture drawn during the gesture";
    // The squares still show where the camera puts them, scaled and turned.
    const QImage during = rig.render();
    for (const QPointF& centre : {QPointF(100, 100), QPointF(300, 200)}) {
      const QPointF at = rig.camera().latLngToScreenPoint(before.screenPointToLatLng(centre));
      EXPECT_TRUE(grv::maptest::sameColor(during.pixel(at.toPoint()), Qt::red, 40)) << c.name;
    }
    c.end(rig);
    QCoreApplication::processEvents();
    rig.view->repaint();
    rig.view->repaint();
    EXPECT_EQ(rig.view->pictureStats().shapePictures, still + 4) << c.name << ": drawn anew once it ended";
  }
}

int paintedLooks = 0;

grv::map::Marker lookMarker(LatLng point, std::string look, QColor colour) {
  grv::map::Marker m;
  m.point = point;
  m.size = QSizeF(30, 20);
  m.look = std::move(look);
  m.orientation = grv::map::Marker::Orientation::turnsWithMap;
  m.paint = [colour](QPainter& p, const QRectF& box, const grv::map::MarkerPaintState&) {
    ++paintedLooks;
    p.fillRect(box, colour);
  };
  return m;
}

TEST(MapFrameCache, APainterMarkerIsDrawnOncePerLookAndThenReused) {
  ViewRig rig(QSize(400, 300), cacheOptions());
  const auto camera = rig.camera();
  auto at = [&](double x, double y) { return camera.screenPointToLatLng(QPointF(x, y)); };
  rig.view->setLayers({makeLayer("plants", std::vector{lookMarker(at(100, 100), "tomato", Qt::red),
                                                       lookMarker(at(200, 100), "tomato", Qt::red),
                                                       lookMarker(at(300, 100), "apple", Qt::blue)})});
  paintedLooks = 0;
  QImage image;
  for (int frame = 0; frame < 3; ++frame) {
    rig.view->controller().move(at(200 + frame * 10, 150), 18);
    image = rig.render();
  }
  EXPECT_EQ(paintedLooks, 2);  // tomato, apple
  EXPECT_TRUE(grv::maptest::sameColor(image.pixel(80, 100), Qt::red));
  EXPECT_TRUE(grv::maptest::sameColor(image.pixel(180, 100), Qt::red));
  EXPECT_TRUE(grv::maptest::sameColor(image.pixel(280, 100), Qt::blue));

  // Turned with the map: once more per look for the new rotation, then reused.
  rig.view->controller().rotate(90);
  for (int frame = 0; frame < 3; ++frame) image = rig.render();
  EXPECT_EQ(paintedLooks, 4);
  const QPointF apple = rig.camera().latLngToScreenPoint(at(300, 100));
  EXPECT_TRUE(grv::maptest::sameColor(image.pixel((apple + QPointF(0, 12)).toPoint()), Qt::blue));  // 20 wide, 30 tall
  EXPECT_FALSE(grv::maptest::sameColor(image.pixel((apple + QPointF(12, 0)).toPoint()), Qt::blue));
}

// Tiles from memory.
class MemoryPanTileFetcher final : public grv::map::TileFetcher {
 public:
  grv::Task<grv::map::TileResponse> fetch(grv::map::TileRequest request, grv::CancelToken) override {
    grv::map::TileResponse r;
    r.status = 200;
    r.body = grv::maptest::tilePng(request.coord.z, request.coord.x, request.coord.y);
    co_return r;
  }
};

TEST(MapFrameCache, APanOfATurnedMapWithinItsLoadedTilesDecodesNone) {
  for (double rotation : {0.0, 30.0, 135.0}) {
    auto fetcher = std::make_shared<MemoryPanTileFetcher>();
    // Centred on a tile's corner: upright, the view's edges and those of its buffer lie halfway
    // across tiles, so a pan of 50 px needs no other tile.
    grv::map::MapOptions options = cacheOptions(rotation);
    options.initialZoom = 19;
    const QPointF unit = grv::map::projectToUnit(options.initialCenter) * std::exp2(19);
    options.initialCenter = grv::map::unprojectFromUnit(QPointF(std::floor(unit.x()), std::floor(unit.y())) / std::exp2(19));
    ViewRig rig(QSize(1280, 800), options, std::size_t{64} << 20, fetcher);
    grv::map::TileLayer tiles;
    tiles.source.urlTemplate = "memory://{z}/{x}/{y}";
    rig.view->setLayers({makeLayer("base", tiles)});
    ASSERT_TRUE(rig.settle());
    rig.view->repaint();
    const auto before = rig.view->tileStats();
    const auto start = rig.camera();
    for (int frame = 1; frame <= 60; ++frame) {
      const double a = 2.0 * std::numbers::pi * frame / 60.0;
      const QPointF offset(50.0 * (std::cos(a) - 1.0), 50.0 * std::sin(a));
      rig.view->controller().move(start.screenPointToLatLng(QPointF(640, 400) + offset), start.zoom);
      rig.view->repaint();
      QCoreApplication::processEvents();
    }
    ASSERT_TRUE(rig.settle());
    EXPECT_EQ(rig.view->tileStats().requested - before.requested, 0u) << rotation;
    EXPECT_EQ(rig.view->tileStats().decoded - before.decoded, 0u) << rotation;
  }
}

}  // namespace
