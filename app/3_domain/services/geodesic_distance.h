#pragma once
// The geodesic distance between two geographic points on the WGS-84 ellipsoid (Vincenty's
// inverse formula), in metres, as the spacing and footprint rules measure it.
//
// This is the garden rules' one entry to geodesy: when the geodesy module of the platform is
// there, this function forwards to it, and no rule computes a distance on the ellipsoid itself.
#include "app/3_domain/entities/lat_lng.h"

namespace grv {

// Metres between a and b; NaN when a coordinate is not finite or the formula does not converge
// (nearly antipodal points). Callers decide what such a distance counts as.
double geodesicDistanceM(const LatLng& a, const LatLng& b);

}  // namespace grv
