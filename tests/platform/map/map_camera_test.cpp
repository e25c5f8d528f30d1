#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "map_test_support.h"
#include "platform/map/camera.h"
#include "platform/map/map_controller.h"
#include "platform/map/map_options.h"

namespace {

using grv::map::CameraFit;
using grv::map::EdgeInsets;
using grv::map::LatLng;
using grv::map::LatLngBounds;
using grv::map::MapCamera;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

MapCamera cameraAt(LatLng centre, double zoom, double rotation, QSizeF viewport = {800, 600}) {
  return MapCamera{centre, zoom, rotation, viewport};
}

TEST(MapCamera, ProjectionsRoundTripAtEveryLatitudeZoomAndRotation) {
  const double latitudes[] = {-85.0, -60.0, -12.5, 0.0, 33.3, 60.0, 85.0};
  const double longitudes[] = {-179.0, -0.5, 13.4, 179.0};
  const double zooms[] = {0.0, 1.0, 5.5, 12.0, 18.0, 20.3, 24.0};
  const double rotations[] = {0.0, 30.0, -90.0, 180.0};
  for (double lat : latitudes) {
    for (double lng : longitudes) {
      for (double zoom : zooms) {
        for (double rotation : rotations) {
          // The camera near the point, so that it is on screen at every zoom.
          const LatLng point{lat, lng};
          const MapCamera camera = cameraAt({lat - 1e-6, lng + 1e-6}, zoom, rotation);
          const QPointF screen = camera.latLngToScreenPoint(point);
          const LatLng back = camera.screenPointToLatLng(screen);
          EXPECT_NEAR(back.latitude, lat, 1e-9) << lat << "," << lng << " z" << zoom << " r" << rotation;
          EXPECT_NEAR(back.longitude, lng, 1e-9) << lat << "," << lng << " z" << zoom << " r" << rotation;
          // And a screen point back to itself, where it lies on the world.
          const QPointF screenPoint(123.25, 456.5);
          // (Where it lies on the world, and on the copy of the world nearest the centre.)
          const QPointF unit = camera.screenToWorld(screenPoint) / camera.scale();
          const double fromCentre = unit.x() - grv::map::projectToUnit(camera.center).x();
          if (unit.y() <= 0.0 || unit.y() >= 1.0 || std::abs(fromCentre) >= 0.5) continue;
          const QPointF again = camera.latLngToScreenPoint(camera.screenPointToLatLng(screenPoint));
          EXPECT_NEAR(again.x(), 123.25, 1e-4);
          EXPECT_NEAR(again.y(), 456.5, 1e-4);
        }
      }
    }
  }
}

TEST(MapCamera, RotationTurnsTheMapClockwiseAboutTheViewportCentre) {
  struct Case {
    double rotation;
    QPointF northOffset;  // where a point 100 px north of the centre appears, relative to the centre
  };
  const Case cases[] = {{0, {0, -100}}, {90, {100, 0}}, {-90, {-100, 0}}, {180, {0, 100}}, {30, {50, -86.6025}}};
  const MapCamera upright = cameraAt({50, 10}, 17, 0);
  const LatLng north = upright.screenPointToLatLng(QPointF(400, 200));
  for (const auto& c : cases) {
    const MapCamera camera = cameraAt({50, 10}, 17, c.rotation);
    const QPointF at = camera.latLngToScreenPoint(north) - QPointF(400, 300);
    EXPECT_NEAR(at.x(), c.northOffset.x(), 1e-3) << c.rotation;
    EXPECT_NEAR(at.y(), c.northOffset.y(), 1e-3) << c.rotation;
  }
  // Metres per pixel follow the latitude and halve with every zoom level.
  EXPECT_NEAR(cameraAt({0, 0}, 0, 0).metresPerPixel(), 156543.03392, 1e-4);
  EXPECT_NEAR(cameraAt({60, 0}, 1, 0).metresPerPixel(), 156543.03392 * 0.5 / 2, 1e-4);
}

// The four corners of a box as the camera shows them.
std::vector<QPointF> cornersOnScreen(const MapCamera& camera, const LatLngBounds& b) {
  return {camera.latLngToScreenPoint({b.north, b.west}), camera.latLngToScreenPoint({b.north, b.east}),
          camera.latLngToScreenPoint({b.south, b.east}), camera.latLngToScreenPoint({b.south, b.west})};
}

TEST(MapCamera, AFitShowsTheWholeBoxInsideThePaddingAsLargeAsTheLimitsAllow) {
  const LatLngBounds garden{50.000, 10.000, 50.002, 10.004};
  struct Case {
    const char* name;
    double rotation;
    CameraFit fit;
    std::optional<double> zoom;  // expected when a limit decides
  };
  const Case cases[] = {
      {"even padding", 0, {garden, EdgeInsets::all(32), 0, std::nullopt, false}, std::nullopt},
      {"uneven padding", 0, {garden, {200, 10, 20, 90}, 0, std::nullopt, false}, std::nullopt},
      {"rotated 30", 30, {garden, EdgeInsets::all(20), 0, std::nullopt, false}, std::nullopt},
      {"rotated -90", -90, {garden, EdgeInsets::all(20), 0, std::nullopt, false}, std::nullopt},
      {"maximum zoom", 0, {garden, EdgeInsets::all(20), 0, 15.0, false}, 15.0},
      {"minimum zoom", 0, {{-40, -100, 60, 120}, EdgeInsets::all(20), 4.0, std::nullopt, false}, 4.0},
      {"whole zoom", 0, {garden, EdgeInsets::all(20), 0, std::nullopt, true}, std::nullopt},
  };
  for (const auto& c : cases) {
    const MapCamera start = cameraAt({0, 0}, 3, c.rotation);
    const auto fitted = grv::map::fitCamera(start, c.fit, 24);
    ASSERT_TRUE(fitted) << c.name;
    EXPECT_EQ(fitted->rotation, c.rotation) << c.name;
    if (c.zoom) {
      EXPECT_NEAR(fitted->zoom, *c.zoom, 1e-12) << c.name;
      continue;
    }
    if (c.fit.forceIntegerZoom) {
      EXPECT_EQ(fitted->zoom, std::floor(fitted->zoom)) << c.name;
    }
    const auto& p = c.fit.padding;
    double minX = 1e9, maxX = -1e9, minY = 1e9, maxY = -1e9;
    for (const QPointF& q : cornersOnScreen(*fitted, c.fit.bounds)) {
      minX = std::min(minX, q.x());
      maxX = std::max(maxX, q.x());
      minY = std::min(minY, q.y());
      maxY = std::max(maxY, q.y());
    }
    EXPECT_GE(minX, p.left - 1e-6) << c.name;
    EXPECT_LE(maxX, 800 - p.right + 1e-6) << c.name;
    EXPECT_GE(minY, p.top - 1e-6) << c.name;
    EXPECT_LE(maxY, 600 - p.bottom + 1e-6) << c.name;
    // Tight along one axis (unless the zoom was rounded down), centred in the padded area.
    const bool tight = std::abs((maxX - minX) - (800 - p.left - p.right)) < 1e-3 ||
                       std::abs((maxY - minY) - (600 - p.top - p.bottom)) < 1e-3;
    EXPECT_EQ(tight, !c.fit.forceIntegerZoom) << c.name;
    EXPECT_NEAR((minX + maxX) / 2, p.left + (800 - p.left - p.right) / 2, 1e-3) << c.name;
    EXPECT_NEAR((minY + maxY) / 2, p.top + (600 - p.top - p.bottom) / 2, 1e-3) << c.name;
  }
  // A single point gets the largest zoom allowed.
  EXPECT_EQ(grv::map::fitCamera(cameraAt({0, 0}, 3, 0), {{50, 10, 50, 10}, {}, 0, std::nullopt, false}, 22)->zoom, 22);
}

TEST(MapCamera, UnusableFitsGiveNoCamera) {
  const MapCamera start = cameraAt({0, 0}, 3, 0);
  const CameraFit cases[] = {
      {{kNaN, 10, 50, 11}, {}, 0, std::nullopt, false},
      {{50, 10, 50, kInf}, {}, 0, std::nullopt, false},
      {{50, 10, 95, 11}, {}, 0, std::nullopt, false},
      {{50, 10, 51, 11}, {kNaN, 0, 0, 0}, 0, std::nullopt, false},
      {{50, 10, 51, 11}, {500, 0, 400, 0}, 0, std::nullopt, false},  // no room inside the padding
      {{50, 10, 51, 11}, {}, kNaN, std::nullopt, false},
  };
  for (const auto& fit : cases) EXPECT_FALSE(grv::map::fitCamera(start, fit, 24));
}

// ---- the controller ----

struct CameraRig {
  grv::map::MapController controller;
  std::vector<std::pair<MapCamera, grv::map::MapController::Origin>> changes;
  CameraRig() {
    controller.setListener([this](const MapCamera&, const MapCamera& after, grv::map::MapController::Origin o) {
      changes.emplace_back(after, o);
    });
  }
  void layOut(QSizeF size = {800, 600}) {
    grv::map::MapOptions options;
    options.initialCenter = {50, 10};
    options.initialZoom = 16;
    controller.layout(size, options);
  }
};

TEST(MapController, HasNoCameraBeforeTheFirstLayoutAndRefusesEveryMoveUntilThen) {
  CameraRig rig;
  EXPECT_FALSE(rig.controller.camera());
  EXPECT_FALSE(rig.controller.move({50, 10}, 12));
  EXPECT_FALSE(rig.controller.rotate(20));
  EXPECT_FALSE(rig.controller.moveAndRotate({50, 10}, 12, 20));
  EXPECT_FALSE(rig.controller.fitCamera({{50, 10, 51, 11}, {}, 0, std::nullopt, false}));
  EXPECT_FALSE(rig.controller.latLngToScreenPoint({50, 10}));
  EXPECT_FALSE(rig.controller.screenPointToLatLng({1, 1}));
  rig.layOut(QSizeF(0, 0));  // an empty size is no layout
  EXPECT_FALSE(rig.controller.camera());
  rig.layOut();
  ASSERT_TRUE(rig.controller.camera());
  EXPECT_EQ(rig.controller.camera()->center, (LatLng{50, 10}));
  EXPECT_TRUE(rig.changes.empty());
}

TEST(MapController, MovesAnswerWhetherTheCameraChangedAndRefuseInputThatIsNotFinite) {
  CameraRig rig;
  rig.layOut();
  const MapCamera start = *rig.controller.camera();
  struct Refused {
    const char* name;
    std::function<bool(grv::map::MapController&)> call;
  };
  const Refused refused[] = {
      {"NaN latitude", [](auto& c) { return c.move({kNaN, 10}, 12); }},
      {"latitude beyond 90", [](auto& c) { return c.move({90.5, 10}, 12); }},
      {"infinite longitude", [](auto& c) { return c.move({50, kInf}, 12); }},
      {"infinite zoom", [](auto& c) { return c.move({50, 10}, kInf); }},
      {"NaN rotation", [](auto& c) { return c.rotate(kNaN); }},
      {"NaN rotation with a move", [](auto& c) { return c.moveAndRotate({51, 11}, 12, kNaN); }},
      {"NaN box", [](auto& c) { return c.fitCamera({{kNaN, 10, 51, 11}, {}, 0, std::nullopt, false}); }},
      {"the same place", [](auto& c) { return c.move({50, 10}, 16); }},
  };
  for (const auto& r : refused) {
    EXPECT_FALSE(r.call(rig.controller)) << r.name;
    EXPECT_EQ(*rig.controller.camera(), start) << r.name;
  }
  EXPECT_TRUE(rig.changes.empty());

  EXPECT_TRUE(rig.controller.move({51, 11}, 30));  // the zoom is kept within the limits
  EXPECT_EQ(rig.controller.camera()->zoom, 24);
  EXPECT_TRUE(rig.controller.rotate(390));
  EXPECT_EQ(rig.controller.camera()->rotation, 30);
  EXPECT_TRUE(rig.controller.moveAndRotate({51, 11}, 18, -90));
  EXPECT_TRUE(rig.controller.fitCamera({{50, 10, 50.01, 10.01}, EdgeInsets::all(10), 0, std::nullopt, false}));
  ASSERT_EQ(rig.changes.size(), 4u);
  for (const auto& [camera, origin] : rig.changes) EXPECT_EQ(origin, grv::map::MapController::Origin::controller);
  EXPECT_FALSE(rig.controller.latLngToScreenPoint({kNaN, 0}));
  EXPECT_FALSE(rig.controller.screenPointToLatLng({kInf, 0}));
}

// Keeps the centre inside a box and the zoom at 14 or more.
class BoxConstraint final : public grv::map::CameraConstraint {
 public:
  explicit BoxConstraint(LatLngBounds box) : box_(box) {}
  MapCamera constrain(const MapCamera& camera) const override {
    MapCamera out = camera;
    out.center.latitude = std::clamp(camera.center.latitude, box_.south, box_.north);
    out.center.longitude = std::clamp(camera.center.longitude, box_.west, box_.east);
    out.zoom = std::max(camera.zoom, 14.0);
    return out;
  }
  bool equals(const CameraConstraint& other) const override {
    const auto* o = dynamic_cast<const BoxConstraint*>(&other);
    return o && o->box_ == box_;
  }

 private:
  LatLngBounds box_;
};

TEST(MapController, TheConstraintRunsOnEveryChangeAndAnEqualOneChangesNothing) {
  CameraRig rig;
  rig.layOut();
  const LatLngBounds box{49.9, 9.9, 50.1, 10.1};
  rig.controller.setLimits(0, 24, std::make_shared<BoxConstraint>(box));
  ASSERT_TRUE(rig.changes.empty());  // the camera already fits
  EXPECT_TRUE(rig.controller.move({52, 12}, 10));
  EXPECT_EQ(rig.controller.camera()->center, (LatLng{50.1, 10.1}));
  EXPECT_EQ(rig.controller.camera()->zoom, 14);
  EXPECT_FALSE(rig.controller.move({53, 13}, 9));  // constrained to where it already is

  rig.controller.setLimits(0, 24, std::make_shared<BoxConstraint>(box));  // equal: nothing happens
  EXPECT_EQ(rig.changes.size(), 1u);
  rig.controller.setLimits(0, 24, std::make_shared<BoxConstraint>(LatLngBounds{49.9, 9.9, 50.05, 10.05}));
  ASSERT_EQ(rig.changes.size(), 2u);
  EXPECT_EQ(rig.changes.back().second, grv::map::MapController::Origin::constraint);
  EXPECT_EQ(rig.controller.camera()->center, (LatLng{50.05, 10.05}));
  rig.controller.setLimits(15, 16, nullptr);  // new zoom limits apply at once
  EXPECT_EQ(rig.controller.camera()->zoom, 15);
}

TEST(MapView, OptionsApplyOnEveryCallButTheInitialCameraOnlyAtTheFirstLayout) {
  grv::map::MapOptions options;
  options.initialCenter = {48.1, 11.5};
  options.initialZoom = 12;
  int ready = 0;
  std::vector<bool> positionGestures;
  options.onMapReady = [&] { ++ready; };
  options.onPositionChanged = [&](const MapCamera&, bool gesture) { positionGestures.push_back(gesture); };
  grv::maptest::ViewRig rig(QSize(400, 300), options);
  EXPECT_EQ(ready, 1);
  EXPECT_EQ(rig.camera().center, (LatLng{48.1, 11.5}));
  EXPECT_EQ(rig.camera().viewport, QSizeF(400, 300));

  options.initialCenter = {10, 10};  // too late to matter
  options.minZoom = 13;
  rig.view->setOptions(options);
  EXPECT_EQ(rig.camera().center, (LatLng{48.1, 11.5}));
  EXPECT_EQ(rig.camera().zoom, 13);
  ASSERT_FALSE(positionGestures.empty());
  EXPECT_FALSE(positionGestures.back());
  EXPECT_EQ(rig.events.back().kind, grv::map::MapEventKind::move);
  EXPECT_EQ(rig.events.back().source, grv::map::MapEventSource::constraint);

  rig.view->resize(500, 300);
  EXPECT_EQ(rig.events.back().kind, grv::map::MapEventKind::sizeChange);
  EXPECT_EQ(rig.camera().viewport, QSizeF(500, 300));
  EXPECT_EQ(ready, 1);

  // A first fit wins over the initial centre.
  grv::map::MapOptions fitted;
  fitted.initialFit = CameraFit{{47, 9, 49, 13}, EdgeInsets::all(32), 0, std::nullopt, false};
  grv::maptest::ViewRig fit(QSize(400, 300), fitted);
  EXPECT_NEAR(fit.camera().center.longitude, 11, 1e-9);
  EXPECT_LT(fit.camera().zoom, 8);
}

}  // namespace
