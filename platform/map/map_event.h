#pragma once
// What happens on a map view, as its events() stream tells it. Every event carries the camera
// after it and whether a user gesture caused it (a camera moved through the MapController, a
// size change or a constraint has no gesture).
#include <optional>
#include <string_view>

#include <QPointF>

#include "platform/map/camera.h"

namespace grv::map {

enum class MapEventKind {
  moveStart,
  move,
  moveEnd,
  rotateStart,
  rotate,
  rotateEnd,
  flingStart,
  flingEnd,
  doubleTapZoom,
  doubleTapZoomEnd,
  wheelZoom,
  tap,
  longPress,
  sizeChange,
};

// What caused the event.
enum class MapEventSource {
  mapController,
  drag,
  fling,
  wheel,
  doubleTap,
  doubleTapDrag,
  pinch,       // two fingers on a touch screen
  touchpad,    // the touchpad's pinch and rotate gestures
  cursorRotation,
  keyboard,
  tap,
  longPress,
  layout,      // the view's size changed
  constraint,  // new zoom limits or a new camera constraint moved the camera
};

struct MapEvent {
  MapEventKind kind = MapEventKind::move;
  MapEventSource source = MapEventSource::mapController;
  MapCamera camera;
  bool hasGesture = false;
  std::optional<LatLng> point;     // tap and long press: the geographic point
  std::optional<QPointF> screen;   // tap and long press: the point in the view
};

// "moveStart", "move", ...
std::string_view toText(MapEventKind kind);

}  // namespace grv::map
