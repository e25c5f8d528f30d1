#include "app/3_domain/beds/bed_layout_engine.h"

#include <cmath>
#include <numbers>

namespace grv {

double P2::length() const { return std::sqrt(x * x + y * y); }
P2 P2::unit() const {
  const double l = length();
  return l < 1e-12 ? P2{1.0, 0.0} : P2{x / l, y / l};
}
LocalFrame::LocalFrame(double lat, double lng)
    : originLat(lat), originLng(lng), metresPerDegLng(std::cos(lat * std::numbers::pi / 180.0) * 111320.0) {}
LocalFrame LocalFrame::around(const std::vector<LatLng>&) { return {}; }
P2 LocalFrame::toXY(const LatLng&) const { return {}; }
LatLng LocalFrame::toLatLng(const P2&) const { return {}; }
std::optional<P2> BedStrip::labelXY() const { return std::nullopt; }
std::optional<BedLayoutResult> BedLayoutEngine::compute(const std::vector<LatLng>&, const BedConfig&) {
  return std::nullopt;
}
bool BedLayoutEngine::containsXY(const std::vector<P2>&, const P2&) { return false; }
std::vector<LatLng> BedLayoutEngine::bandPolygon(const std::vector<LatLng>&, double) { return {}; }
double BedLayoutEngine::diag(const std::vector<P2>&) { return 0; }
P2 BedLayoutEngine::centroid(const std::vector<P2>&) { return {}; }

}  // namespace grv
