#include "app/3_domain/services/boundary_distance.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <utility>

namespace grv {

namespace {

constexpr double kBdMetresPerDegLat = 111320.0;

// Metres per degree of longitude at a latitude.
double bdMetresPerDegLng(double latitude) {
  return kBdMetresPerDegLat * std::max(std::abs(std::cos(latitude * std::numbers::pi / 180.0)), 0.000001);
}

bool bdFinitePoint(const LatLng& p) { return std::isfinite(p.latitude) && std::isfinite(p.longitude); }

// One ring element: a point, nothing (dropped), or a reading error (a coordinate that is no number).
enum class BdPointRead { point, dropped, error };

BdPointRead bdReadRingPoint(const Json& element, LatLng& out) {
  if (!element.is_object()) return BdPointRead::dropped;
  auto coordinates = element.find("coordinates");
  if (coordinates == element.end() || !coordinates->is_array() || coordinates->size() < 2) return BdPointRead::dropped;
  const Json& lng = (*coordinates)[0];
  const Json& lat = (*coordinates)[1];
  if (lng.is_null() || lat.is_null()) return BdPointRead::dropped;
  if (!lng.is_number() || !lat.is_number()) return BdPointRead::error;
  out = LatLng{lat.get<double>(), lng.get<double>()};
  return bdFinitePoint(out) ? BdPointRead::point : BdPointRead::dropped;
}

// The crossing test of one ring: x is longitude, y latitude.
bool bdRayCast(const LatLng& p, const GeoRing& ring) {
  bool inside = false;
  const double x = p.longitude, y = p.latitude;
  for (std::size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++) {
    const double xi = ring[i].longitude, yi = ring[i].latitude;
    const double xj = ring[j].longitude, yj = ring[j].latitude;
    if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) inside = !inside;
  }
  return inside;
}

// The projection parameter of p on segment a–b and the squared distance there, in local metres.
struct BdSegmentHit {
  double t = 0.0;
  double distanceSq = 0.0;
};

BdSegmentHit bdPointSegment(const LatLng& p, const LatLng& a, const LatLng& b, double mPerDegLng) {
  const double dx = (b.longitude - a.longitude) * mPerDegLng;
  const double dy = (b.latitude - a.latitude) * kBdMetresPerDegLat;
  const double px = (p.longitude - a.longitude) * mPerDegLng;
  const double py = (p.latitude - a.latitude) * kBdMetresPerDegLat;
  const double lengthSq = dx * dx + dy * dy;
  if (lengthSq < 1e-12) return {0.0, px * px + py * py};
  const double t = std::clamp((px * dx + py * dy) / lengthSq, 0.0, 1.0);
  const double ex = px - t * dx, ey = py - t * dy;
  return {t, ex * ex + ey * ey};
}

// Calls visit(a, b, hit) for every edge of every ring with at least 2 points, the closing edge included.
template <class Visit>
void bdForEachEdge(const LatLng& p, const GeoRings& rings, Visit&& visit) {
  const double mPerDegLng = bdMetresPerDegLng(p.latitude);
  for (const GeoRing& ring : rings) {
    const std::size_t n = ring.size();
    if (n < 2) continue;
    for (std::size_t j = 0; j < n; ++j) {
      const LatLng& a = ring[j];
      const LatLng& b = ring[(j + 1) % n];
      visit(a, b, bdPointSegment(p, a, b, mPerDegLng));
    }
  }
}

// The local frame of an inset: origin at the outline's first point.
struct BdFrame {
  double lat0 = 0.0, lng0 = 0.0, k = 0.0;
};

struct BdXY {
  double x = 0.0, y = 0.0;
};

struct BdEdge {
  BdXY a, b;
};

// The edge a–b shifted by metres along its left-hand normal times side; none for an edge shorter than 1e-9 m.
std::optional<BdEdge> bdOffsetEdge(BdXY a, BdXY b, double metres, double side) {
  const double length = std::hypot(b.x - a.x, b.y - a.y);
  if (length < 1e-9) return std::nullopt;
  const double sx = -(b.y - a.y) / length * metres * side;
  const double sy = (b.x - a.x) / length * metres * side;
  return BdEdge{{a.x + sx, a.y + sy}, {b.x + sx, b.y + sy}};
}

// The crossing of the two edges taken as infinite lines; none for parallel lines.
std::optional<BdXY> bdLineIntersection(const BdEdge& e1, const BdEdge& e2) {
  const double d1x = e1.b.x - e1.a.x, d1y = e1.b.y - e1.a.y;
  const double d2x = e2.b.x - e2.a.x, d2y = e2.b.y - e2.a.y;
  const double den = d1x * d2y - d1y * d2x;
  if (den == 0 || std::abs(den) < 1e-9) return std::nullopt;
  const double t = ((e2.a.x - e1.a.x) * d2y - (e2.a.y - e1.a.y) * d2x) / den;
  return BdXY{e1.a.x + t * d1x, e1.a.y + t * d1y};
}

bool bdSameSign(double a, double b) { return (a > 0 && b > 0) || (a < 0 && b < 0); }

}  // namespace

GeoRings plotRingsFromGeoData(const std::optional<Json>& geoData) {
  GeoRings rings;
  if (!geoData || !geoData->is_object()) return rings;
  std::vector<const Json*> candidates;
  if (auto paths = geoData->find("paths"); paths != geoData->end() && paths->is_array()) {
    for (const Json& path : *paths)
      if (path.is_array()) candidates.push_back(&path);
  } else if (auto points = geoData->find("points"); points != geoData->end() && points->is_array()) {
    candidates.push_back(&*points);
  }
  for (const Json* candidate : candidates) {
    GeoRing ring;
    for (const Json& element : *candidate) {
      LatLng point;
      switch (bdReadRingPoint(element, point)) {
        case BdPointRead::point: ring.push_back(point); break;
        case BdPointRead::dropped: break;
        case BdPointRead::error: return rings;
      }
    }
    if (ring.size() >= 3) rings.push_back(std::move(ring));
  }
  return rings;
}

bool isInsideRings(const LatLng& point, const GeoRings& rings) {
  bool inside = false;
  for (const GeoRing& ring : rings)
    if (ring.size() >= 3 && bdRayCast(point, ring)) inside = !inside;
  return inside;
}

std::optional<LatLng> nearestPointOnRings(const LatLng& point, const GeoRings& rings) {
  std::optional<LatLng> best;
  double bestSq = std::numeric_limits<double>::infinity();
  bdForEachEdge(point, rings, [&](const LatLng& a, const LatLng& b, const BdSegmentHit& hit) {
    if (hit.distanceSq < bestSq) {
      bestSq = hit.distanceSq;
      best = LatLng{a.latitude + (b.latitude - a.latitude) * hit.t, a.longitude + (b.longitude - a.longitude) * hit.t};
    }
  });
  return best;
}

double metresToRings(const LatLng& point, const GeoRings& rings) {
  double bestSq = std::numeric_limits<double>::infinity();
  bdForEachEdge(point, rings, [&](const LatLng&, const LatLng&, const BdSegmentHit& hit) {
    if (hit.distanceSq < bestSq) bestSq = hit.distanceSq;
  });
  return std::isfinite(bestSq) ? std::sqrt(bestSq) : 0.0;
}

bool BoundaryCheck::violates() const {
  if (!requiredM || !actualM) return false;
  return !insidePlot || *requiredM > *actualM + 0.005;
}

bool BoundaryCheck::isTight() const {
  if (!requiredM || !actualM || violates()) return false;
  return *requiredM > 0 && *actualM < 1.25 * *requiredM;
}

double BoundaryCheck::shortfallM() const {
  if (!violates()) return 0.0;
  const double missing = *requiredM - *actualM;
  return missing > 0 ? missing : *requiredM;
}

BoundaryCheck evaluateBoundaryDistance(const LatLng& point, const PlantBoundaryFacts& facts, const GeoRings& rings,
                                       std::shared_ptr<const BoundaryRuleSet> ruleSet) {
  BoundaryCheck check;
  check.ruleSet = ruleSet ? std::move(ruleSet) : kBoundaryFallbackRules.get();
  const BoundaryRuleMatch match = matchBoundaryRule(*check.ruleSet, facts);
  if (match.rule) {
    check.requiredM = match.rule->requiredM(facts.height);
    check.labelKey = match.rule->labelKey;
    check.ruleIndex = match.index;
  }
  GeoRings usable;
  for (const GeoRing& ring : rings)
    if (ring.size() >= 2) usable.push_back(ring);
  if (!usable.empty() && bdFinitePoint(point)) {
    check.insidePlot = isInsideRings(point, usable);
    check.actualM = metresToRings(point, usable);
  }
  return check;
}

double signedAreaM2(const GeoRing& ring) {
  const std::size_t n = ring.size();
  if (n < 3) return 0.0;
  const double k = bdMetresPerDegLng(ring.front().latitude);
  double sum = 0.0;
  for (std::size_t i = 0; i < n; ++i) {
    const LatLng& p = ring[i];
    const LatLng& q = ring[(i + 1) % n];
    sum += p.longitude * k * q.latitude * kBdMetresPerDegLat - q.longitude * k * p.latitude * kBdMetresPerDegLat;
  }
  return std::isfinite(sum) ? sum / 2.0 : 0.0;
}

InsetResult insetRing(const GeoRing& ring, double metres) {
  static const InsetResult kCollapsed{{}, true};
  if (ring.size() < 3 || metres <= 0) return {ring, false};
  GeoRing copy = ring;
  while (copy.size() > 3 && std::abs(copy.back().latitude - copy.front().latitude) <= 1e-12 &&
         std::abs(copy.back().longitude - copy.front().longitude) <= 1e-12) {
    copy.pop_back();
  }
  const BdFrame frame{copy.front().latitude, copy.front().longitude, bdMetresPerDegLng(copy.front().latitude)};
  std::vector<BdXY> xy;
  xy.reserve(copy.size());
  for (const LatLng& p : copy)
    xy.push_back({(p.longitude - frame.lng0) * frame.k, (p.latitude - frame.lat0) * kBdMetresPerDegLat});

  const double area = signedAreaM2(copy);
  if (area == 0 || std::abs(area) < 1e-6) return {ring, false};
  const double side = area > 0 ? 1.0 : -1.0;

  const std::size_t n = xy.size();
  GeoRing inner;
  std::vector<BdXY> innerXY;
  std::vector<std::size_t> source;  // the vertex each inner point belongs to
  for (std::size_t i = 0; i < n; ++i) {
    const BdXY& prev = xy[(i + n - 1) % n];
    const BdXY& at = xy[i];
    const BdXY& next = xy[(i + 1) % n];
    auto e1 = bdOffsetEdge(prev, at, metres, side);
    auto e2 = bdOffsetEdge(at, next, metres, side);
    if (!e1 || !e2) continue;
    BdXY x = bdLineIntersection(*e1, *e2).value_or(BdXY{(e1->b.x + e2->a.x) / 2, (e1->b.y + e2->a.y) / 2});
    const double d = std::hypot(x.x - at.x, x.y - at.y);
    if (d > 3 * metres && d > 1e-9) {
      const double scale = 3 * metres / d;
      x = {at.x + (x.x - at.x) * scale, at.y + (x.y - at.y) * scale};
    }
    inner.push_back({frame.lat0 + x.y / kBdMetresPerDegLat, frame.lng0 + x.x / frame.k});
    innerXY.push_back(x);
    source.push_back(i);
  }
  if (inner.size() < 3) return kCollapsed;
  const double innerArea = signedAreaM2(inner);
  if (innerArea == 0 || !bdSameSign(innerArea, area)) return kCollapsed;
  // An outline shrunk past its middle can come out mirrored with its winding kept (a square inset
  // by more than half its width): then every edge runs against its source edge.
  std::size_t compared = 0, reversed = 0;
  for (std::size_t j = 0; j < inner.size(); ++j) {
    const std::size_t next = (j + 1) % inner.size();
    if ((source[j] + 1) % n != source[next]) continue;
    const BdXY& a = xy[source[j]];
    const BdXY& b = xy[source[next]];
    ++compared;
    const double along = (innerXY[next].x - innerXY[j].x) * (b.x - a.x) + (innerXY[next].y - innerXY[j].y) * (b.y - a.y);
    if (along < 0) ++reversed;
  }
  if (compared > 0 && reversed == compared) return kCollapsed;
  const GeoRings outline{copy};
  for (const LatLng& p : inner)
    if (!(metresToRings(p, outline) >= 0.6 * metres)) return kCollapsed;
  return {std::move(inner), false};
}

}  // namespace grv
