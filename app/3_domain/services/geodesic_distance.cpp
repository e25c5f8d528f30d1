#include "app/3_domain/services/geodesic_distance.h"

#include <limits>

#include "platform/geo/geodesic.h"

namespace grv {

double geodesicDistanceM(const LatLng& a, const LatLng& b) {
  const auto line = geodesicInverse(a.latitude, a.longitude, b.latitude, b.longitude);
  return line ? line->distanceM : std::numeric_limits<double>::quiet_NaN();
}

}  // namespace grv
