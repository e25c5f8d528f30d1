#include "app/3_domain/services/geodesic_distance.h"

#include <cmath>
#include <limits>

namespace grv {

double geodesicDistanceM(const LatLng& p1, const LatLng& p2) {
  constexpr double a = 6378137.0;
  constexpr double f = 1.0 / 298.257223563;
  constexpr double b = (1.0 - f) * a;
  constexpr double degToRad = 3.14159265358979323846 / 180.0;
  if (!std::isfinite(p1.latitude) || !std::isfinite(p1.longitude) || !std::isfinite(p2.latitude) ||
      !std::isfinite(p2.longitude)) {
    return std::numeric_limits<double>::quiet_NaN();
  }
  const double L = (p2.longitude - p1.longitude) * degToRad;
  const double U1 = std::atan((1.0 - f) * std::tan(p1.latitude * degToRad));
  const double U2 = std::atan((1.0 - f) * std::tan(p2.latitude * degToRad));
  const double sinU1 = std::sin(U1), cosU1 = std::cos(U1);
  const double sinU2 = std::sin(U2), cosU2 = std::cos(U2);

  double lambda = L;
  double sinSigma = 0, cosSigma = 0, sigma = 0, cosSqAlpha = 0, cos2SigmaM = 0;
  bool converged = false;
  for (int i = 0; i < 200; ++i) {
    const double sinLambda = std::sin(lambda), cosLambda = std::cos(lambda);
    const double t1 = cosU2 * sinLambda;
    const double t2 = cosU1 * sinU2 - sinU1 * cosU2 * cosLambda;
    sinSigma = std::sqrt(t1 * t1 + t2 * t2);
    if (sinSigma == 0) return 0;  // the same point
    cosSigma = sinU1 * sinU2 + cosU1 * cosU2 * cosLambda;
    sigma = std::atan2(sinSigma, cosSigma);
    const double sinAlpha = cosU1 * cosU2 * sinLambda / sinSigma;
    cosSqAlpha = 1.0 - sinAlpha * sinAlpha;
    cos2SigmaM = cosSqAlpha != 0 ? cosSigma - 2.0 * sinU1 * sinU2 / cosSqAlpha : 0.0;  // equatorial line
    const double C = f / 16.0 * cosSqAlpha * (4.0 + f * (4.0 - 3.0 * cosSqAlpha));
    const double previous = lambda;
    lambda = L + (1.0 - C) * f * sinAlpha *
                     (sigma + C * sinSigma * (cos2SigmaM + C * cosSigma * (-1.0 + 2.0 * cos2SigmaM * cos2SigmaM)));
    if (std::fabs(lambda - previous) < 1e-12) {
      converged = true;
      break;
    }
  }
  if (!converged) return std::numeric_limits<double>::quiet_NaN();
  const double uSq = cosSqAlpha * (a * a - b * b) / (b * b);
  const double A = 1.0 + uSq / 16384.0 * (4096.0 + uSq * (-768.0 + uSq * (320.0 - 175.0 * uSq)));
  const double B = uSq / 1024.0 * (256.0 + uSq * (-128.0 + uSq * (74.0 - 47.0 * uSq)));
  const double deltaSigma =
      B * sinSigma *
      (cos2SigmaM + B / 4.0 *
                        (cosSigma * (-1.0 + 2.0 * cos2SigmaM * cos2SigmaM) -
                         B / 6.0 * cos2SigmaM * (-3.0 + 4.0 * sinSigma * sinSigma) * (-3.0 + 4.0 * cos2SigmaM * cos2SigmaM)));
  return b * A * (sigma - deltaSigma);
}

}  // namespace grv
