#pragma once
// Geographic points and boxes of the map view, and the Web Mercator projection (EPSG:3857) with
// 256-pixel tiles that the camera, the tiles and the layers share.
//
// The map module has its own point and box types (namespace grv::map) so that it needs nothing
// from the application's domain.
#include <optional>
#include <span>
#include <string>

#include <QPointF>

namespace grv::map {

// A geographic point: latitude and longitude in degrees (WGS 84), latitude first.
struct LatLng {
  double latitude = 0.0;
  double longitude = 0.0;
  bool operator==(const LatLng&) const = default;
};

// True when both coordinates are finite, |latitude| <= 90 and |longitude| <= 180.
bool isProjectable(const LatLng& p);

// The same meridian within [-180, 180]: 190 is -170, -181 is 179; a longitude already within
// the range (180 and -180 too) is kept as it is. Not finite stays not finite.
double wrapLongitude(double longitude);

// "LatLng(51.000000, 10.000000)" for logs.
std::string toText(const LatLng& p);

// A geographic box: south, west, north, east in degrees.
struct LatLngBounds {
  double south = 0.0;
  double west = 0.0;
  double north = 0.0;
  double east = 0.0;

  static LatLngBounds fromCorners(const LatLng& southWest, const LatLng& northEast);
  // The smallest box holding the points; nullopt for an empty list.
  static std::optional<LatLngBounds> fromPoints(std::span<const LatLng> points);

  LatLng southWest() const { return {south, west}; }
  LatLng northEast() const { return {north, east}; }
  LatLng center() const { return {(south + north) / 2.0, (west + east) / 2.0}; }
  bool contains(const LatLng& p) const {
    return p.latitude >= south && p.latitude <= north && p.longitude >= west && p.longitude <= east;
  }
  bool operator==(const LatLngBounds&) const = default;
};

// True when both corners are projectable and the box has north >= south and east >= west.
bool isProjectable(const LatLngBounds& b);

// Insets of the four edges of the viewport, in logical pixels.
struct EdgeInsets {
  double left = 0.0;
  double top = 0.0;
  double right = 0.0;
  double bottom = 0.0;
  static EdgeInsets all(double v) { return {v, v, v, v}; }
  bool operator==(const EdgeInsets&) const = default;
};

// ---- Web Mercator ----

inline constexpr double kTileSize = 256.0;
// Latitudes beyond this cannot be shown (the square Web Mercator world).
inline constexpr double kMaxMercatorLatitude = 85.0511287798066;
// Half the Web Mercator world in metres (pi * 6378137).
inline constexpr double kMercatorHalfWorldM = 20037508.342789244;

// The point on the unit square of the world: x from 0 (180 W) to 1 (180 E), y from 0 (85.05 N)
// to 1 (85.05 S). Latitudes beyond +-85.05 are clamped.
QPointF projectToUnit(const LatLng& p);
// The inverse of projectToUnit. The world repeats sideways: x beyond 0..1 gives the longitude
// of the same meridian (x = 1.25 is 90 W).
LatLng unprojectFromUnit(const QPointF& unit);

// The world's size in pixels at a zoom: 256 * 2^zoom.
double worldSize(double zoom);

// EPSG:3857 metres (x east, y north) of a point on the unit square, and back.
QPointF unitToMercatorMetres(const QPointF& unit);

// Ground metres per logical pixel at a latitude and zoom: 156543.03392 * cos(latitude) / 2^zoom.
double metresPerPixel(double latitude, double zoom);

}  // namespace grv::map
