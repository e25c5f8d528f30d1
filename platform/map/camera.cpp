#include "platform/map/camera.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>

namespace grv::map {

namespace {

QPointF rotatedBy(const QPointF& v, double degrees) {
  const double a = degrees * std::numbers::pi / 180.0;
  const double c = std::cos(a);
  const double s = std::sin(a);
  return {v.x() * c - v.y() * s, v.x() * s + v.y() * c};
}

QPointF viewportCenter(const QSizeF& viewport) { return {viewport.width() / 2.0, viewport.height() / 2.0}; }

}  // namespace

bool MapCamera::isProjectable() const {
  return map::isProjectable(center) && std::isfinite(zoom) && std::isfinite(rotation);
}

QPointF MapCamera::centerWorld() const { return projectToUnit(center) * scale(); }

QTransform MapCamera::worldToScreen() const {
  const QPointF c = centerWorld();
  const QPointF v = viewportCenter(viewport);
  return QTransform::fromTranslate(-c.x(), -c.y()) * QTransform().rotate(rotation) *
         QTransform::fromTranslate(v.x(), v.y());
}

QPointF MapCamera::worldToScreen(const QPointF& world) const {
  return viewportCenter(viewport) + rotatedBy(world - centerWorld(), rotation);
}

QPointF MapCamera::screenToWorld(const QPointF& screen) const {
  return centerWorld() + rotatedBy(screen - viewportCenter(viewport), -rotation);
}

QTransform MapCamera::unitToScreen() const { return QTransform::fromScale(scale(), scale()) * worldToScreen(); }

QPointF MapCamera::latLngToScreenPoint(const LatLng& p) const {
  // The world repeats sideways: the copy of the point nearest the centre.
  QPointF unit = projectToUnit(p);
  unit.rx() -= std::round(unit.x() - projectToUnit(center).x());
  return worldToScreen(unit * scale());
}

LatLng MapCamera::screenPointToLatLng(const QPointF& screen) const {
  return unprojectFromUnit(screenToWorld(screen) / scale());
}

double MapCamera::metresPerPixel() const { return map::metresPerPixel(center.latitude, zoom); }

LatLngBounds MapCamera::visibleBounds() const {
  const std::array<QPointF, 4> corners = {QPointF(0, 0), QPointF(viewport.width(), 0),
                                          QPointF(viewport.width(), viewport.height()),
                                          QPointF(0, viewport.height())};
  std::array<LatLng, 4> points;
  for (std::size_t i = 0; i < corners.size(); ++i) points[i] = screenPointToLatLng(corners[i]);
  return *LatLngBounds::fromPoints(points);
}

MapCamera MapCamera::withPointAt(const LatLng& point, const QPointF& screen, double newZoom,
                                 double newRotation) const {
  MapCamera out = *this;
  out.zoom = newZoom;
  out.rotation = newRotation;
  const QPointF world = projectToUnit(point) * out.scale();
  const QPointF centre = world - rotatedBy(screen - viewportCenter(viewport), -newRotation);
  out.center = unprojectFromUnit(centre / out.scale());
  return out;
}

std::optional<MapCamera> fitCamera(const MapCamera& camera, const CameraFit& fit, double fallbackMaxZoom) {
  const EdgeInsets& pad = fit.padding;
  const bool paddingFinite = std::isfinite(pad.left) && std::isfinite(pad.top) && std::isfinite(pad.right) &&
                             std::isfinite(pad.bottom);
  if (!isProjectable(fit.bounds) || !paddingFinite || !std::isfinite(fit.minZoom) ||
      (fit.maxZoom && !std::isfinite(*fit.maxZoom)) || !std::isfinite(camera.rotation)) {
    return std::nullopt;
  }
  const double availableW = camera.viewport.width() - pad.left - pad.right;
  const double availableH = camera.viewport.height() - pad.top - pad.bottom;
  if (!(availableW > 0.0) || !(availableH > 0.0)) return std::nullopt;

  // The box's extent on screen at zoom 0 (unit square times 256), as it appears rotated.
  const QPointF nw = projectToUnit({fit.bounds.north, fit.bounds.west}) * kTileSize;
  const QPointF se = projectToUnit({fit.bounds.south, fit.bounds.east}) * kTileSize;
  const QPointF mid = (nw + se) / 2.0;
  double minX = 0, maxX = 0, minY = 0, maxY = 0;
  for (const QPointF& corner : {nw, QPointF(se.x(), nw.y()), se, QPointF(nw.x(), se.y())}) {
    const QPointF r = rotatedBy(corner - mid, camera.rotation);
    minX = std::min(minX, r.x());
    maxX = std::max(maxX, r.x());
    minY = std::min(minY, r.y());
    maxY = std::max(maxY, r.y());
  }
  const double w = maxX - minX;
  const double h = maxY - minY;
  const double kInf = std::numeric_limits<double>::infinity();
  const double scaleW = w > 0 ? availableW / w : kInf;
  const double scaleH = h > 0 ? availableH / h : kInf;
  double zoom = std::log2(std::min(scaleW, scaleH));
  zoom = std::min(zoom, fit.maxZoom.value_or(fallbackMaxZoom));
  zoom = std::max(zoom, fit.minZoom);
  if (fit.forceIntegerZoom) zoom = std::floor(zoom);
  if (!std::isfinite(zoom)) return std::nullopt;

  // The box's centre goes to the middle of the area inside the padding.
  const QPointF target(pad.left + availableW / 2.0, pad.top + availableH / 2.0);
  MapCamera out = camera;
  return out.withPointAt(unprojectFromUnit(mid / kTileSize), target, zoom, camera.rotation);
}

}  // namespace grv::map
