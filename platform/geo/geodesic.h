#pragma once
// Geodesics on the WGS-84 ellipsoid: the distance and bearings between two points (the inverse
// problem) and the point reached from a start point along a bearing (the direct problem), the
// problems that Vincenty's formulas solve. The solutions are accurate to a few nanometres and,
// unlike Vincenty's iteration, also converge for nearly antipodal points.
//
// Points are latitude and longitude in degrees; bearings are degrees clockwise from north in
// 0..360; distances are metres. Input that is not finite, or a latitude outside -90..90, gives
// no answer; nothing throws.
#include <optional>

namespace grv {

struct GeodesicLine {
  double distanceM = 0.0;          // along the ellipsoid
  double initialBearingDeg = 0.0;  // at the first point
  double finalBearingDeg = 0.0;    // at the second point, in the direction of travel
};

struct GeodesicEnd {
  double latitude = 0.0;
  double longitude = 0.0;          // -180..180
  double finalBearingDeg = 0.0;    // at the end point, in the direction of travel
};

// The geodesic from (lat1, lng1) to (lat2, lng2).
std::optional<GeodesicLine> geodesicInverse(double lat1, double lng1, double lat2, double lng2);

// The point reached from (lat, lng) after distanceM metres (negative: backwards) along bearingDeg.
std::optional<GeodesicEnd> geodesicDirect(double lat, double lng, double bearingDeg, double distanceM);

// The distance in metres between two points; 0 when either point is unusable.
double geodesicDistanceM(double lat1, double lng1, double lat2, double lng2);

}  // namespace grv
