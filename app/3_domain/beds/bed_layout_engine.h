#pragma once
// BedLayoutEngine: turns the outline of a bed layer and its configuration into a layout: the
// bed's area and extent, and the parallel strips that fit into it, separated by paths, along a
// guide line that the user drew or that the engine chooses. All geometry is in metres in a local
// frame around the bed. Pure: the same input gives the same result.
#include <array>
#include <cmath>
#include <optional>
#include <vector>

#include "app/3_domain/beds/bed_config.h"
#include "app/3_domain/entities/lat_lng.h"

namespace grv {

// A point or vector in a bed's local frame: metres east (x) and north (y).
struct P2 {
  double x = 0.0;
  double y = 0.0;

  P2 operator+(const P2& o) const { return {x + o.x, y + o.y}; }
  P2 operator-(const P2& o) const { return {x - o.x, y - o.y}; }
  P2 operator*(double k) const { return {x * k, y * k}; }
  double length() const { return std::sqrt(x * x + y * y); }
  // The vector divided by its length; (1, 0) when the length is below 1e-12.
  P2 unit() const;
  bool operator==(const P2&) const = default;
};

using Polyline = std::vector<P2>;

// A flat approximation of the earth around a bed: 110540 m per degree of latitude, 111320 m ×
// cos(origin latitude) per degree of longitude.
struct LocalFrame {
  static constexpr double kMetresPerDegLat = 110540.0;

  double originLat = 0.0;
  double originLng = 0.0;
  double metresPerDegLat = kMetresPerDegLat;
  double metresPerDegLng = 111320.0;

  LocalFrame() = default;
  LocalFrame(double originLat, double originLng);
  // Origin at the mean latitude and longitude of the points ((0, 0) for none).
  static LocalFrame around(const std::vector<LatLng>& points);
  P2 toXY(const LatLng& point) const;
  LatLng toLatLng(const P2& p) const;
  bool operator==(const LocalFrame&) const = default;
};

// One strip of a bed.
struct BedStrip {
  int number = 1;                               // 1-based, in order across the bed
  double width = 0.0;                           // cultivated width, metres
  std::vector<Polyline> pieces;                 // the centre line clipped to the outline
  std::vector<std::vector<LatLng>> piecesLatLng;
  Polyline centreLine;                          // the centre line across and beyond the bed
  double lengthM = 0.0;                         // total length of the pieces: the usable row length
  bool partial = false;                         // narrower than a full strip, or clearly shorter than the bed

  // Halfway along the longest piece (the first of equally long ones); none without pieces.
  std::optional<P2> labelXY() const;
  bool operator==(const BedStrip&) const = default;
};

// The layout of one bed.
struct BedLayoutResult {
  LocalFrame frame;
  std::vector<P2> outline;  // an open ring
  double areaM2 = 0.0;
  double lengthM = 0.0;     // extent along the guide
  double widthM = 0.0;      // extent across the guide
  std::vector<BedStrip> strips;
  std::vector<P2> guide;    // the guide used, before extension
  bool guideAuto = false;   // chosen by the engine
  bool operator==(const BedLayoutResult&) const = default;
};

class BedLayoutEngine {
 public:
  // None for fewer than 3 distinct points or an area below 0.05 m².
  static std::optional<BedLayoutResult> compute(const std::vector<LatLng>& points, const BedConfig& config);
  // The same for a layer's stored points, each [longitude, latitude].
  static std::optional<BedLayoutResult> computeLngLat(const std::vector<std::array<double, 2>>& lngLat,
                                                      const BedConfig& config);
  // Even-odd test; the same for clockwise and counter-clockwise outlines (open rings).
  static bool containsXY(const std::vector<P2>& outline, const P2& point);
  // The outline (an open ring) of a band of that width around the line, corners rounded on
  // their outer side; empty when no band can be made.
  static std::vector<LatLng> bandPolygon(const std::vector<LatLng>& line, double widthM);
  // The diagonal of the points' bounding box, and the mean of the points.
  static double diag(const std::vector<P2>& points);
  static P2 centroid(const std::vector<P2>& points);
};

}  // namespace grv
