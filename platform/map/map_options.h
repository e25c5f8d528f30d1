#pragma once
// MapOptions: how a MapView behaves. The view applies them again on every setOptions() call;
// the initial centre, zoom, rotation and fit count only at the view's first layout.
#include <functional>
#include <memory>
#include <optional>

#include <QColor>
#include <QPointF>
#include <Qt>

#include "platform/map/camera.h"

namespace grv::map {

// The gestures a view answers, as a bit set.
namespace interaction {
inline constexpr unsigned drag = 1u << 0;
inline constexpr unsigned flingAnimation = 1u << 1;
inline constexpr unsigned pinchMove = 1u << 2;
inline constexpr unsigned pinchZoom = 1u << 3;
inline constexpr unsigned doubleTapZoom = 1u << 4;
inline constexpr unsigned doubleTapDragZoom = 1u << 5;
inline constexpr unsigned scrollWheelZoom = 1u << 6;
inline constexpr unsigned rotate = 1u << 7;      // two-finger and touchpad rotation, cursor rotation
inline constexpr unsigned keyboard = 1u << 8;    // arrow keys pan
inline constexpr unsigned all = (1u << 9) - 1;
inline constexpr unsigned none = 0;
}  // namespace interaction

// Rotating with the cursor: while one of the trigger modifiers is held, dragging turns the map.
struct CursorRotation {
  enum class Behaviour {
    offset,  // the rotation changes by the angle the cursor turns about the viewport's centre
    follow,  // north points from the viewport's centre towards the cursor
  };
  Qt::KeyboardModifiers triggers = Qt::ControlModifier;
  Behaviour behaviour = Behaviour::offset;
  bool setNorthOnClick = true;  // a click with a trigger held (no drag) turns the map north
  bool operator==(const CursorRotation&) const = default;
};

struct MapOptions {
  double minZoom = 0.0;
  double maxZoom = 24.0;
  // Run on every camera change; compared with the current one by equals().
  std::shared_ptr<const CameraConstraint> constraint;
  unsigned interactions = interaction::all;
  CursorRotation cursorRotation;
  double keyboardPanStep = 64.0;  // logical pixels per arrow key press

  // Used at the first layout only: the fit when given, else centre, zoom and rotation.
  LatLng initialCenter{50.0, 10.0};
  double initialZoom = 13.0;
  double initialRotation = 0.0;
  std::optional<CameraFit> initialFit;

  QColor background = QColor(0xE8, 0xE6, 0xE1);

  // The view has laid out for the first time: it has a camera now.
  std::function<void()> onMapReady;
  // Every camera change, with whether a user gesture caused it.
  std::function<void(const MapCamera& camera, bool hasGesture)> onPositionChanged;
  // A tap that no marker claimed: the point in the view and on the map.
  std::function<void(const QPointF& screen, const LatLng& point)> onTap;
};

}  // namespace grv::map
