#include "platform/map/map_controller.h"

#include <algorithm>
#include <cmath>

#include "platform/map/map_options.h"

namespace grv::map {

namespace {

double normalisedDegrees(double degrees) {
  double r = std::fmod(degrees, 360.0);
  if (r > 180.0) r -= 360.0;
  if (r <= -180.0) r += 360.0;
  return r == 0.0 ? 0.0 : r;  // no "-0"
}

bool sameConstraint(const std::shared_ptr<const CameraConstraint>& a,
                    const std::shared_ptr<const CameraConstraint>& b) {
  if (a == b) return true;
  if (!a || !b) return false;
  return a->equals(*b);
}

}  // namespace

std::optional<MapCamera> MapController::limited(MapCamera candidate) const {
  candidate.center.longitude = wrapLongitude(candidate.center.longitude);  // 190 is -170
  if (!candidate.isProjectable()) return std::nullopt;
  candidate.center.latitude = std::clamp(candidate.center.latitude, -kMaxMercatorLatitude, kMaxMercatorLatitude);
  candidate.zoom = std::clamp(candidate.zoom, minZoom_, std::max(minZoom_, maxZoom_));
  candidate.rotation = normalisedDegrees(candidate.rotation);
  if (constraint_) {
    candidate = constraint_->constrain(candidate);
    if (!candidate.isProjectable()) return std::nullopt;
  }
  return candidate;
}

bool MapController::propose(MapCamera candidate, Origin origin) {
  if (!camera_) return false;
  candidate.viewport = camera_->viewport;
  const auto next = limited(candidate);
  if (!next || *next == *camera_) return false;
  const MapCamera before = *camera_;
  camera_ = *next;
  if (listener_) listener_(before, *camera_, origin);
  return true;
}

bool MapController::move(const LatLng& center, double zoom) {
  if (!camera_) return false;
  MapCamera c = *camera_;
  c.center = center;
  c.zoom = zoom;
  return propose(c, Origin::controller);
}

bool MapController::rotate(double degrees) {
  if (!camera_) return false;
  MapCamera c = *camera_;
  c.rotation = degrees;
  return propose(c, Origin::controller);
}

bool MapController::moveAndRotate(const LatLng& center, double zoom, double degrees) {
  if (!camera_) return false;
  MapCamera c = *camera_;
  c.center = center;
  c.zoom = zoom;
  c.rotation = degrees;
  return propose(c, Origin::controller);
}

bool MapController::fitCamera(const CameraFit& fit) {
  if (!camera_) return false;
  const auto fitted = map::fitCamera(*camera_, fit, maxZoom_);
  return fitted && propose(*fitted, Origin::controller);
}

std::optional<QPointF> MapController::latLngToScreenPoint(const LatLng& p) const {
  if (!camera_ || !isProjectable(p)) return std::nullopt;
  return camera_->latLngToScreenPoint(p);
}

std::optional<LatLng> MapController::screenPointToLatLng(const QPointF& screen) const {
  if (!camera_ || !std::isfinite(screen.x()) || !std::isfinite(screen.y())) return std::nullopt;
  return camera_->screenPointToLatLng(screen);
}

void MapController::setLimits(double minZoom, double maxZoom, std::shared_ptr<const CameraConstraint> constraint) {
  if (std::isfinite(minZoom)) minZoom_ = minZoom;
  if (std::isfinite(maxZoom)) maxZoom_ = maxZoom;
  if (!sameConstraint(constraint_, constraint)) constraint_ = std::move(constraint);
  if (camera_) propose(*camera_, Origin::constraint);
}

bool MapController::layout(const QSizeF& viewport, const MapOptions& options) {
  if (!(viewport.width() > 0.0) || !(viewport.height() > 0.0)) return false;
  if (camera_) {
    if (camera_->viewport == viewport) return false;
    const MapCamera before = *camera_;
    MapCamera resized = before;
    resized.viewport = viewport;
    camera_ = limited(resized).value_or(resized);
    if (listener_) listener_(before, *camera_, Origin::layout);
    return false;
  }
  MapCamera first;
  first.viewport = viewport;
  const LatLng initial{options.initialCenter.latitude, wrapLongitude(options.initialCenter.longitude)};
  first.center = isProjectable(initial) ? initial : LatLng{};
  first.zoom = std::isfinite(options.initialZoom) ? options.initialZoom : minZoom_;
  first.rotation = std::isfinite(options.initialRotation) ? options.initialRotation : 0.0;
  if (options.initialFit) {
    if (auto fitted = map::fitCamera(first, *options.initialFit, maxZoom_)) first = *fitted;
  }
  MapCamera clamped = first;
  clamped.zoom = std::clamp(first.zoom, minZoom_, std::max(minZoom_, maxZoom_));
  camera_ = limited(first).value_or(clamped);
  return true;
}

void MapController::detach() {
  camera_.reset();
  listener_ = nullptr;
}

}  // namespace grv::map
