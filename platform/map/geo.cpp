#include "platform/map/geo.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

namespace grv::map {

bool isProjectable(const LatLng& p) {
  return std::isfinite(p.latitude) && std::isfinite(p.longitude) && std::abs(p.latitude) <= 90.0 &&
         std::abs(p.longitude) <= 180.0;
}

double wrapLongitude(double longitude) {
  if (!std::isfinite(longitude) || std::abs(longitude) <= 180.0) return longitude;
  const double wrapped = std::fmod(longitude + 180.0, 360.0);
  return (wrapped < 0.0 ? wrapped + 360.0 : wrapped) - 180.0;
}

std::string toText(const LatLng& p) {
  char buffer[96];
  std::snprintf(buffer, sizeof buffer, "LatLng(%.6f, %.6f)", p.latitude, p.longitude);
  return buffer;
}

LatLngBounds LatLngBounds::fromCorners(const LatLng& southWest, const LatLng& northEast) {
  return {std::min(southWest.latitude, northEast.latitude), std::min(southWest.longitude, northEast.longitude),
          std::max(southWest.latitude, northEast.latitude), std::max(southWest.longitude, northEast.longitude)};
}

std::optional<LatLngBounds> LatLngBounds::fromPoints(std::span<const LatLng> points) {
  if (points.empty()) return std::nullopt;
  LatLngBounds b{points.front().latitude, points.front().longitude, points.front().latitude,
                 points.front().longitude};
  for (const LatLng& p : points) {
    b.south = std::min(b.south, p.latitude);
    b.north = std::max(b.north, p.latitude);
    b.west = std::min(b.west, p.longitude);
    b.east = std::max(b.east, p.longitude);
  }
  return b;
}

bool isProjectable(const LatLngBounds& b) {
  return isProjectable(b.southWest()) && isProjectable(b.northEast()) && b.north >= b.south && b.east >= b.west;
}

QPointF projectToUnit(const LatLng& p) {
  const double lat = std::clamp(p.latitude, -kMaxMercatorLatitude, kMaxMercatorLatitude);
  const double sinLat = std::sin(lat * std::numbers::pi / 180.0);
  const double x = (p.longitude + 180.0) / 360.0;
  const double y = 0.5 - std::log((1.0 + sinLat) / (1.0 - sinLat)) / (4.0 * std::numbers::pi);
  return {x, y};
}

LatLng unprojectFromUnit(const QPointF& unit) {
  const double n = std::numbers::pi * (1.0 - 2.0 * unit.y());
  const double lat = std::atan(std::sinh(n)) * 180.0 / std::numbers::pi;
  return {lat, wrapLongitude(unit.x() * 360.0 - 180.0)};
}

double worldSize(double zoom) { return kTileSize * std::exp2(zoom); }

QPointF unitToMercatorMetres(const QPointF& unit) {
  return {(unit.x() * 2.0 - 1.0) * kMercatorHalfWorldM, (1.0 - unit.y() * 2.0) * kMercatorHalfWorldM};
}

double metresPerPixel(double latitude, double zoom) {
  return 2.0 * kMercatorHalfWorldM / kTileSize * std::cos(latitude * std::numbers::pi / 180.0) / std::exp2(zoom);
}

}  // namespace grv::map
