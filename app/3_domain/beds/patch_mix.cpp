// Mixed placement: a jittered lattice of candidate points, a greedy choice by a smooth measure of
// free room (a soft minimum of the clearances around a point) re-scored lazily, a fallback scan,
// then local moves. Deterministic for a seed.
#include <algorithm>
#include <cmath>
#include <limits>
#include <queue>
#include <random>

#include "app/3_domain/beds/patch_mix.h"

namespace grv::patch_detail {
namespace {

// The candidate lattice of one placement call.
struct MixField {
  std::vector<P2> points;
  std::vector<double> edge;    // distance to the outline minus r
  std::vector<double> jitter;  // tie-breaking, metres
  CellLists buckets;

  std::size_t size() const { return points.size(); }

  static MixField build(const std::vector<P2>& outline, std::int64_t seed, double r) {
    MixField f;
    if (outline.empty()) return f;
    double minX = outline[0].x, maxX = minX, minY = outline[0].y, maxY = minY;
    for (const P2& p : outline) {
      minX = std::min(minX, p.x);
      maxX = std::max(maxX, p.x);
      minY = std::min(minY, p.y);
      maxY = std::max(maxY, p.y);
    }
    const double area = std::max((maxX - minX) * (maxY - minY), 1e-6);
    double step = std::clamp(r / 4, 0.02, 0.12);
    step = std::max(step, std::sqrt(area / 6000));
    const double rowDist = step * std::sqrt(3.0) / 2;
    std::mt19937_64 random(static_cast<std::uint64_t>(seed) * 7919ULL + 17ULL);
    const auto uniform = [&random] { return static_cast<double>(random() >> 11) * 0x1.0p-53; };
    const double ox = uniform();
    const double oy = uniform();
    int row = 0;
    for (double y = minY + oy * rowDist; y <= maxY; y = minY + oy * rowDist + (++row) * rowDist) {
      const double x0 = minX + ox * step + (row % 2 == 1 ? step / 2 : 0.0);
      for (int col = 0;; ++col) {
        const double x = x0 + col * step;
        if (x > maxX) break;
        const P2 p{x, y};
        if (!BedLayoutEngine::containsXY(outline, p)) continue;
        const double d = edgeDistance(outline, p);
        if (d < 0.85 * r) continue;
        f.points.push_back(p);
        f.edge.push_back(d - r);
        f.jitter.push_back((uniform() - 0.5) * 0.002 * step);
      }
    }
    f.buckets.reset(std::max(4 * step, 0.25), minX, minY, maxX, maxY);
    for (std::size_t i = 0; i < f.points.size(); ++i) f.buckets.add(f.points[i], i);
    return f;
  }

  // Every point index in the cells around p (no distance filter), cell columns west to east.
  template <class Visit>
  void near(const P2& p, double R, Visit&& visit) const {
    buckets.near(p, R, [&](std::size_t k) {
      visit(k);
      return true;
    });
  }

  // Per point: the sum over the outline's edges of exp(−b × (distance − a)).
  std::vector<double> edgeSums(const std::vector<P2>& outline, double a, double b) const {
    std::vector<double> out(points.size(), 0.0);
    const std::size_t n = outline.size();
    for (std::size_t k = 0; k < points.size(); ++k) {
      const P2 p = points[k];
      double sum = 0;
      for (std::size_t i = 0; i < n; ++i) {
        const P2 s = outline[i], e = outline[(i + 1) % n];
        const P2 se = e - s;
        const double len2 = se.x * se.x + se.y * se.y;
        if (len2 < 1e-12) continue;
        const double t = std::clamp(((p.x - s.x) * se.x + (p.y - s.y) * se.y) / len2, 0.0, 1.0);
        sum += std::exp(-b * ((p - (s + se * t)).length() - a));
      }
      out[k] = sum;
    }
    return out;
  }
};

// What the plants placed before this call leave at each point.
struct MixCrowding {
  std::vector<double> minGap;   // smallest gap to an earlier plant; +infinity without one
  std::vector<double> bonus;    // neighbour bonus
  std::vector<double> costPad;  // sum of exp(−e × (gap − pad)) over the recorded gaps
  std::vector<double> costZero; // the same with no pad
};

struct MixQueueEntry {
  double score;
  std::size_t index;
  std::uint64_t version;
};

struct MixQueueOrder {
  // Highest score first; equal scores by the smaller index.
  bool operator()(const MixQueueEntry& a, const MixQueueEntry& b) const {
    if (a.score != b.score) return a.score < b.score;
    return a.index > b.index;
  }
};

std::vector<std::size_t> mixAttempt(const MixField& field, const std::vector<P2>& outline, const MixCrowding& crowd,
                                    const std::vector<double>& cost, std::int64_t count, bool refine, double r,
                                    double pad) {
  const double tol = -0.02 * r;
  const double e = 2 / r;
  const double R = 2 * r + pad + 9.3 / e;
  const std::size_t n = field.size();
  std::vector<double> pressure = field.edgeSums(outline, r + pad / 2, e);
  for (std::size_t i = 0; i < n; ++i) pressure[i] += cost[i];
  std::vector<int> blocked(n, 0);
  std::vector<std::uint64_t> version(n, 0);
  std::vector<char> chosen(n, 0);
  std::vector<std::size_t> list;

  const auto add = [&](std::size_t j, int s) {
    const P2 pj = field.points[j];
    field.near(pj, R, [&](std::size_t k) {
      const double d = (field.points[k] - pj).length();
      if (d > R) return;
      const double g = d - 2 * r - pad;
      pressure[k] += s * std::exp(-e * g);
      if (g < tol) blocked[k] += s;
      ++version[k];
    });
  };
  const auto share = [&](const P2& pos, std::size_t k) {
    const double d = (field.points[k] - pos).length();
    return d > R ? 0.0 : std::exp(-e * (d - 2 * r - pad));
  };
  const auto score = [&](std::size_t k, double p) {
    return -std::log(std::max(p, 1e-300)) / e + crowd.bonus[k] + field.jitter[k];
  };
  const auto take = [&](std::size_t i) {
    list.push_back(i);
    chosen[i] = 1;
    add(i, +1);
  };
  const auto releaseAll = [&](const std::vector<std::size_t>& which) {
    for (std::size_t j : which) {
      add(j, -1);
      chosen[j] = 0;
    }
  };
  const auto wanted = static_cast<std::size_t>(std::max<std::int64_t>(count, 0));

  std::priority_queue<MixQueueEntry, std::vector<MixQueueEntry>, MixQueueOrder> queue;
  for (std::size_t i = 0; i < n; ++i)
    if (crowd.minGap[i] >= tol) queue.push({score(i, pressure[i]), i, 0});
  while (list.size() < wanted && !queue.empty()) {
    const MixQueueEntry top = queue.top();
    queue.pop();
    const std::size_t i = top.index;
    if (chosen[i] || blocked[i] > 0) continue;
    if (top.version == version[i])
      take(i);
    else
      queue.push({score(i, pressure[i]), i, version[i]});
  }

  if (list.size() < wanted) {
    const std::vector<std::size_t> greedy = list;
    releaseAll(greedy);
    list.clear();
    for (std::size_t i = 0; i < n && list.size() < wanted; ++i)
      if (blocked[i] < 1 && crowd.minGap[i] >= tol) take(i);
    if (list.size() <= greedy.size()) {
      const std::vector<std::size_t> scanned = list;
      releaseAll(scanned);
      list.clear();
      for (std::size_t i : greedy) take(i);
    }
  }

  const std::size_t k = list.size();
  if (!refine || k < 2 || k > 60) return list;
  const double Rm = std::max(6 * r + pad, 0.5);
  const double work = static_cast<double>(std::max<std::size_t>(1, n * k));
  const int sweeps = static_cast<int>(std::min(8.0, std::floor(6'000'000.0 / work)));
  for (int sweep = 0; sweep < sweeps; ++sweep) {
    bool moved = false;
    for (std::size_t j = 0; j < k; ++j) {
      const std::size_t o = list[j];
      const P2 po = field.points[o];
      double B = score(o, pressure[o] - share(po, o));
      std::size_t best = o;
      field.near(po, Rm, [&](std::size_t c) {
        if (c == o || chosen[c] || crowd.minGap[c] < tol) return;
        const double D = (field.points[c] - po).length() - 2 * r - pad;
        if (blocked[c] - (D < tol ? 1 : 0) > 0) return;
        const double G = score(c, pressure[c] - share(po, c));
        if (G > B + 1e-9) {
          best = c;
          B = G;
        }
      });
      if (best != o) {
        add(o, -1);
        chosen[o] = 0;
        list[j] = best;
        chosen[best] = 1;
        add(best, +1);
        moved = true;
      }
    }
    if (!moved) break;
  }
  return list;
}

bool mixHas(const std::vector<std::string>& keys, const std::string& key) {
  return std::find(keys.begin(), keys.end(), key) != keys.end();
}

}  // namespace

std::int64_t placeMix(const std::vector<P2>& outline, const std::string& id, const CropProfile& profile, double r,
                      std::int64_t count, PlacementGrid& grid, std::vector<PatchPlacement>& placements,
                      const std::map<std::string, CropProfile>& profiles, std::int64_t seed, bool refine, double pad) {
  if (count <= 0) return 0;
  const MixField field = MixField::build(outline, seed, r);
  const std::size_t n = field.size();
  if (n == 0) return 0;
  double maxR = 0;
  for (const PatchPlacement& p : placements) maxR = std::max(maxR, p.r);
  const double e = 2 / r;
  const double padFactor = std::exp(e * pad);  // exp(−e × (gap − pad)) = exp(−e × gap) × exp(e × pad)

  // How each earlier plant stands to this crop when close: −1 a bad neighbour, +1 a good one, 0
  // neither (or the same item, or a crop without a profile).
  std::vector<signed char> relation(placements.size(), 0);
  for (std::size_t k = 0; k < placements.size(); ++k) {
    const PatchPlacement& q = placements[k];
    if (q.id == id) continue;
    auto it = profiles.find(q.id);
    if (it == profiles.end()) continue;
    const CropProfile& other = it->second;
    if (mixHas(profile.badNeighbours, other.key) || mixHas(other.badNeighbours, profile.key))
      relation[k] = -1;
    else if (mixHas(profile.goodNeighbours, other.key) || mixHas(other.goodNeighbours, profile.key))
      relation[k] = 1;
  }

  MixCrowding crowd;
  crowd.minGap.assign(n, std::numeric_limits<double>::infinity());
  crowd.bonus.assign(n, 0.0);
  crowd.costPad.assign(n, 0.0);
  crowd.costZero.assign(n, 0.0);
  for (std::size_t i = 0; i < n; ++i) {
    const P2 p = field.points[i];
    const double Ri = std::max(field.edge[i] + r + maxR + 0.05, maxR + r + pad + 4.65 * r);
    bool bad = false;
    int good = 0;
    double minGap = std::numeric_limits<double>::infinity(), costPad = 0, costZero = 0;
    grid.cells.near(p, Ri, [&](std::size_t k) {
      const PatchPlacement& q = placements[k];
      const double gap = (q.pos - p).length() - r - q.r;
      minGap = std::min(minGap, gap);
      const double term = std::exp(-e * gap);
      costZero += term;
      costPad += term * padFactor;
      if (relation[k] != 0 && gap <= (q.r + r) * 0.5) {
        if (relation[k] < 0)
          bad = true;
        else
          ++good;
      }
      return true;
    });
    crowd.minGap[i] = minGap;
    crowd.bonus[i] = (bad ? -1000.0 : 0.0) + 0.25 * r * std::min(good, 3);
    crowd.costPad[i] = costPad;
    crowd.costZero[i] = costZero;
  }

  std::vector<std::size_t> result = mixAttempt(field, outline, crowd, crowd.costPad, count, refine, r, pad);
  if (pad > 0 && static_cast<std::int64_t>(result.size()) < count) {
    std::vector<std::size_t> plain = mixAttempt(field, outline, crowd, crowd.costZero, count, refine, r, 0.0);
    if (plain.size() > result.size()) result = std::move(plain);
  }
  for (std::size_t i : result) {
    placements.push_back(PatchPlacement{id, field.points[i], r});
    grid.add(placements.size() - 1);
  }
  return static_cast<std::int64_t>(result.size());
}

}  // namespace grv::patch_detail
