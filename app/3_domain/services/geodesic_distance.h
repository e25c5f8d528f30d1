#pragma once
// The geodesic distance between two geographic points on the WGS-84 ellipsoid, in metres, as the
// spacing and footprint rules measure it: the garden rules' one entry to `platform/geo`.
#include "app/3_domain/entities/lat_lng.h"

namespace grv {

// Metres between a and b; NaN when a coordinate is not usable. Callers decide what such a
// distance counts as.
double geodesicDistanceM(const LatLng& a, const LatLng& b);

}  // namespace grv
