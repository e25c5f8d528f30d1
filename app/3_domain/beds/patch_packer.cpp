#include "app/3_domain/beds/patch_packer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numeric>
#include <unordered_map>

#include "app/3_domain/beds/patch_mix.h"

namespace grv {
namespace patch_detail {

std::int64_t cellIndex(double v, double cell) { return static_cast<std::int64_t>(std::floor(v / cell)); }

std::int64_t cellKey(std::int64_t i, std::int64_t j) {
  return static_cast<std::int64_t>((static_cast<std::uint64_t>(i) * 73856093ULL) ^
                                   (static_cast<std::uint64_t>(j) * 19349663ULL));
}

double edgeDistance(const std::vector<P2>& outline, const P2& p) {
  double best = std::numeric_limits<double>::infinity();
  const std::size_t n = outline.size();
  for (std::size_t i = 0; i < n; ++i) {
    const P2 a = outline[i], b = outline[(i + 1) % n];
    const P2 ab = b - a;
    const double len2 = ab.x * ab.x + ab.y * ab.y;
    P2 nearest = a;
    if (len2 >= 1e-12) {
      const double t = std::clamp(((p.x - a.x) * ab.x + (p.y - a.y) * ab.y) / len2, 0.0, 1.0);
      nearest = a + ab * t;
    }
    best = std::min(best, (p - nearest).length());
  }
  return best;
}

void CellLists::reset(double cell, double minX, double minY, double maxX, double maxY) {
  cell_ = cell;
  dense_.clear();
  spill_.clear();
  if (!(minX <= maxX && minY <= maxY)) {
    i0_ = j0_ = ni_ = nj_ = 0;
    return;
  }
  i0_ = cellIndex(minX, cell);
  j0_ = cellIndex(minY, cell);
  ni_ = cellIndex(maxX, cell) - i0_ + 1;
  nj_ = cellIndex(maxY, cell) - j0_ + 1;
  if (ni_ * nj_ > 4'000'000) {  // an absurd box: everything spills
    i0_ = j0_ = ni_ = nj_ = 0;
    return;
  }
  dense_.resize(static_cast<std::size_t>(ni_ * nj_));
}

void CellLists::add(const P2& p, std::size_t index) {
  const std::int64_t i = cellIndex(p.x, cell_), j = cellIndex(p.y, cell_);
  if (i >= i0_ && i < i0_ + ni_ && j >= j0_ && j < j0_ + nj_)
    dense_[static_cast<std::size_t>((i - i0_) * nj_ + (j - j0_))].push_back(index);
  else
    spill_[cellKey(i, j)].push_back(index);
}

PlacementGrid::PlacementGrid(const std::vector<P2>& outline) {
  double minX = std::numeric_limits<double>::infinity(), maxX = -minX, minY = minX, maxY = -minX;
  for (const P2& p : outline) {
    minX = std::min(minX, p.x);
    maxX = std::max(maxX, p.x);
    minY = std::min(minY, p.y);
    maxY = std::max(maxY, p.y);
  }
  cells.reset(kCell, minX, minY, maxX, maxY);
}

void PlacementGrid::add(std::size_t index) { cells.add((*placements)[index].pos, index); }

double spacing(const CropProfile& profile, double scale) { return PatchPacker::spacingOf(profile) * scale; }

}  // namespace patch_detail

namespace {

using patch_detail::PlacementGrid;

bool patchHas(const std::vector<std::string>& keys, const std::string& key) {
  return std::find(keys.begin(), keys.end(), key) != keys.end();
}

// The hexagonal lattice of candidate points of a clustered crop: rows from north to south, each
// west to east, at least `margin` inside the outline; widened to about 20,000 points.
std::vector<P2> patchCandidates(const std::vector<P2>& outline, double step, double margin) {
  if (outline.empty()) return {};
  double minX = outline[0].x, maxX = minX, minY = outline[0].y, maxY = minY;
  for (const P2& p : outline) {
    minX = std::min(minX, p.x);
    maxX = std::max(maxX, p.x);
    minY = std::min(minY, p.y);
    maxY = std::max(maxY, p.y);
  }
  double rowDist = step * std::sqrt(3.0) / 2;
  const double estimate = (maxX - minX) / step * (maxY - minY) / rowDist;
  const double widen = estimate > 20000 ? std::sqrt(estimate / 20000) : 1.0;
  const double xStep = step * widen;
  rowDist *= widen;
  std::vector<P2> out;
  int row = 0;
  for (double y = maxY - margin; y >= minY + margin; y = maxY - margin - (++row) * rowDist) {
    for (double x = minX + margin + (row % 2 == 1 ? xStep / 2 : 0.0); x <= maxX - margin; x += xStep) {
      const P2 p{x, y};
      if (BedLayoutEngine::containsXY(outline, p) && patch_detail::edgeDistance(outline, p) >= margin) out.push_back(p);
    }
  }
  return out;
}

struct PatchRun {
  const std::vector<P2>& outline;
  double scale;
  std::int64_t seed;
  PlacementGrid grid;
  std::vector<PatchPlacement> placements;
  std::map<std::string, CropProfile> profiles;

  PatchRun(const std::vector<P2>& o, double s, std::int64_t sd) : outline(o), scale(s), seed(sd), grid(o) {
    grid.placements = &placements;
  }
  PatchRun(const PatchRun&) = delete;
  PatchRun& operator=(const PatchRun&) = delete;

  void place(const std::string& id, const P2& pos, double r) {
    placements.push_back(PatchPlacement{id, pos, r});
    grid.add(placements.size() - 1);
  }

  bool isFree(const P2& point, double r) const {
    bool free = true;
    grid.near(point, 1.0 + r, [&](const PatchPlacement& q) {
      if ((q.pos - point).length() < 0.98 * (q.r + r)) free = false;
      return free;
    });
    return free;
  }

  double score(const P2& point, const std::string& id, const CropProfile& profile, double r) const {
    double sum = 0;
    grid.near(point, r + 0.6, [&](const PatchPlacement& q) {
      double gap = (q.pos - point).length() - r - q.r;
      if (gap > 0.35) return true;
      gap = std::clamp(gap, 0.0, 0.35);
      const double d = 1 - (gap / 0.35) * 0.6;
      if (q.id == id) {
        sum += 2 * d;
        return true;
      }
      auto it = profiles.find(q.id);
      if (it == profiles.end()) return true;
      const CropProfile& other = it->second;
      if (patchHas(profile.badNeighbours, other.key) || patchHas(other.badNeighbours, profile.key))
        sum -= 4 * d;
      else if (patchHas(profile.goodNeighbours, other.key) || patchHas(other.goodNeighbours, profile.key))
        sum += 1.5 * d;
      return true;
    });
    return sum;
  }

  // Clustered placement of one crop: each plant on the free candidate with the best neighbour
  // score (ties to the earlier candidate). Scores and free flags are worked out once per
  // candidate, then brought up to date around each plant placed: a plant changes them only
  // within the reach of the score (gap up to 0.35 m) and of the free test.
  std::int64_t placeCluster(const std::string& id, const CropProfile& profile, std::int64_t count) {
    const double spacing = patch_detail::spacing(profile, scale);
    const double r = spacing / 2;
    const std::vector<P2> candidates = patchCandidates(outline, spacing, 0.85 * r);
    const std::size_t n = candidates.size();
    if (n == 0 || count <= 0) return 0;
    std::vector<char> taken(n, 0), free(n, 0);
    std::vector<double> scores(n, 0.0);
    for (std::size_t i = 0; i < n; ++i) {
      free[i] = isFree(candidates[i], r);
      if (free[i]) scores[i] = score(candidates[i], id, profile, r);
    }
    const double reach = 2 * r + 0.35 + 1e-6;
    std::unordered_map<std::int64_t, std::vector<std::size_t>> byCell;
    for (std::size_t i = 0; i < n; ++i)
      byCell[patch_detail::cellKey(patch_detail::cellIndex(candidates[i].x, reach),
                                   patch_detail::cellIndex(candidates[i].y, reach))]
          .push_back(i);
    // Whether the grid cell of `q` lies in the cells `near` visits around `c` with radius R.
    const auto inRange = [](const P2& c, double R, const P2& q) {
      constexpr double cell = PlacementGrid::kCell;
      const std::int64_t qi = patch_detail::cellIndex(q.x, cell), qj = patch_detail::cellIndex(q.y, cell);
      return qi >= patch_detail::cellIndex(c.x - R, cell) && qi <= patch_detail::cellIndex(c.x + R, cell) &&
             qj >= patch_detail::cellIndex(c.y - R, cell) && qj <= patch_detail::cellIndex(c.y + R, cell);
    };
    std::int64_t placed = 0;
    while (placed < count) {
      std::size_t best = n;
      for (std::size_t i = 0; i < n; ++i) {
        if (taken[i] || !free[i]) continue;
        if (best == n || scores[i] > scores[best] + 1e-9) best = i;
      }
      if (best == n) break;
      const P2 pos = candidates[best];
      place(id, pos, r);
      taken[best] = 1;
      ++placed;
      const std::int64_t ci = patch_detail::cellIndex(pos.x, reach), cj = patch_detail::cellIndex(pos.y, reach);
      for (std::int64_t i = ci - 1; i <= ci + 1; ++i) {
        for (std::int64_t j = cj - 1; j <= cj + 1; ++j) {
          auto it = byCell.find(patch_detail::cellKey(i, j));
          if (it == byCell.end()) continue;
          for (std::size_t c : it->second) {
            if (taken[c] || !free[c]) continue;
            const P2 at = candidates[c];
            const double dist = (pos - at).length();
            if (dist < 0.98 * (r + r) && inRange(at, 1.0 + r, pos)) {
              free[c] = 0;
              continue;
            }
            const double gap = dist - r - r;
            if (gap > 0.35 || !inRange(at, r + 0.6, pos)) continue;
            scores[c] += 2 * (1 - (std::clamp(gap, 0.0, 0.35) / 0.35) * 0.6);  // a plant of its own kind
          }
        }
      }
    }
    return placed;
  }

  std::int64_t placeMixed(const std::string& id, const CropProfile& profile, std::int64_t count, bool refine,
                          double pad) {
    const double r = patch_detail::spacing(profile, scale) / 2;
    return placeMix(outline, id, profile, r, count, grid, placements, profiles, seed, refine, pad);
  }
};

PatchResult patchPackWith(const std::vector<P2>& outline, const std::vector<PatchItem>& items, std::size_t k,
                          double scale, std::int64_t seed) {
  PatchRun run(outline, scale, seed);
  for (const PatchItem& item : items) run.profiles.insert_or_assign(item.id, item.profile);
  PatchResult result;
  std::int64_t budget = PatchPacker::kPlantBudget;
  for (std::size_t j = 0; j < items.size(); ++j) {
    const PatchItem& item = items[j];
    const std::int64_t n = std::min(item.quantity, budget);
    if (n <= 0) continue;
    std::int64_t c = 0;
    if (j < k) {
      c = run.placeCluster(item.id, item.profile, n);
    } else {
      const double pad = j + 1 < items.size() ? patch_detail::spacing(items[j + 1].profile, scale) : 0.0;
      c = run.placeMixed(item.id, item.profile, n, true, pad);
    }
    result.placed[item.id] = c;
    budget -= c;
  }
  result.placements = std::move(run.placements);
  return result;
}

// Shortfalls weighted by the area the missing plants would take: `total` leaves out the last
// item (unless it is the only one), `sum` counts every item.
std::pair<double, double> patchShortfall(const PatchResult& result, const std::vector<PatchItem>& items) {
  double total = 0, sum = 0;
  for (std::size_t j = 0; j < items.size(); ++j) {
    const double missing = static_cast<double>(items[j].quantity - result.placedOf(items[j].id));
    if (missing <= 0) continue;
    const double sp = PatchPacker::spacingOf(items[j].profile);
    const double weighted = missing * sp * sp;
    sum += weighted;
    if (j + 1 < items.size() || items.size() == 1) total += weighted;
  }
  return {total, sum};
}

PatchResult patchPackAt(const std::vector<P2>& outline, const std::vector<PatchItem>& items,
                        PatchArrangement arrangement, double scale, std::int64_t seed) {
  if (arrangement == PatchArrangement::cluster) return patchPackWith(outline, items, items.size(), scale, seed);
  PatchResult best;
  double bestTotal = 0, bestSum = 0;
  for (std::size_t k = 0; k <= items.size(); ++k) {
    PatchResult run = patchPackWith(outline, items, k, scale, seed);
    const auto [total, sum] = patchShortfall(run, items);
    if (k == 0 || total < bestTotal - 1e-9 || (total <= bestTotal + 1e-9 && sum < bestSum - 1e-9)) {
      best = std::move(run);
      bestTotal = total;
      bestSum = sum;
    }
    if (total == 0) break;
  }
  return best;
}

// The outline, or no outline (room for nothing) when a point is not a number.
const std::vector<P2>& patchUsableOutline(const std::vector<P2>& outline) {
  static const std::vector<P2> none;
  for (const P2& p : outline)
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return none;
  return outline;
}

bool patchComplete(const PatchResult& result, const std::vector<PatchItem>& items) {
  return std::all_of(items.begin(), items.end(), [&](const PatchItem& item) {
    return result.placedOf(item.id) >= std::min(item.quantity, PatchPacker::kPlantBudget);
  });
}

}  // namespace

std::int64_t PatchResult::placedOf(const std::string& id) const {
  auto it = placed.find(id);
  return it == placed.end() ? 0 : it->second;
}

double PatchPacker::spacingOf(const CropProfile& profile) {
  return std::max((profile.rowCm + profile.inRowCm) / 200.0, 0.05);
}

std::vector<PatchItem> PatchPacker::ordered(const std::vector<PatchItem>& items) {
  std::vector<PatchItem> out = items;
  std::stable_sort(out.begin(), out.end(),
                   [](const PatchItem& a, const PatchItem& b) { return spacingOf(a.profile) > spacingOf(b.profile); });
  return out;
}

PatchResult PatchPacker::pack(const std::vector<P2>& givenOutline, const std::vector<PatchItem>& items,
                              PatchArrangement arrangement, std::int64_t seed) {
  const std::vector<P2>& outline = patchUsableOutline(givenOutline);
  const std::vector<PatchItem> order = ordered(items);
  PatchResult result = patchPackAt(outline, order, arrangement, 1.0, seed);
  result.scale = 1.0;
  if (patchComplete(result, order)) return result;
  for (double scale : {0.85, 0.7, 0.55}) {
    result = patchPackAt(outline, order, arrangement, scale, seed);
    result.scale = scale;
    if (patchComplete(result, order)) return result;
  }
  return result;
}

std::int64_t PatchPacker::capacity(const std::vector<P2>& givenOutline, const PatchResult& result,
                                   const CropProfile& profile, PatchArrangement arrangement,
                                   const std::map<std::string, CropProfile>& profiles, std::int64_t seed) {
  const std::vector<P2>& outline = patchUsableOutline(givenOutline);
  const auto placedCount = static_cast<std::int64_t>(result.placements.size());
  const std::int64_t budget = placedCount >= kPlantBudget ? 0 : kPlantBudget - placedCount;
  const auto loadResult = [&](PatchRun& run) {
    run.profiles = profiles;
    run.profiles.insert_or_assign("_probe", profile);
    run.placements = result.placements;
    for (std::size_t i = 0; i < run.placements.size(); ++i) run.grid.add(i);
  };
  PatchRun clustered(outline, 1.0, seed);
  loadResult(clustered);
  const std::int64_t b = clustered.placeCluster("_probe", profile, budget);
  if (arrangement == PatchArrangement::cluster) return b;
  PatchRun mixed(outline, 1.0, seed);
  loadResult(mixed);
  return std::max(mixed.placeMixed("_probe", profile, budget, false, 0.0), b);
}

}  // namespace grv
