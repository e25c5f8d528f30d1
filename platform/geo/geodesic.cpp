#include "platform/geo/geodesic.h"

#include <GeographicLib/Geodesic.hpp>

#include <cmath>

namespace grv {

namespace {

bool usableGeoPoint(double lat, double lng) {
  return std::isfinite(lat) && std::isfinite(lng) && lat >= -90.0 && lat <= 90.0;
}

// Bearings come back in -180..180; callers get 0..360.
double compassDegrees(double azimuth) {
  double b = std::fmod(azimuth, 360.0);
  if (b < 0) b += 360.0;
  return b >= 360.0 ? 0.0 : b;
}

}  // namespace

std::optional<GeodesicLine> geodesicInverse(double lat1, double lng1, double lat2, double lng2) {
  if (!usableGeoPoint(lat1, lng1) || !usableGeoPoint(lat2, lng2)) return std::nullopt;
  double s12 = 0, azi1 = 0, azi2 = 0;
  GeographicLib::Geodesic::WGS84().Inverse(lat1, lng1, lat2, lng2, s12, azi1, azi2);
  if (!std::isfinite(s12) || !std::isfinite(azi1) || !std::isfinite(azi2)) return std::nullopt;
  return GeodesicLine{s12, compassDegrees(azi1), compassDegrees(azi2)};
}

std::optional<GeodesicEnd> geodesicDirect(double lat, double lng, double bearingDeg, double distanceM) {
  if (!usableGeoPoint(lat, lng) || !std::isfinite(bearingDeg) || !std::isfinite(distanceM)) return std::nullopt;
  double lat2 = 0, lng2 = 0, azi2 = 0;
  GeographicLib::Geodesic::WGS84().Direct(lat, lng, bearingDeg, distanceM, lat2, lng2, azi2);
  if (!std::isfinite(lat2) || !std::isfinite(lng2) || !std::isfinite(azi2)) return std::nullopt;
  return GeodesicEnd{lat2, lng2, compassDegrees(azi2)};
}

double geodesicDistanceM(double lat1, double lng1, double lat2, double lng2) {
  auto line = geodesicInverse(lat1, lng1, lat2, lng2);
  return line ? line->distanceM : 0.0;
}

}  // namespace grv
