#pragma once
// LocalMetricFrame: the flat frame in which scene geometry is measured, metres east and north of
// an origin. 110574 m per degree of latitude; 111320 m × |cos(origin latitude)| per degree of
// longitude, the cosine at least 0.01 (so a frame never divides by zero; at the poles one degree
// of longitude counts 1113.2 m). Nothing is clamped and longitudes are not wrapped.
#include "app/3_domain/entities/lat_lng.h"

namespace grv {

// A position in a local frame, metres east and north of its origin.
struct LocalOffset {
  double east = 0.0;
  double north = 0.0;
  bool operator==(const LocalOffset&) const = default;
};

// The origin: stands for a missing position.
inline constexpr LocalOffset kLocalOrigin{};

class LocalMetricFrame {
 public:
  static constexpr double kMetresPerDegreeLat = 110574.0;

  LocalMetricFrame(double latitude, double longitude);
  explicit LocalMetricFrame(const LatLng& origin) : LocalMetricFrame(origin.latitude, origin.longitude) {}

  double lat0() const { return lat0_; }
  double lng0() const { return lng0_; }
  double metresPerDegreeLng() const { return metresPerDegreeLng_; }

  LocalOffset toLocal(double latitude, double longitude) const;
  LocalOffset toLocal(const LatLng& point) const { return toLocal(point.latitude, point.longitude); }
  LatLng toLatLng(double east, double north) const;
  LatLng toLatLng(const LocalOffset& offset) const { return toLatLng(offset.east, offset.north); }

  // |cos(latitude)|, or 0.01 when that is smaller or not finite.
  static double lngScale(double latitude);

 private:
  double lat0_;
  double lng0_;
  double metresPerDegreeLng_;
};

}  // namespace grv
