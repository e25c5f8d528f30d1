#include <gtest/gtest.h>

#include <QPainter>
#include <cmath>

#include "map_test_support.h"
#include "platform/map/layers.h"
#include "platform/map/map_view.h"

namespace {

using grv::map::LatLng;
using grv::map::makeLayer;
using grv::maptest::sameColor;

grv::map::MapOptions renderOptions(double zoom = 17, double rotation = 0) {
  grv::map::MapOptions o;
  o.initialCenter = {50.0, 10.0};
  o.initialZoom = zoom;
  o.initialRotation = rotation;
  o.background = QColor(0xE8, 0xE6, 0xE1);
  return o;
}

const QColor kBackground(0xE8, 0xE6, 0xE1);

// How much of a column (or row) of the image is covered by a dark colour on the background,
// in pixels (antialiased edges count by their share).
double darkCoverage(const QImage& image, bool column, int at) {
  double covered = 0.0;
  const int n = column ? image.height() : image.width();
  for (int i = 0; i < n; ++i) {
    const QRgb p = column ? image.pixel(at, i) : image.pixel(i, at);
    covered += std::clamp((kBackground.red() - qRed(p)) / double(kBackground.red()), 0.0, 1.0);
  }
  return covered;
}

std::vector<LatLng> screenRing(const grv::map::MapCamera& camera, std::initializer_list<QPointF> points) {
  std::vector<LatLng> out;
  for (const QPointF& p : points) out.push_back(camera.screenPointToLatLng(p));
  return out;
}

TEST(MapRender, APolygonAndAnImageFillExactlyTheirPlaces) {
  grv::maptest::ViewRig rig(QSize(400, 300), renderOptions());
  const QColor red(0xD0, 0x20, 0x20);
  const QColor blue(0x20, 0x40, 0xC0);
  grv::map::Polygon square;
  square.points = screenRing(rig.camera(), {{100, 100}, {200, 100}, {200, 180}, {100, 180}});
  square.fillColor = red;
  QImage photo(40, 20, QImage::Format_RGB32);
  photo.fill(blue);
  const auto& camera = rig.camera();
  const grv::map::OverlayImage overlay{
      photo, grv::map::LatLngBounds::fromCorners(camera.screenPointToLatLng({250, 220}), camera.screenPointToLatLng({330, 160}))};
  rig.view->setLayers({makeLayer("square", std::vector{square}), makeLayer("photo", overlay)});
  const QImage image = rig.render();
  grv::maptest::saveTestPicture(image, "polygon_and_image_known_place");
  for (QPoint inside : {QPoint(150, 140), QPoint(102, 102), QPoint(197, 177)}) {
    EXPECT_TRUE(sameColor(image.pixel(inside), red)) << inside.x() << "," << inside.y();
  }
  for (QPoint inside : {QPoint(252, 162), QPoint(290, 190), QPoint(327, 217)}) {
    EXPECT_TRUE(sameColor(image.pixel(inside), blue)) << inside.x() << "," << inside.y();
  }
  for (QPoint outside : {QPoint(97, 140), QPoint(203, 140), QPoint(150, 97), QPoint(150, 183), QPoint(247, 190),
                         QPoint(333, 190), QPoint(290, 157), QPoint(290, 223)}) {
    EXPECT_TRUE(sameColor(image.pixel(outside), kBackground)) << outside.x() << "," << outside.y();
  }
}

// The key says whether a layer is the same: while it stays, the view keeps the layer's projected
// points (only its look is taken anew) and its tiles; a new key prepares the layer afresh.
TEST(MapRender, ALayerKeepsItsGeometryAndTilesWhileItsKeyStays) {
  grv::maptest::TileServer server;
  grv::maptest::ViewRig rig(QSize(300, 300), renderOptions(16));
  const auto& camera = rig.camera();
  auto squareAt = [&](double left, QColor colour) {
    grv::map::Polygon p;
    p.points = screenRing(camera, {{left, 100}, {left + 60, 100}, {left + 60, 160}, {left, 160}});
    p.fillColor = colour;
    return p;
  };
  grv::map::TileLayer tiles;
  tiles.source.urlTemplate = server.xyzTemplate();
  rig.view->setLayers({makeLayer("base", tiles), makeLayer("beds", std::vector{squareAt(40, Qt::red)})});
  ASSERT_TRUE(rig.settle());
  const std::size_t fetched = server.requests.size();

  // Same keys, other points and colour: drawn where it was, in the new colour; no tile fetched again.
  rig.view->setLayers({makeLayer("base", tiles), makeLayer("beds", std::vector{squareAt(200, Qt::blue)})});
  ASSERT_TRUE(rig.settle());
  QImage image = rig.render();
  EXPECT_TRUE(sameColor(image.pixel(70, 130), Qt::blue));
  EXPECT_FALSE(sameColor(image.pixel(230, 130), Qt::blue));
  EXPECT_EQ(server.requests.size(), fetched);

  // New keys: the new points, and the tiles fetched anew.
  rig.view->setLayers({makeLayer("base-2", tiles), makeLayer("beds-2", std::vector{squareAt(200, Qt::blue)})});
  ASSERT_TRUE(rig.settle());
  image = rig.render();
  EXPECT_TRUE(sameColor(image.pixel(230, 130), Qt::blue));
  EXPECT_FALSE(sameColor(image.pixel(70, 130), Qt::blue));
  EXPECT_EQ(server.requests.size(), 2 * fetched);
}

TEST(MapRender, BordersAreSolidDashedOrDotted) {
  grv::maptest::ViewRig rig(QSize(600, 200), renderOptions());
  const QColor ink(0x10, 0x10, 0x10);
  struct Case {
    const char* name;
    grv::map::StrokePattern pattern;
    double minShare, maxShare;
    int minRuns;
  };
  const Case cases[] = {
      {"solid", grv::map::StrokePattern::solid(), 0.99, 1.0, 1},
      {"dashed", grv::map::StrokePattern::dashed({12, 12}, true), 0.35, 0.65, 4},
      {"dotted", grv::map::StrokePattern::dotted(2.5), 0.2, 0.6, 10},
  };
  std::vector<grv::map::Polygon> polygons;
  for (int i = 0; i < 3; ++i) {
    grv::map::Polygon p;
    const double left = 40 + i * 190;
    p.points = screenRing(rig.camera(), {{left, 50}, {left + 150, 50}, {left + 150, 150}, {left, 150}});
    p.fillColor = QColor(0x80, 0xC0, 0x80, 0x60);
    p.borderColor = ink;
    p.borderWidth = 4;
    p.pattern = cases[i].pattern;
    polygons.push_back(p);
  }
  rig.view->setLayers({makeLayer("borders", polygons)});
  const QImage image = rig.render();
  grv::maptest::saveTestPicture(image, "borders_solid_dashed_dotted");
  for (int i = 0; i < 3; ++i) {
    const int left = 40 + i * 190;
    int inked = 0, runs = 0;
    bool previous = false;
    for (int x = left + 10; x < left + 140; ++x) {
      const bool dark = qRed(image.pixel(x, 50)) < 80;
      inked += dark ? 1 : 0;
      runs += dark && !previous ? 1 : 0;
      previous = dark;
    }
    const double share = inked / 130.0;
    EXPECT_GE(share, cases[i].minShare) << cases[i].name;
    EXPECT_LE(share, cases[i].maxShare) << cases[i].name;
    EXPECT_GE(runs, cases[i].minRuns) << cases[i].name;
  }
}

TEST(MapRender, ALineAMetreWideDoublesWithEveryZoomAndACircleKeepsItsRadiusInMetres) {
  grv::maptest::ViewRig rig(QSize(300, 300), renderOptions());
  grv::map::Polyline line;
  line.points = {{50.0, 9.999}, {50.0, 10.001}};
  line.width = 4.0;
  line.widthUnit = grv::map::LengthUnit::metres;
  line.color = Qt::black;
  line.cap = Qt::FlatCap;
  grv::map::CircleMarker circle;
  circle.center = {50.0, 10.0};
  circle.radius = 10.0;
  circle.color = Qt::black;
  const double metresPerPixel17 = grv::map::metresPerPixel(50.0, 17);
  double previous = 0.0;
  for (int zoom : {17, 18, 19}) {
    rig.view->controller().move({50.0, 10.0}, zoom);
    const double mpp = grv::map::metresPerPixel(50.0, zoom);
    rig.view->setLayers({makeLayer("line", std::vector{line})});
    QImage image = rig.render();
    grv::maptest::saveTestPicture(image, "metre_line_z" + QString::number(zoom));
    const double thickness = darkCoverage(image, true, 60);
    EXPECT_NEAR(thickness, 4.0 / mpp, 0.6) << zoom;
    if (previous > 0) {
      EXPECT_NEAR(thickness / previous, 2.0, 0.15) << zoom;
    }
    previous = thickness;

    rig.view->setLayers({makeLayer("circle", std::vector{circle})});
    image = rig.render();
    grv::maptest::saveTestPicture(image, "circle_10m_z" + QString::number(zoom));
    EXPECT_NEAR(darkCoverage(image, false, 150), 2 * 10.0 / mpp, 0.8) << zoom;
  }
  EXPECT_NEAR(4.0 / metresPerPixel17, 5.21, 0.01);  // the figures above are not trivially small
}

// A marker 100 px north of the centre (as seen unrotated) and a long bar at the centre, level
// or turning with the map.
TEST(MapRender, RotationTurnsTheMapAndTurningMarkersButNotLevelOnes) {
  grv::maptest::ViewRig rig(QSize(400, 400), renderOptions());
  const LatLng north = rig.camera().screenPointToLatLng(QPointF(200, 100));
  auto bar = [](grv::map::Marker::Orientation orientation, QColor colour) {
    grv::map::Marker m;
    m.point = {50.0, 10.0};
    m.size = QSizeF(90, 14);
    m.orientation = orientation;
    m.paint = [colour](QPainter& p, const QRectF& box, const grv::map::MarkerPaintState&) { p.fillRect(box, colour); };
    return m;
  };
  grv::map::Marker dot;
  dot.point = north;
  dot.size = QSizeF(16, 16);
  dot.paint = [](QPainter& p, const QRectF& box, const grv::map::MarkerPaintState&) { p.fillRect(box, Qt::red); };
  struct Case {
    double rotation;
    QPointF dotAt;
  };
  const Case cases[] = {{0, {200, 100}}, {90, {300, 200}}, {30, {250, 113.4}}, {-90, {100, 200}}};
  for (const auto& c : cases) {
    rig.view->controller().rotate(c.rotation);
    for (auto orientation : {grv::map::Marker::Orientation::level, grv::map::Marker::Orientation::turnsWithMap}) {
      const bool turns = orientation == grv::map::Marker::Orientation::turnsWithMap;
      rig.view->setLayers({makeLayer("markers", std::vector{bar(orientation, Qt::blue), dot})});
      const QImage image = rig.render();
      grv::maptest::saveTestPicture(image, QString("markers_%1_rotation_%2")
                                               .arg(turns ? "turning" : "level")
                                               .arg(static_cast<int>(c.rotation)));
      EXPECT_TRUE(sameColor(image.pixel(c.dotAt.toPoint()), Qt::red, 10)) << c.rotation;
      // Along the bar's own axis: level stays horizontal, turning follows the rotation.
      const double angle = (turns ? c.rotation : 0.0) * std::numbers::pi / 180.0;
      const QPointF along(200 + 35 * std::cos(angle), 200 + 35 * std::sin(angle));
      const QPointF across(200 - 30 * std::sin(angle), 200 + 30 * std::cos(angle));
      EXPECT_TRUE(sameColor(image.pixel(along.toPoint()), Qt::blue, 10)) << c.rotation << (turns ? " turning" : " level");
      EXPECT_TRUE(sameColor(image.pixel(across.toPoint()), kBackground, 10)) << c.rotation << (turns ? " turning" : " level");
    }
  }
}

// ---- tiles ----

grv::map::TileLayer serverTiles(const grv::maptest::TileServer& server, int maxNativeZoom = 19) {
  grv::map::TileLayer tiles;
  tiles.source.urlTemplate = server.xyzTemplate();
  tiles.maxNativeZoom = maxNativeZoom;
  return tiles;
}

// The tile at zoom z under a view point.
grv::map::TileCoord tileUnder(const grv::map::MapCamera& camera, QPointF screen, int z) {
  const QPointF unit = grv::map::projectToUnit(camera.screenPointToLatLng(screen));
  return {z, static_cast<int>(std::floor(unit.x() * std::exp2(z))), static_cast<int>(std::floor(unit.y() * std::exp2(z)))};
}

// A watercolour-like wash: lighter, less saturated, warmer.
grv::map::ColorMatrix washMatrix() {
  return {{0.55, 0.15, 0.10, 0, 60,  //
           0.10, 0.60, 0.10, 0, 55,  //
           0.05, 0.10, 0.45, 0, 70,  //
           0, 0, 0, 1, 0}};
}

QColor washed(QColor c) {
  const auto& m = washMatrix().m;
  auto ch = [&](int row) {
    const double v = m[row * 5] * c.red() + m[row * 5 + 1] * c.green() + m[row * 5 + 2] * c.blue() + m[row * 5 + 3] * 255 +
                     m[row * 5 + 4];
    return static_cast<int>(std::clamp(v + 0.5, 0.0, 255.0));
  };
  return QColor(ch(0), ch(1), ch(2));
}

TEST(MapRender, TilesAreDrawnThroughTheirColourMatrix) {
  grv::maptest::TileServer server;
  struct Case {
    const char* name;
    std::optional<grv::map::ColorMatrix> matrix;
    bool wash;
  };
  const Case cases[] = {{"none", std::nullopt, false}, {"identity", grv::map::ColorMatrix::identity(), false},
                        {"wash", washMatrix(), true}};
  for (const auto& c : cases) {
    grv::maptest::ViewRig rig(QSize(512, 384), renderOptions(16));
    auto tiles = serverTiles(server);
    tiles.colorMatrix = c.matrix;
    rig.view->setLayers({makeLayer("base", tiles)});
    ASSERT_TRUE(rig.settle()) << c.name;
    const QImage image = rig.render();
    grv::maptest::saveTestPicture(image, QString("tiles_matrix_%1").arg(c.name));
    for (QPointF at : {QPointF(20, 20), QPointF(256, 192), QPointF(490, 370)}) {
      const auto t = tileUnder(rig.camera(), at, 16);
      const QColor plain = grv::maptest::tileColor(t.z, t.x, t.y);
      EXPECT_TRUE(sameColor(image.pixel(at.toPoint()), c.wash ? washed(plain) : plain, 2))
          << c.name << " at " << at.x() << "," << at.y();
    }
  }
}

TEST(MapRender, AboveTheNativeZoomAQuarterOfTheParentTileFillsATile) {
  grv::maptest::TileServer server;
  const QColor quarters[2][2] = {{QColor(200, 40, 40), QColor(40, 160, 40)}, {QColor(40, 40, 200), QColor(220, 200, 40)}};
  server.answer = [&](const grv::maptest::ServedRequest& r) -> std::optional<grv::maptest::TileReply> {
    QImage image(256, 256, QImage::Format_RGB32);
    QPainter p(&image);
    for (int qx = 0; qx < 2; ++qx) {
      for (int qy = 0; qy < 2; ++qy) p.fillRect(qx * 128, qy * 128, 128, 128, quarters[qy][qx]);
    }
    p.end();
    return grv::maptest::TileReply{200, grv::maptest::encodedImage(image), "image/png"};
    (void)r;
  };
  grv::maptest::ViewRig rig(QSize(400, 400), renderOptions(20));
  rig.view->setLayers({makeLayer("base", serverTiles(server, 19))});
  ASSERT_TRUE(rig.settle());
  const QImage image = rig.render();
  grv::maptest::saveTestPicture(image, "overzoom_z20_over_19");
  for (const auto& r : server.requests) EXPECT_TRUE(r.path.starts_with("/19/")) << r.path;
  // Every z 20 tile on screen shows the quarter of its z 19 parent that it lies in.
  for (QPointF at : {QPointF(60, 60), QPointF(200, 200), QPointF(340, 90), QPointF(90, 330)}) {
    const auto t = tileUnder(rig.camera(), at, 20);
    EXPECT_TRUE(sameColor(image.pixel(at.toPoint()), quarters[t.y & 1][t.x & 1], 2)) << at.x() << "," << at.y();
  }
}

TEST(MapRender, TheParentTileStandsInWhileItsChildrenLoad) {
  grv::maptest::TileServer server;
  bool stallChildren = false;
  server.answer = [&](const grv::maptest::ServedRequest& r) -> std::optional<grv::maptest::TileReply> {
    if (stallChildren && r.path.starts_with("/16/")) return grv::maptest::TileReply{200, {}, "image/png", true};
    return std::nullopt;
  };
  grv::maptest::ViewRig rig(QSize(300, 300), renderOptions(15));
  rig.view->setLayers({makeLayer("base", serverTiles(server))});
  ASSERT_TRUE(rig.settle());
  stallChildren = true;
  rig.view->controller().move({50.0, 10.0}, 16);
  QCoreApplication::processEvents();
  EXPECT_GT(rig.view->tileStats().pending, 0u);
  const QImage image = rig.render();
  grv::maptest::saveTestPicture(image, "parent_while_children_load");
  for (QPointF at : {QPointF(30, 30), QPointF(150, 150), QPointF(270, 270)}) {
    const auto parent = tileUnder(rig.camera(), at, 15);
    EXPECT_TRUE(sameColor(image.pixel(at.toPoint()), grv::maptest::tileColor(15, parent.x, parent.y), 2));
  }
}

// Every sample point of the picture away from tile edges (and outside `covered`) shows the tile
// under it.
int wrongTilePixels(const QImage& image, const grv::map::MapCamera& camera, int z, const QPolygonF& covered = {}) {
  int wrong = 0;
  const double tilePx = 256 * std::exp2(camera.zoom - z);
  for (int y = 5; y < image.height(); y += 23) {
    for (int x = 5; x < image.width(); x += 23) {
      if (covered.containsPoint(QPointF(x, y), Qt::OddEvenFill)) continue;
      const QPointF unit = grv::map::projectToUnit(camera.screenPointToLatLng(QPointF(x, y))) * std::exp2(z);
      const double fx = unit.x() - std::floor(unit.x());
      const double fy = unit.y() - std::floor(unit.y());
      if (std::min({fx, 1 - fx, fy, 1 - fy}) * tilePx < 3.0) continue;
      const QColor expected =
          grv::maptest::tileColor(z, static_cast<int>(std::floor(unit.x())), static_cast<int>(std::floor(unit.y())));
      if (!sameColor(image.pixel(x, y), expected, 2)) ++wrong;
    }
  }
  return wrong;
}

// A turned map draws its tiles once into a picture that then moves with the pan; shapes do the
// same. Both must stay where the map puts them, and new tiles must show up.
TEST(MapRender, TurnedTilesAndShapesStayInPlaceWhileTheMapPans) {
  grv::maptest::TileServer server;
  grv::maptest::ViewRig rig(QSize(400, 300), renderOptions(16, 30));
  grv::map::Polygon bed;
  bed.points = screenRing(rig.camera(), {{150, 100}, {250, 100}, {250, 200}, {150, 200}});
  bed.fillColor = Qt::black;
  rig.view->setLayers({makeLayer("base", serverTiles(server)), makeLayer("bed", std::vector{bed})});
  ASSERT_TRUE(rig.settle());
  const QPointF steps[] = {{0, 0}, {0, 0}, {30, 20}, {-45, 10}, {150, -120}, {300, 0}};
  int step = 0;
  for (const QPointF& by : steps) {
    const auto camera = rig.camera();
    rig.view->controller().move(camera.screenPointToLatLng(QPointF(200, 150) + by), camera.zoom);
    ASSERT_TRUE(rig.settle());
    const QImage image = rig.render();
    grv::maptest::saveTestPicture(image, QString("turned_pan_step_%1").arg(step++));
    QPolygonF covered;
    for (const auto& p : bed.points) covered << rig.camera().latLngToScreenPoint(p);
    covered = QPolygonF(covered.boundingRect().adjusted(-3, -3, 3, 3));
    EXPECT_EQ(wrongTilePixels(image, rig.camera(), 16, covered), 0) << step;
    const QPointF centre = rig.camera().latLngToScreenPoint(bed.points[0]) / 2 +
                           rig.camera().latLngToScreenPoint(bed.points[2]) / 2;
    if (QRectF(0, 0, 400, 300).contains(centre)) {
      EXPECT_TRUE(sameColor(image.pixel(centre.toPoint()), Qt::black, 10)) << step;
    }
  }
  EXPECT_GT(server.requests.size(), 12u);  // the long pans brought new tiles
}

// The map as a user sees it: washed tiles, shapes, markers, scale bar and credits, turned by 30°.
TEST(MapRender, AWholeFrameWithEveryKindOfLayer) {
  grv::maptest::TileServer server;
  for (double rotation : {0.0, 30.0}) {
    grv::maptest::ViewRig rig(QSize(800, 500), renderOptions(17.4, rotation));
    // Places given as they appear unrotated, so that the shapes turn with the map.
    auto camera = rig.camera();
    camera.rotation = 0;
    const auto at = [&](double x, double y) { return camera.screenPointToLatLng(QPointF(x, y)); };
    auto tiles = serverTiles(server);
    if (rotation != 0.0) tiles.colorMatrix = washMatrix();
    grv::map::Polygon bed;
    bed.points = {at(250, 150), at(430, 130), at(470, 260), at(290, 300)};
    bed.fillColor = QColor(0x51, 0x57, 0xA3, 0x60);
    bed.borderColor = QColor(0x3D, 0xE4, 0x00);
    bed.borderWidth = 3;
    grv::map::Polygon idea = bed;
    idea.points = {at(520, 120), at(640, 120), at(640, 220), at(520, 220)};
    idea.fillColor = QColor(0xEA, 0xFF, 0x01, 0x42);
    idea.borderColor = QColor(0xFF, 0xFF, 0x00);
    idea.pattern = grv::map::StrokePattern::dashed({20, 20}, true);
    grv::map::Polyline hedge;
    hedge.points = {at(120, 380), at(300, 400), at(520, 360), at(700, 400)};
    hedge.width = 3;
    hedge.widthUnit = grv::map::LengthUnit::metres;
    hedge.color = QColor(0x48, 0x82, 0x2C, 0xD7);
    hedge.borderColor = QColor(0x24, 0x58, 0x18);
    hedge.borderWidth = 2.5;
    grv::map::Polyline path;
    path.points = {at(100, 100), at(200, 250), at(380, 420)};
    path.width = 4;
    path.color = QColor(0x4C, 0xAF, 0x50, 0xB3);
    path.pattern = grv::map::StrokePattern::dotted(1.7);
    std::vector<grv::map::CircleMarker> crowns;
    for (int i = 0; i < 6; ++i) {
      grv::map::CircleMarker c;
      c.center = at(300 + i * 60, 200 + (i % 2) * 40);
      c.radius = 2.0 + i;
      c.color = QColor(0x51, 0x57, 0xA3, 0x51);
      c.borderColor = QColor(0x3D, 0xE4, 0x00);
      c.borderWidth = 2;
      crowns.push_back(c);
    }
    auto pin = [&](QPointF p, grv::map::Marker::Orientation o, QColor colour) {
      grv::map::Marker m;
      m.point = at(p.x(), p.y());
      m.size = QSizeF(28, 36);
      m.alignment = Qt::AlignTop | Qt::AlignHCenter;
      m.orientation = o;
      m.paint = [colour](QPainter& painter, const QRectF& box, const grv::map::MarkerPaintState&) {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(colour);
        painter.setPen(QPen(Qt::white, 2));
        painter.drawEllipse(QRectF(box.left() + 2, box.top() + 2, box.width() - 4, box.width() - 4));
        painter.drawLine(QPointF(box.center().x(), box.top() + box.width() - 2), QPointF(box.center().x(), box.bottom()));
      };
      return m;
    };
    grv::map::Marker label;
    label.point = at(360, 210);
    label.size = QSizeF(120, 26);
    label.orientation = grv::map::Marker::Orientation::turnsWithMap;
    label.paint = [](QPainter& p, const QRectF& box, const grv::map::MarkerPaintState&) {
      p.fillRect(box, QColor(255, 255, 255, 220));
      p.setPen(Qt::black);
      p.drawText(box, Qt::AlignCenter, "Bed (turns)");
    };
    grv::map::AttributionStrip credits{{"© Test tiles", "© Grovanthel contributors"}};
    rig.view->setLayers({makeLayer("base", tiles), makeLayer("beds", std::vector{bed, idea}),
                         makeLayer("hedge", std::vector{hedge, path}), makeLayer("crowns", crowns),
                         makeLayer("pins", std::vector{pin({560, 300}, grv::map::Marker::Orientation::level, Qt::red),
                                                       pin({620, 320}, grv::map::Marker::Orientation::turnsWithMap,
                                                           QColor(0x21, 0x96, 0xF3)),
                                                       label}),
                         makeLayer("scale", grv::map::ScaleBar{}), makeLayer("credits", credits)});
    ASSERT_TRUE(rig.settle());
    const QImage image = rig.render();
    grv::maptest::saveTestPicture(image, rotation == 0.0 ? "frame_plain" : "frame_rotated_30_wash");
    // The credits sit on a light strip in the bottom right corner, the scale bar in the bottom left.
    for (QPoint corner : {QPoint(796, 495), QPoint(90, 474)}) {
      const QRgb p = image.pixel(corner);
      EXPECT_GT(std::min({qRed(p), qGreen(p), qBlue(p)}), 180) << corner.x();
    }
    EXPECT_GT(rig.view->tileStats().decoded, 0u);
  }
}

}  // namespace
