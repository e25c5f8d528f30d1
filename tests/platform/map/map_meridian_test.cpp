// The map across the 180th meridian: longitudes wrap, tiles repeat sideways, layers show from
// both sides and a drag goes on across it.
#include <gtest/gtest.h>

#include <QMouseEvent>
#include <cmath>

#include "map_test_support.h"
#include "platform/map/layers.h"
#include "platform/map/map_controller.h"
#include "platform/map/map_options.h"

using namespace std::chrono_literals;

namespace {

using grv::map::LatLng;
using grv::map::makeLayer;
using grv::maptest::TileServer;
using grv::maptest::ViewRig;

grv::map::MapOptions meridianOptions(LatLng centre, double zoom) {
  grv::map::MapOptions o;
  o.initialCenter = centre;
  o.initialZoom = zoom;
  o.background = QColor(0xE8, 0xE6, 0xE1);
  return o;
}

TEST(MapMeridian, CentresAndScreenPointsBeyond180WrapToTheSameMeridian) {
  grv::map::MapController controller;
  controller.layout(QSizeF(800, 600), meridianOptions({10, 179.5}, 8));
  struct Case {
    double longitude;
    double expected;
  };
  const Case cases[] = {{190, -170}, {-181, 179}, {540, -180}, {-725, -5}, {180, 180}};
  for (const auto& c : cases) {
    controller.move({10, c.longitude}, 8);
    EXPECT_NEAR(controller.camera()->center.longitude, c.expected, 1e-9) << c.longitude;
  }

  // 200 px east of a centre at 179.5 at zoom 8 lies 0.27 degrees past the meridian.
  controller.move({10, 179.5}, 8);
  const double degreesPerPixel = 360.0 / grv::map::worldSize(8);
  for (const QPointF& screen : {QPointF(600, 300), QPointF(799, 10), QPointF(400 + 256, 300)}) {
    const LatLng point = *controller.screenPointToLatLng(screen);
    const double expected = 179.5 + (screen.x() - 400) * degreesPerPixel - 360.0;
    EXPECT_NEAR(point.longitude, expected, 1e-6) << screen.x();
    EXPECT_GE(point.longitude, -180.0);
    // And back: the point east of the meridian appears east of the centre, where it was.
    const QPointF again = *controller.latLngToScreenPoint(point);
    EXPECT_NEAR(again.x(), screen.x(), 1e-6);
    EXPECT_NEAR(again.y(), screen.y(), 1e-6);
  }
}

// Centred on the meridian at zoom 3: the western half shows column 7, the eastern column 0.
TEST(MapMeridian, TilesRepeatSidewaysAndLayersShowFromTheOtherSide) {
  grv::maptest::TileServer server;
  ViewRig rig(QSize(512, 256), meridianOptions({0.0, 180.0}, 3));
  grv::map::TileLayer tiles;
  tiles.source.urlTemplate = server.xyzTemplate();
  tiles.keepBuffer = 0;
  // A circle 100 px west of the meridian and a marker 100 px east of it.
  const double degreesPerPixel = 360.0 / grv::map::worldSize(3);
  grv::map::CircleMarker circle;
  circle.center = {0.0, 180.0 - 100 * degreesPerPixel};
  circle.radius = 10;
  circle.radiusUnit = grv::map::LengthUnit::pixels;
  circle.color = Qt::black;
  grv::map::Marker marker;
  marker.point = {0.0, -180.0 + 100 * degreesPerPixel};
  marker.size = QSizeF(16, 16);
  marker.paint = [](QPainter& p, const QRectF& box, const grv::map::MarkerPaintState&) { p.fillRect(box, Qt::white); };
  rig.view->setLayers({makeLayer("base", tiles), makeLayer("circles", std::vector{circle}),
                       makeLayer("markers", std::vector{marker})});
  ASSERT_TRUE(rig.settle());
  for (const auto& r : server.requests) {
    const auto c = TileServer::coordOf(r.path);
    ASSERT_TRUE(c) << r.path;
    EXPECT_TRUE(c->x >= 0 && c->x < 8) << r.path;  // only tiles the world has
  }
  EXPECT_EQ(server.count("/3/0/3.png"), 1);
  EXPECT_EQ(server.count("/3/7/3.png"), 1);

  const QImage image = rig.render();
  grv::maptest::saveTestPicture(image, "meridian");
  EXPECT_TRUE(grv::maptest::sameColor(image.pixel(50, 60), grv::maptest::tileColor(3, 7, 3)));
  EXPECT_TRUE(grv::maptest::sameColor(image.pixel(460, 60), grv::maptest::tileColor(3, 0, 3)));
  EXPECT_TRUE(grv::maptest::sameColor(image.pixel(460, 200), grv::maptest::tileColor(3, 0, 4)));
  EXPECT_TRUE(grv::maptest::sameColor(image.pixel(156, 128), Qt::black));
  EXPECT_TRUE(grv::maptest::sameColor(image.pixel(356, 128), Qt::white));

  // Seen from east of the meridian, the same circle still lies 100 px west of it.
  rig.view->controller().move({0.0, -180.0 + 50 * degreesPerPixel}, 3);
  ASSERT_TRUE(rig.settle());
  const QImage east = rig.render();
  EXPECT_TRUE(grv::maptest::sameColor(east.pixel(106, 128), Qt::black));
  EXPECT_TRUE(grv::maptest::sameColor(east.pixel(306, 128), Qt::white));
}

TEST(MapMeridian, ADragAcrossTheMeridianKeepsMovingTheMap) {
  ViewRig rig(QSize(400, 300), meridianOptions({20.0, 179.99}, 12));
  auto send = [&](QEvent::Type type, QPointF pos) {
    QMouseEvent event(type, pos, rig.view->mapToGlobal(pos), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(rig.view.get(), &event);
  };
  const LatLng grabbed = rig.camera().screenPointToLatLng({350, 150});
  send(QEvent::MouseButtonPress, {350, 150});
  double previous = rig.camera().center.longitude;
  int crossedAt = -1;
  for (int step = 1; step <= 10; ++step) {
    rig.time.advance(20ms);
    const QPointF pos(350 - 30 * step, 150);
    send(QEvent::MouseMove, pos);
    const double now = rig.camera().center.longitude;
    EXPECT_NE(now, previous) << "step " << step;
    if (now < previous - 180.0) crossedAt = step;  // from +180 to -180
    previous = now;
    // The grabbed point stays under the pointer.
    const LatLng under = rig.camera().screenPointToLatLng(pos);
    EXPECT_NEAR(under.longitude, grabbed.longitude, 1e-9) << "step " << step;
    EXPECT_NEAR(under.latitude, grabbed.latitude, 1e-9) << "step " << step;
  }
  send(QEvent::MouseButtonRelease, {50, 150});
  EXPECT_GT(crossedAt, 0);
  EXPECT_LT(rig.camera().center.longitude, -179.9);
}

}  // namespace
