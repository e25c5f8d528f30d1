#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPointingDevice>
#include <QTouchEvent>
#include <QWheelEvent>

#include "map_test_support.h"
#include "platform/map/layers.h"

using namespace std::chrono_literals;

namespace {

using grv::map::LatLng;
using grv::map::MapEventKind;
using K = grv::map::MapEventKind;
using grv::maptest::ViewRig;

grv::map::MapOptions gestureOptions(unsigned interactions = grv::map::interaction::all) {
  grv::map::MapOptions o;
  o.initialCenter = {50.0, 10.0};
  o.initialZoom = 17;
  o.interactions = interactions;
  return o;
}

// ---- synthesised input ----

void sendMouse(QWidget* w, QEvent::Type type, QPointF pos, Qt::KeyboardModifiers mods = {}) {
  const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
  const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
  QMouseEvent event(type, pos, w->mapToGlobal(pos), button, buttons, mods);
  QCoreApplication::sendEvent(w, &event);
}

// Press, move through the points (time passing between them), release at the last.
void mouseDrag(ViewRig& rig, std::vector<QPointF> path, Qt::KeyboardModifiers mods = {},
               grv::Duration step = std::chrono::milliseconds(20)) {
  sendMouse(rig.view.get(), QEvent::MouseButtonPress, path.front(), mods);
  for (std::size_t i = 1; i < path.size(); ++i) {
    rig.time.advance(step);
    sendMouse(rig.view.get(), QEvent::MouseMove, path[i], mods);
  }
  sendMouse(rig.view.get(), QEvent::MouseButtonRelease, path.back(), mods);
}

void mouseClick(ViewRig& rig, QPointF at, Qt::KeyboardModifiers mods = {}) { mouseDrag(rig, {at}, mods); }

const QPointingDevice* testTouchScreen() {
  static QPointingDevice device("test touch screen", 4242, QInputDevice::DeviceType::TouchScreen,
                                QPointingDevice::PointerType::Finger, QInputDevice::Capability::Position, 10, 0);
  return &device;
}

void sendTouch(QWidget* w, QEvent::Type type, std::vector<std::pair<QPointF, QEventPoint::State>> points) {
  QList<QEventPoint> list;
  int id = 1;
  for (const auto& [pos, state] : points) list.append(QEventPoint(id++, state, pos, w->mapToGlobal(pos)));
  QTouchEvent event(type, testTouchScreen(), Qt::NoModifier, list);
  QCoreApplication::sendEvent(w, &event);
}

// Two fingers from (a0, b0) to (a1, b1) in `steps` updates.
void twoFingers(ViewRig& rig, QPointF a0, QPointF b0, QPointF a1, QPointF b1, int steps = 4) {
  using S = QEventPoint::State;
  sendTouch(rig.view.get(), QEvent::TouchBegin, {{a0, S::Pressed}, {b0, S::Pressed}});
  for (int i = 1; i <= steps; ++i) {
    const double t = double(i) / steps;
    sendTouch(rig.view.get(), QEvent::TouchUpdate, {{a0 + (a1 - a0) * t, S::Updated}, {b0 + (b1 - b0) * t, S::Updated}});
  }
  sendTouch(rig.view.get(), QEvent::TouchEnd, {{a1, S::Released}, {b1, S::Released}});
}

void sendNative(QWidget* w, Qt::NativeGestureType type, double value, QPointF at = {200, 150}) {
  QNativeGestureEvent event(type, QPointingDevice::primaryPointingDevice(), 2, at, at, w->mapToGlobal(at), value,
                            QPointF());
  QCoreApplication::sendEvent(w, &event);
}

void sendKey(QWidget* w, int key) {
  QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
  QCoreApplication::sendEvent(w, &event);
}

void sendWheel(QWidget* w, QPointF at, int delta) {
  QWheelEvent event(at, w->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
  QCoreApplication::sendEvent(w, &event);
}

// ---- the event table ----

struct GestureCase {
  const char* name;
  unsigned interactions;
  std::function<void(ViewRig&)> act;
  std::vector<MapEventKind> expected;  // repeats in a row folded
  std::function<void(const grv::map::MapCamera& before, const grv::map::MapCamera& after)> check;
};

void movedCentre(const grv::map::MapCamera& a, const grv::map::MapCamera& b) { EXPECT_NE(a.center, b.center); }
void unchanged(const grv::map::MapCamera& a, const grv::map::MapCamera& b) { EXPECT_EQ(a, b); }

TEST(MapViewGestures, InputGivesTheEventsOfTheTableWithinTheFlags) {
  using namespace grv::map::interaction;
  const unsigned allFlags = all;
  const GestureCase cases[] = {
      {"drag", allFlags, [](ViewRig& r) { mouseDrag(r, {{100, 100}, {110, 100}, {140, 110}}, {}, 200ms); },
       {K::moveStart, K::move, K::moveEnd}, movedCentre},
      {"drag with dragging off", allFlags & ~drag,
       [](ViewRig& r) { mouseDrag(r, {{100, 100}, {140, 100}}, {}, 200ms); }, {}, unchanged},
      {"moved 7 px is a tap", allFlags,
       [](ViewRig& r) {
         mouseDrag(r, {{100, 100}, {107, 100}});
         r.time.advance(300ms);
       },
       {K::tap}, unchanged},
      {"moved 9 px is a drag", allFlags,
       [](ViewRig& r) {
         mouseDrag(r, {{100, 100}, {109, 100}}, {}, 200ms);
         r.time.advance(300ms);
       },
       {K::moveStart, K::move, K::moveEnd}, movedCentre},
      {"wheel zooms about the cursor", allFlags, [](ViewRig& r) { sendWheel(r.view.get(), {50, 60}, 120); },
       {K::wheelZoom},
       [](const auto& a, const auto& b) {
         EXPECT_NEAR(b.zoom, a.zoom + 0.5, 1e-9);
         const auto before = a.screenPointToLatLng(QPointF(50, 60));
         const auto after = b.screenPointToLatLng(QPointF(50, 60));
         EXPECT_NEAR(before.latitude, after.latitude, 1e-9);
         EXPECT_NEAR(before.longitude, after.longitude, 1e-9);
       }},
      {"wheel with wheel zoom off", allFlags & ~scrollWheelZoom,
       [](ViewRig& r) { sendWheel(r.view.get(), {50, 60}, 120); }, {}, unchanged},
      {"control and drag turns the map", allFlags,
       [](ViewRig& r) { mouseDrag(r, {{300, 150}, {300, 160}, {300, 250}}, Qt::ControlModifier); },
       {K::rotateStart, K::rotate, K::rotateEnd},
       [](const auto& a, const auto& b) {
         EXPECT_NEAR(b.rotation, 45.0, 1e-6);  // the cursor turned from east of the centre to south-east
         EXPECT_EQ(a.center, b.center);
       }},
      {"control and drag with rotation off pans", allFlags & ~rotate,
       [](ViewRig& r) { mouseDrag(r, {{300, 150}, {300, 250}}, Qt::ControlModifier, 200ms); },
       {K::moveStart, K::move, K::moveEnd}, movedCentre},
      {"double click zooms in by one level", allFlags,
       [](ViewRig& r) {
         mouseClick(r, {120, 80});
         r.time.advance(100ms);
         mouseClick(r, {122, 81});
         r.time.advance(1s);
       },
       {K::doubleTapZoom, K::doubleTapZoomEnd},
       [](const auto& a, const auto& b) { EXPECT_NEAR(b.zoom, a.zoom + 1, 1e-9); }},
      {"double click without double-tap zoom is two taps", allFlags & ~doubleTapZoom & ~doubleTapDragZoom,
       [](ViewRig& r) {
         mouseClick(r, {120, 80});
         r.time.advance(100ms);
         mouseClick(r, {122, 81});
       },
       {K::tap}, unchanged},
      {"double click held and dragged down zooms", allFlags,
       [](ViewRig& r) {
         mouseClick(r, {120, 80});
         r.time.advance(100ms);
         mouseDrag(r, {{120, 80}, {120, 110}, {120, 140}});
         r.time.advance(1s);
       },
       {K::doubleTapZoom, K::doubleTapZoomEnd},
       [](const auto& a, const auto& b) { EXPECT_NEAR(b.zoom, a.zoom + 0.5, 1e-9); }},
      {"arrow keys pan", allFlags, [](ViewRig& r) { sendKey(r.view.get(), Qt::Key_Right); },
       {K::moveStart, K::move, K::moveEnd},
       [](const auto& a, const auto& b) { EXPECT_GT(b.center.longitude, a.center.longitude); }},
      {"arrow keys with the keyboard off", allFlags & ~keyboard,
       [](ViewRig& r) { sendKey(r.view.get(), Qt::Key_Right); }, {}, unchanged},
      {"pinch apart zooms in", allFlags,
       [](ViewRig& r) { twoFingers(r, {150, 150}, {250, 150}, {100, 150}, {300, 150}); },
       {K::moveStart, K::move, K::moveEnd},
       [](const auto& a, const auto& b) {
         EXPECT_NEAR(b.zoom, a.zoom + 1, 1e-9);
         EXPECT_EQ(b.rotation, 0);
       }},
      {"pinch with pinch zoom off", allFlags & ~pinchZoom & ~pinchMove & ~rotate,
       [](ViewRig& r) { twoFingers(r, {150, 150}, {250, 150}, {100, 150}, {300, 150}); }, {}, unchanged},
      {"two fingers turning rotate", allFlags,
       [](ViewRig& r) { twoFingers(r, {150, 150}, {250, 150}, {200, 100}, {200, 200}, 6); },
       {K::moveStart, K::rotateStart, K::move, K::rotate, K::move, K::rotate, K::move, K::rotate, K::move, K::rotate,
        K::move, K::rotate, K::moveEnd, K::rotateEnd},
       [](const auto&, const auto& b) {
         // Turned 90°, less the 11.3° of the first step, which only passed the rotation threshold.
         EXPECT_NEAR(b.rotation, 90.0 - std::atan2(1.0, 5.0) * 180.0 / std::numbers::pi, 1e-6);
       }},
      {"one finger tap", allFlags,
       [](ViewRig& r) {
         using S = QEventPoint::State;
         sendTouch(r.view.get(), QEvent::TouchBegin, {{{200, 100}, S::Pressed}});
         sendTouch(r.view.get(), QEvent::TouchEnd, {{{202, 101}, S::Released}});
         r.time.advance(300ms);
       },
       {K::tap}, unchanged},
      {"touchpad pinch", allFlags,
       [](ViewRig& r) {
         sendNative(r.view.get(), Qt::BeginNativeGesture, 0);
         sendNative(r.view.get(), Qt::ZoomNativeGesture, 0.5);
         sendNative(r.view.get(), Qt::ZoomNativeGesture, 1.0 / 3.0);
         sendNative(r.view.get(), Qt::EndNativeGesture, 0);
       },
       {K::moveStart, K::move, K::moveEnd},
       [](const auto& a, const auto& b) { EXPECT_NEAR(b.zoom, a.zoom + 1, 1e-9); }},
      {"touchpad rotation", allFlags,
       [](ViewRig& r) {
         sendNative(r.view.get(), Qt::BeginNativeGesture, 0);
         sendNative(r.view.get(), Qt::RotateNativeGesture, 20);
         sendNative(r.view.get(), Qt::EndNativeGesture, 0);
       },
       {K::rotateStart, K::rotate, K::rotateEnd},
       [](const auto&, const auto& b) { EXPECT_NEAR(b.rotation, -20, 1e-9); }},
      {"touchpad rotation with rotation off", allFlags & ~rotate,
       [](ViewRig& r) {
         sendNative(r.view.get(), Qt::BeginNativeGesture, 0);
         sendNative(r.view.get(), Qt::RotateNativeGesture, 20);
         sendNative(r.view.get(), Qt::EndNativeGesture, 0);
       },
       {}, unchanged},
      {"held 500 ms is a long press", allFlags,
       [](ViewRig& r) {
         sendMouse(r.view.get(), QEvent::MouseButtonPress, {150, 150});
         r.time.advance(500ms);
         sendMouse(r.view.get(), QEvent::MouseButtonRelease, {150, 150});
         r.time.advance(300ms);
       },
       {K::longPress}, unchanged},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ViewRig rig(QSize(400, 300), gestureOptions(c.interactions));
    int mapTaps = 0;
    auto options = rig.view->options();
    options.onTap = [&](const QPointF&, const LatLng&) { ++mapTaps; };
    rig.view->setOptions(options);
    rig.events.clear();
    const auto before = rig.camera();
    c.act(rig);
    EXPECT_EQ(grv::maptest::kindsText(rig.kinds()), grv::maptest::kindsText(c.expected));
    c.check(before, rig.camera());
    int tapEvents = 0;
    for (const auto& e : rig.events) {
      if (e.kind == K::tap) ++tapEvents;
      EXPECT_TRUE(e.hasGesture) << grv::map::toText(e.kind);
    }
    EXPECT_EQ(mapTaps, tapEvents);
  }
}

TEST(MapViewGestures, AReleasedDragFlingsOnTheSchedulersClock) {
  ViewRig rig(QSize(400, 300), gestureOptions());
  rig.events.clear();
  const auto start = rig.camera();
  mouseDrag(rig, {{100, 150}, {120, 150}, {140, 150}, {160, 150}}, {}, 10ms);  // 2000 px/s
  const auto released = rig.camera();
  EXPECT_EQ(grv::maptest::kindsText(rig.kinds()), "moveStart move moveEnd flingStart");
  rig.time.advance(100ms);
  const auto during = rig.camera();
  rig.time.advance(3s);
  EXPECT_EQ(grv::maptest::kindsText(rig.kinds()), "moveStart move moveEnd flingStart move flingEnd");
  // Westward drag: the map keeps going the same way, slowing down.
  const auto end = rig.camera();
  EXPECT_LT(released.center.longitude, start.center.longitude);
  EXPECT_LT(during.center.longitude, released.center.longitude);
  EXPECT_LT(end.center.longitude, during.center.longitude);
  const double flung = (released.screenPointToLatLng({200, 150}).longitude - end.center.longitude) /
                       (released.center.longitude - released.screenPointToLatLng({201, 150}).longitude);
  EXPECT_NEAR(-flung, 2000 * 0.3, 30);  // about speed × decay time in pixels

  // A slow drag does not fling, and a press stops a fling.
  rig.events.clear();
  mouseDrag(rig, {{100, 150}, {110, 150}, {120, 150}}, {}, 200ms);
  EXPECT_EQ(grv::maptest::kindsText(rig.kinds()), "moveStart move moveEnd");
  rig.events.clear();
  mouseDrag(rig, {{100, 150}, {120, 150}, {140, 150}}, {}, 10ms);
  sendMouse(rig.view.get(), QEvent::MouseButtonPress, {200, 200});
  EXPECT_EQ(grv::maptest::kindsText(rig.kinds()), "moveStart move moveEnd flingStart flingEnd");
}

// ---- markers ----

grv::map::Marker squareMarker(LatLng at, std::function<void(const LatLng&)> onTap, QSizeF size = {40, 40}) {
  grv::map::Marker m;
  m.point = at;
  m.size = size;
  m.onTap = std::move(onTap);
  return m;
}

TEST(MapViewGestures, TheTopmostClaimingMarkerWinsATapElseTheMap) {
  ViewRig rig(QSize(400, 300), gestureOptions());
  std::vector<std::string> taps;
  auto options = rig.view->options();
  options.onTap = [&](const QPointF&, const LatLng&) { taps.push_back("map"); };
  rig.view->setOptions(options);
  const auto camera = rig.camera();
  const LatLng a = camera.screenPointToLatLng({200, 150});
  const LatLng b = camera.screenPointToLatLng({220, 150});
  auto below = squareMarker(a, [&](const LatLng&) { taps.push_back("below"); });
  auto above = squareMarker(b, [&](const LatLng&) { taps.push_back("above"); });
  auto decoration = squareMarker(a, nullptr, {300, 300});  // on top, claims nothing
  rig.view->setLayers({makeLayer("below", std::vector{below}), makeLayer("above", std::vector{above}),
                       makeLayer("decoration", std::vector{decoration})});
  struct Case {
    QPointF at;
    const char* winner;
  };
  const Case cases[] = {{{210, 150}, "above"}, {{185, 150}, "below"}, {{235, 165}, "above"}, {{60, 60}, "map"}};
  for (const auto& c : cases) {
    taps.clear();
    rig.events.clear();
    mouseClick(rig, c.at);
    rig.time.advance(300ms);
    ASSERT_EQ(taps.size(), 1u) << c.winner;
    EXPECT_EQ(taps[0], c.winner);
    EXPECT_EQ(rig.kinds().size(), std::string(c.winner) == "map" ? 1u : 0u);
  }
  // The map's tap tells where it was.
  rig.events.clear();
  mouseClick(rig, {60, 60});
  rig.time.advance(300ms);
  ASSERT_EQ(rig.events.size(), 1u);
  EXPECT_EQ(*rig.events[0].screen, QPointF(60, 60));
  EXPECT_NEAR(rig.events[0].point->longitude, camera.screenPointToLatLng({60, 60}).longitude, 1e-12);
}

TEST(MapViewGestures, ADraggedMarkerEndsAtTheReleasePointAndTheMapStays) {
  ViewRig rig(QSize(400, 300), gestureOptions());
  const auto camera = rig.camera();
  std::optional<LatLng> droppedAt;
  std::vector<bool> paintedDragging;
  grv::map::Marker handle;
  handle.point = camera.screenPointToLatLng({200, 150});
  handle.size = {28, 28};
  handle.draggable = true;
  handle.onDragEnd = [&](const LatLng& p) { droppedAt = p; };
  handle.paint = [&](QPainter&, const QRectF&, const grv::map::MarkerPaintState& s) { paintedDragging.push_back(s.dragging); };
  rig.view->setLayers({makeLayer("handles", std::vector{handle})});
  rig.events.clear();
  sendMouse(rig.view.get(), QEvent::MouseButtonPress, {205, 152});
  sendMouse(rig.view.get(), QEvent::MouseMove, {255, 182});
  rig.render();
  sendMouse(rig.view.get(), QEvent::MouseButtonRelease, {255, 182});
  ASSERT_TRUE(droppedAt);
  const LatLng expected = camera.screenPointToLatLng({250, 180});
  EXPECT_NEAR(droppedAt->latitude, expected.latitude, 1e-12);
  EXPECT_NEAR(droppedAt->longitude, expected.longitude, 1e-12);
  EXPECT_EQ(rig.camera(), camera);
  EXPECT_TRUE(rig.events.empty());
  ASSERT_FALSE(paintedDragging.empty());
  EXPECT_TRUE(paintedDragging.back());
}

TEST(MapViewGestures, ALongPressGoesToTheMarkerThatClaimsItElseToTheMap) {
  ViewRig rig(QSize(400, 300), gestureOptions());
  const auto camera = rig.camera();
  int markerLongPresses = 0, markerTaps = 0;
  auto vertex = squareMarker(camera.screenPointToLatLng({200, 150}), [&](const LatLng&) { ++markerTaps; });
  vertex.onLongPress = [&](const LatLng&) { ++markerLongPresses; };
  rig.view->setLayers({makeLayer("vertices", std::vector{vertex})});
  rig.events.clear();
  sendMouse(rig.view.get(), QEvent::MouseButtonPress, {200, 150});
  rig.time.advance(499ms);
  EXPECT_EQ(markerLongPresses, 0);
  rig.time.advance(1ms);
  EXPECT_EQ(markerLongPresses, 1);
  sendMouse(rig.view.get(), QEvent::MouseButtonRelease, {200, 150});
  rig.time.advance(300ms);
  EXPECT_EQ(markerTaps, 0);
  EXPECT_TRUE(rig.events.empty());

  sendMouse(rig.view.get(), QEvent::MouseButtonPress, {50, 50});
  rig.time.advance(500ms);
  sendMouse(rig.view.get(), QEvent::MouseButtonRelease, {50, 50});
  ASSERT_EQ(grv::maptest::kindsText(rig.kinds()), "longPress");
  EXPECT_EQ(*rig.events[0].screen, QPointF(50, 50));
}

// Qt hands a wheel event that a widget leaves unaccepted on to its parent (the planner's pointer
// listener turns the map with Shift and the wheel that way).
TEST(MapViewGestures, WithWheelZoomOffTheViewLeavesTheWheelToItsParent) {
  ViewRig rig(QSize(400, 300), gestureOptions(grv::map::interaction::all & ~grv::map::interaction::scrollWheelZoom));
  const double zoom = rig.camera().zoom;
  auto wheelAccepted = [&] {
    QWheelEvent event(QPointF(100, 100), rig.view->mapToGlobal(QPointF(100, 100)), QPoint(), QPoint(0, 120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(rig.view.get(), &event);
    return event.isAccepted();
  };
  EXPECT_FALSE(wheelAccepted());
  EXPECT_EQ(rig.camera().zoom, zoom);
  rig.view->setOptions(gestureOptions());  // wheel zoom back on: the view keeps the wheel
  EXPECT_TRUE(wheelAccepted());
  EXPECT_EQ(rig.camera().zoom, zoom + 0.5);
}

TEST(MapViewGestures, ControlClickTurnsNorthOnlyWhenAsked) {
  for (bool setNorth : {true, false}) {
    auto options = gestureOptions();
    options.initialRotation = 30;
    options.cursorRotation.setNorthOnClick = setNorth;
    ViewRig rig(QSize(400, 300), options);
    rig.events.clear();
    mouseClick(rig, {100, 100}, Qt::ControlModifier);
    rig.time.advance(300ms);
    EXPECT_EQ(rig.camera().rotation, setNorth ? 0.0 : 30.0);
    EXPECT_EQ(grv::maptest::kindsText(rig.kinds()), setNorth ? "rotateStart rotate rotateEnd" : "tap");
  }
}

}  // namespace
