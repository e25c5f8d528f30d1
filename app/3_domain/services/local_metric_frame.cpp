#include "app/3_domain/services/local_metric_frame.h"

#include <cmath>
#include <numbers>

namespace grv {

LocalMetricFrame::LocalMetricFrame(double latitude, double longitude)
    : lat0_(latitude), lng0_(longitude), metresPerDegreeLng_(111320.0 * lngScale(latitude)) {}

double LocalMetricFrame::lngScale(double latitude) {
  const double scale = std::abs(std::cos(latitude * std::numbers::pi / 180.0));
  return std::isfinite(scale) && scale >= 0.01 ? scale : 0.01;
}

LocalOffset LocalMetricFrame::toLocal(double latitude, double longitude) const {
  return {(longitude - lng0_) * metresPerDegreeLng_, (latitude - lat0_) * kMetresPerDegreeLat};
}

LatLng LocalMetricFrame::toLatLng(double east, double north) const {
  return {lat0_ + north / kMetresPerDegreeLat, lng0_ + east / metresPerDegreeLng_};
}

}  // namespace grv
