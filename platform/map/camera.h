#pragma once
// MapCamera: what the map view shows. Centre, fractional Web Mercator zoom (256-pixel tiles),
// rotation in degrees (clockwise on screen: with rotation 90 north points to the right) and the
// viewport in logical pixels. Screen points are relative to the viewport's top left corner and
// include the rotation about the viewport's centre.
//
// CameraFit: the request to show a box (four-edge padding, zoom limits, integer-zoom flag); the
// box is fitted as it appears at the camera's rotation.
//
// CameraConstraint: a hook that the view runs on every camera change; it returns the camera to
// show instead. Constraints compare by value (equals()), so handing an equal one to the view
// again changes nothing.
#include <optional>

#include <QPointF>
#include <QSizeF>
#include <QTransform>

#include "platform/map/geo.h"

namespace grv::map {

struct MapCamera {
  LatLng center;
  double zoom = 0.0;
  double rotation = 0.0;  // degrees, clockwise on screen
  QSizeF viewport;

  bool operator==(const MapCamera&) const = default;

  // Centre projectable, zoom and rotation finite.
  bool isProjectable() const;

  // The world's size in pixels at this zoom.
  double scale() const { return worldSize(zoom); }
  // The centre's world pixel (at this zoom).
  QPointF centerWorld() const;
  // World pixels (at this zoom) to screen points and back, with the rotation.
  QTransform worldToScreen() const;
  QPointF worldToScreen(const QPointF& world) const;
  QPointF screenToWorld(const QPointF& screen) const;
  // Points of the unit square (projectToUnit) to screen points.
  QTransform unitToScreen() const;

  // The world repeats sideways: a point is placed on the copy of the world nearest the centre,
  // and a screen point beyond the 180th meridian gives its wrapped longitude.
  QPointF latLngToScreenPoint(const LatLng& p) const;
  LatLng screenPointToLatLng(const QPointF& screen) const;

  // Ground metres per logical pixel at the centre.
  double metresPerPixel() const;
  // The smallest box holding the four corners of the viewport.
  LatLngBounds visibleBounds() const;

  // The camera at `zoom` and `rotation` that shows `point` at `screen`.
  MapCamera withPointAt(const LatLng& point, const QPointF& screen, double zoom, double rotation) const;
};

struct CameraFit {
  LatLngBounds bounds;
  EdgeInsets padding;
  double minZoom = 0.0;
  std::optional<double> maxZoom;  // none: no limit of its own
  bool forceIntegerZoom = false;  // round the zoom down to a whole number
  bool operator==(const CameraFit&) const = default;
};

// The camera (keeping the rotation and viewport of `camera`) that shows the fit's box inside the
// padding, as large as the zoom limits allow. A box without extent gets the largest zoom the fit
// allows (or `fallbackMaxZoom` when it has no maximum). Nullopt when the box or the padding is
// unusable (not projectable, not finite, no room left inside the padding).
std::optional<MapCamera> fitCamera(const MapCamera& camera, const CameraFit& fit, double fallbackMaxZoom);

class CameraConstraint {
 public:
  virtual ~CameraConstraint() = default;
  // The camera to show instead of `camera` (the camera itself when it is allowed).
  virtual MapCamera constrain(const MapCamera& camera) const = 0;
  virtual bool equals(const CameraConstraint& other) const = 0;
};

}  // namespace grv::map
