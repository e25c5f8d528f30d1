#include "app/3_domain/beds/bed_layout_engine.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <utility>

namespace grv {
namespace {

double bedDot(const P2& a, const P2& b) { return a.x * b.x + a.y * b.y; }
double bedCross(const P2& a, const P2& b) { return a.x * b.y - a.y * b.x; }
P2 bedLeft(const P2& u) { return {-u.y, u.x}; }

std::vector<LatLng> bedOpenRing(const std::vector<LatLng>& points) {
  if (points.size() >= 2 && points.front() == points.back()) return {points.begin(), points.end() - 1};
  return points;
}

// Shoelace formula over an open ring (counter-clockwise positive).
double bedSignedArea(const std::vector<P2>& ring) {
  double sum = 0;
  for (std::size_t i = 0; i < ring.size(); ++i) {
    const P2& a = ring[i];
    const P2& b = ring[(i + 1) % ring.size()];
    sum += a.x * b.y - b.x * a.y;
  }
  return sum / 2;
}

std::vector<P2> bedDedupe(const std::vector<P2>& points) {
  std::vector<P2> out;
  for (const P2& p : points)
    if (out.empty() || (p - out.back()).length() > 0.05) out.push_back(p);
  return out;
}

double bedPolyLen(const Polyline& line) {
  double sum = 0;
  for (std::size_t i = 1; i < line.size(); ++i) sum += (line[i] - line[i - 1]).length();
  return sum;
}

P2 bedPointAt(const Polyline& line, double s) {
  if (line.empty()) return {};
  double start = 0;
  for (std::size_t i = 1; i < line.size(); ++i) {
    const P2 a = line[i - 1], b = line[i];
    const double len = (b - a).length();
    if (start + len >= s) {
      const double f = len < 1e-12 ? 0.0 : (s - start) / len;
      return a + (b - a) * f;
    }
    start += len;
  }
  return line.back();
}

std::vector<P2> bedAutoGuide(const std::vector<P2>& outline) {
  double bestArea = 0, bestAlong = 0, bestAcross = 0;
  int bestTheta = 0;
  bool first = true;
  for (int deg = 0; deg < 180; ++deg) {
    const double t = deg * std::numbers::pi / 180.0;
    const P2 u{std::cos(t), std::sin(t)}, v{-std::sin(t), std::cos(t)};
    double minU = std::numeric_limits<double>::infinity(), maxU = -minU, minV = minU, maxV = -minU;
    for (const P2& p : outline) {
      minU = std::min(minU, bedDot(p, u));
      maxU = std::max(maxU, bedDot(p, u));
      minV = std::min(minV, bedDot(p, v));
      maxV = std::max(maxV, bedDot(p, v));
    }
    const double along = maxU - minU, across = maxV - minV, area = along * across;
    if (first || area < bestArea - 1e-9) {
      first = false;
      bestArea = area;
      bestAlong = along;
      bestAcross = across;
      bestTheta = deg;
    }
  }
  if (bestAcross > bestAlong) bestTheta += 90;
  const double t = bestTheta * std::numbers::pi / 180.0;
  const P2 d{std::cos(t), std::sin(t)};
  const P2 c = BedLayoutEngine::centroid(outline);
  const double h = BedLayoutEngine::diag(outline) / 2;
  return {c - d * h, c + d * h};
}

Polyline bedExtend(const Polyline& line, double d) {
  Polyline out;
  out.reserve(line.size() + 2);
  out.push_back(line.front() - (line[1] - line[0]).unit() * d);
  out.insert(out.end(), line.begin(), line.end());
  out.push_back(line.back() + (line.back() - line[line.size() - 2]).unit() * d);
  return out;
}

std::vector<P2> bedDensifyRing(const std::vector<P2>& ring, double step) {
  std::vector<P2> out;
  for (std::size_t i = 0; i < ring.size(); ++i) {
    const P2 a = ring[i], b = ring[(i + 1) % ring.size()];
    const int k = std::max(1, static_cast<int>(std::ceil((b - a).length() / step)));
    for (int j = 0; j < k; ++j) out.push_back(a + (b - a) * (static_cast<double>(j) / k));
  }
  return out;
}

// (offset, station) of a point against a line: left of the line is a positive offset.
std::pair<double, double> bedProject(const Polyline& line, const P2& p) {
  double bestDist = std::numeric_limits<double>::infinity(), offset = 0, station = 0, before = 0;
  bool found = false;
  for (std::size_t i = 1; i < line.size(); ++i) {
    const P2 a = line[i - 1], b = line[i], ab = b - a;
    const double len2 = bedDot(ab, ab), len = std::sqrt(len2);
    if (len < 1e-12) continue;
    const double t = std::clamp(bedDot(p - a, ab) / len2, 0.0, 1.0);
    const double dist = (p - (a + ab * t)).length();
    if (!found || dist < bestDist) {
      found = true;
      bestDist = dist;
      offset = bedCross(ab, p - a) < 0 ? -dist : dist;
      station = before + t * len;
    }
    before += len;
  }
  return found ? std::pair{offset, station} : std::pair{0.0, 0.0};
}

Polyline bedOffset(const Polyline& line, double d) {
  Polyline out;
  const std::size_t n = line.size();
  out.reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    if (i == 0) {
      out.push_back(line[0] + bedLeft((line[1] - line[0]).unit()) * d);
    } else if (i == n - 1) {
      out.push_back(line[i] + bedLeft((line[i] - line[i - 1]).unit()) * d);
    } else {
      const P2 nA = bedLeft((line[i] - line[i - 1]).unit()), nB = bedLeft((line[i + 1] - line[i]).unit());
      const P2 m = (nA + nB).unit();
      const double c = std::clamp(bedDot(nA, m), 0.35, 1.0);
      out.push_back(line[i] + m * (d / c));
    }
  }
  return out;
}

// Like bedOffset, but round on the outer side of corners (15° steps).
Polyline bedOffsetRound(const Polyline& line, double d) {
  Polyline out;
  const std::size_t n = line.size();
  for (std::size_t i = 0; i < n; ++i) {
    if (i == 0) {
      out.push_back(line[0] + bedLeft((line[1] - line[0]).unit()) * d);
      continue;
    }
    if (i == n - 1) {
      out.push_back(line[i] + bedLeft((line[i] - line[i - 1]).unit()) * d);
      continue;
    }
    const P2 nA = bedLeft((line[i] - line[i - 1]).unit()), nB = bedLeft((line[i + 1] - line[i]).unit());
    const double turn = bedCross(line[i] - line[i - 1], line[i + 1] - line[i]);
    if (std::abs(turn) >= 1e-9 && turn * d <= 0) {
      const double phi = std::atan2(bedCross(nA, nB), bedDot(nA, nB));
      const int k = std::max(1, static_cast<int>(std::ceil(std::abs(phi) / (std::numbers::pi / 12))));
      for (int j = 0; j <= k; ++j) {
        const double a = j * phi / k;
        const P2 r{nA.x * std::cos(a) - nA.y * std::sin(a), nA.x * std::sin(a) + nA.y * std::cos(a)};
        out.push_back(line[i] + r * d);
      }
    } else {
      const P2 m = (nA + nB).unit();
      const double c = std::clamp(bedDot(nA, m), 0.35, 1.0);
      out.push_back(line[i] + m * (d / c));
    }
  }
  return out;
}

// The boundary between a and b, by eight bisection steps.
P2 bedRefine(P2 a, P2 b, bool aInside, const std::vector<P2>& outline) {
  for (int i = 0; i < 8; ++i) {
    const P2 m = (a + b) * 0.5;
    if (BedLayoutEngine::containsXY(outline, m) != aInside)
      b = m;
    else
      a = m;
  }
  return (a + b) * 0.5;
}

Polyline bedSimplify(const Polyline& line) {
  if (line.size() <= 2) return line;
  Polyline out{line.front()};
  for (std::size_t i = 1; i + 1 < line.size(); ++i) {
    const P2 k = out.back(), p = line[i], q = line[i + 1];
    const double kq = (q - k).length();
    if (kq < 1e-9) continue;
    if (std::abs(bedCross(p - k, q - k)) / kq > 0.01) out.push_back(p);
  }
  out.push_back(line.back());
  return out;
}

std::vector<Polyline> bedClip(const Polyline& line, const std::vector<P2>& outline, double step) {
  std::vector<Polyline> pieces;
  Polyline current;
  bool open = false, prevInside = false, firstPoint = true;
  P2 prev;
  auto visit = [&](const P2& p) {
    const bool inside = BedLayoutEngine::containsXY(outline, p);
    if (firstPoint) {
      firstPoint = false;
      if (inside) {
        current = {p};
        open = true;
      }
    } else if (inside != prevInside) {
      const P2 e = bedRefine(prev, p, prevInside, outline);
      if (inside) {
        current = {e, p};
        open = true;
      } else {
        current.push_back(e);
        if (current.size() >= 2) pieces.push_back(std::move(current));
        current.clear();
        open = false;
      }
    } else if (inside) {
      current.push_back(p);
    }
    prev = p;
    prevInside = inside;
  };
  for (std::size_t s = 1; s < line.size(); ++s) {
    const P2 a = line[s - 1], b = line[s];
    const int k = std::max(1, static_cast<int>(std::ceil((b - a).length() / step)));
    for (int j = s == 1 ? 0 : 1; j <= k; ++j) visit(a + (b - a) * (static_cast<double>(j) / k));
  }
  if (open && current.size() >= 2) pieces.push_back(std::move(current));
  std::vector<Polyline> out;
  for (const Polyline& piece : pieces)
    if (bedPolyLen(piece) >= 0.15) out.push_back(bedSimplify(piece));
  return out;
}

struct BedStripContext {
  const Polyline& ext;
  const std::vector<P2>& outline;
  const LocalFrame& frame;
  double bedLengthM;
  double step;
};

BedStrip bedMakeStrip(const BedStripContext& ctx, bool partialIn, int number, double centre, double width) {
  BedStrip s;
  s.number = number;
  s.width = width;
  s.centreLine = bedOffset(ctx.ext, centre);
  s.pieces = bedClip(s.centreLine, ctx.outline, ctx.step);
  for (const Polyline& piece : s.pieces) {
    s.lengthM += bedPolyLen(piece);
    std::vector<LatLng> geo;
    geo.reserve(piece.size());
    for (const P2& p : piece) geo.push_back(ctx.frame.toLatLng(p));
    s.piecesLatLng.push_back(std::move(geo));
  }
  s.partial = partialIn || (ctx.bedLengthM > 0 && s.lengthM < 0.85 * ctx.bedLengthM);
  return s;
}

}  // namespace

P2 P2::unit() const {
  const double l = length();
  return l < 1e-12 ? P2{1.0, 0.0} : P2{x / l, y / l};
}

LocalFrame::LocalFrame(double lat, double lng)
    : originLat(lat), originLng(lng), metresPerDegLng(std::cos(lat * std::numbers::pi / 180.0) * 111320.0) {}

LocalFrame LocalFrame::around(const std::vector<LatLng>& points) {
  if (points.empty()) return LocalFrame(0, 0);
  double lat = 0, lng = 0;
  for (const LatLng& p : points) {
    lat += p.latitude;
    lng += p.longitude;
  }
  return LocalFrame(lat / static_cast<double>(points.size()), lng / static_cast<double>(points.size()));
}

P2 LocalFrame::toXY(const LatLng& p) const {
  return {(p.longitude - originLng) * metresPerDegLng, (p.latitude - originLat) * metresPerDegLat};
}

LatLng LocalFrame::toLatLng(const P2& p) const {
  return {originLat + p.y / metresPerDegLat, originLng + p.x / metresPerDegLng};
}

std::optional<P2> BedStrip::labelXY() const {
  if (pieces.empty()) return std::nullopt;
  const Polyline* longest = &pieces.front();
  double best = bedPolyLen(*longest);
  for (const Polyline& piece : pieces) {
    const double len = bedPolyLen(piece);
    if (len > best) {
      best = len;
      longest = &piece;
    }
  }
  return bedPointAt(*longest, best / 2);
}

double BedLayoutEngine::diag(const std::vector<P2>& points) {
  if (points.empty()) return 0;
  double minX = points[0].x, maxX = minX, minY = points[0].y, maxY = minY;
  for (const P2& p : points) {
    minX = std::min(minX, p.x);
    maxX = std::max(maxX, p.x);
    minY = std::min(minY, p.y);
    maxY = std::max(maxY, p.y);
  }
  return std::sqrt((maxX - minX) * (maxX - minX) + (maxY - minY) * (maxY - minY));
}

P2 BedLayoutEngine::centroid(const std::vector<P2>& points) {
  if (points.empty()) return {};
  P2 sum;
  for (const P2& p : points) sum = sum + p;
  return sum * (1.0 / static_cast<double>(points.size()));
}

bool BedLayoutEngine::containsXY(const std::vector<P2>& polygon, const P2& p) {
  bool inside = false;
  const std::size_t n = polygon.size();
  for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
    const P2& pi = polygon[i];
    const P2& pj = polygon[j];
    if ((pi.y > p.y) != (pj.y > p.y)) {
      const double x = (pj.x - pi.x) * (p.y - pi.y) / (pj.y - pi.y) + pi.x;
      if (p.x < x) inside = !inside;
    }
  }
  return inside;
}

std::optional<BedLayoutResult> BedLayoutEngine::compute(const std::vector<LatLng>& points, const BedConfig& config) {
  const std::vector<LatLng> ring = bedOpenRing(points);
  if (ring.size() < 3) return std::nullopt;
  for (const LatLng& p : ring)  // a point that is not a number lays out nothing
    if (!std::isfinite(p.latitude) || !std::isfinite(p.longitude)) return std::nullopt;
  BedLayoutResult r;
  r.frame = LocalFrame::around(ring);
  r.outline.reserve(ring.size());
  for (const LatLng& p : ring) r.outline.push_back(r.frame.toXY(p));
  r.areaM2 = std::abs(bedSignedArea(r.outline));
  if (!(r.areaM2 >= 0.05)) return std::nullopt;

  if (config.guide && config.guide->size() >= 2) {
    std::vector<P2> g;
    for (const LatLng& p : *config.guide) g.push_back(r.frame.toXY(p));
    g = bedDedupe(g);
    if (g.size() >= 2) r.guide = std::move(g);
  }
  r.guideAuto = r.guide.empty();
  if (r.guideAuto) r.guide = bedAutoGuide(r.outline);

  const double diag = BedLayoutEngine::diag(r.outline);
  const Polyline ext = bedExtend(r.guide, 1.5 * diag + 2);
  const std::vector<P2> dense = bedDensifyRing(r.outline, std::max(diag / 200, 0.1));
  double minOff = std::numeric_limits<double>::infinity(), maxOff = -minOff, minSt = minOff, maxSt = -minOff;
  for (const P2& p : dense) {
    const auto [off, st] = bedProject(ext, p);
    minOff = std::min(minOff, off);
    maxOff = std::max(maxOff, off);
    minSt = std::min(minSt, st);
    maxSt = std::max(maxSt, st);
  }
  r.widthM = std::max(0.0, maxOff - minOff);
  r.lengthM = std::max(0.0, maxSt - minSt);
  const double step = std::clamp(diag / 600, 0.05, 0.4);
  const BedStripContext ctx{ext, r.outline, r.frame, r.lengthM, step};

  if (config.layout != BedLayout::rows || !config.planned) {
    r.strips.push_back(bedMakeStrip(ctx, false, 1, (minOff + maxOff) / 2, r.widthM));
    return r;
  }
  const double S = config.stripWidthM, P = config.pathWidthM;
  double pos = minOff + (config.startWithPath ? P : 0.0);
  const double minKeep = std::min(S, 0.3);
  int n = 0;
  while (pos < maxOff - 0.02 && n < 400) {
    const double remaining = maxOff - pos;
    if (remaining < 0.4 * S) break;
    const double w = std::min(S, remaining);
    BedStrip s = bedMakeStrip(ctx, w < 0.98 * S, n + 1, pos + w / 2, w);
    if (s.lengthM >= minKeep) {
      r.strips.push_back(std::move(s));
      ++n;
    }
    pos += w + P;
  }
  return r;
}

std::optional<BedLayoutResult> BedLayoutEngine::computeLngLat(const std::vector<std::array<double, 2>>& lngLat,
                                                              const BedConfig& config) {
  std::vector<LatLng> points;
  points.reserve(lngLat.size());
  for (const auto& p : lngLat) points.push_back(LatLng{p[1], p[0]});
  return compute(points, config);
}

std::vector<LatLng> BedLayoutEngine::bandPolygon(const std::vector<LatLng>& line, double widthM) {
  if (line.size() < 2 || !(widthM > 0) || !std::isfinite(widthM)) return {};
  for (const LatLng& p : line)
    if (!std::isfinite(p.latitude) || !std::isfinite(p.longitude)) return {};
  const LocalFrame frame = LocalFrame::around(line);
  std::vector<P2> pts;
  for (const LatLng& p : line) pts.push_back(frame.toXY(p));
  pts = bedDedupe(pts);
  if (pts.size() < 2) return {};
  const Polyline left = bedOffsetRound(pts, widthM / 2);
  const Polyline right = bedOffsetRound(pts, -widthM / 2);
  std::vector<LatLng> out;
  out.reserve(left.size() + right.size());
  for (const P2& p : left) out.push_back(frame.toLatLng(p));
  for (auto it = right.rbegin(); it != right.rend(); ++it) out.push_back(frame.toLatLng(*it));
  return out;
}

}  // namespace grv
