#pragma once
// LatLng: a geographic point, latitude and longitude in degrees.

namespace grv {

struct LatLng {
  double latitude = 0.0;
  double longitude = 0.0;
  bool operator==(const LatLng&) const = default;
};

}  // namespace grv
