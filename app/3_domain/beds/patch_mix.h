#pragma once
// Inside the patch packer (its .cpp files only): the hash grid of placed plants, the distance to
// the bed outline and the mixed placement, which spreads the plants of one crop evenly over the
// bed on a fine jittered lattice.
#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/3_domain/beds/patch_packer.h"

namespace grv::patch_detail {

// floor(v / cell) as an integer.
std::int64_t cellIndex(double v, double cell);
// The key of cell (i, j): (i × 73856093) XOR (j × 19349663), 64-bit with wrap-around. Two cells
// may share a key, which only merges their lists.
std::int64_t cellKey(std::int64_t i, std::int64_t j);
// The smallest distance from the point to an edge of the outline; infinity for no outline.
double edgeDistance(const std::vector<P2>& outline, const P2& p);
// The crop spacing at a spacing scale.
double spacing(const CropProfile& profile, double scale);

// Placed plants by 0.5 m cells, as indices into `placements`.
struct PlacementGrid {
  static constexpr double kCell = 0.5;
  const std::vector<PatchPlacement>* placements = nullptr;
  std::unordered_map<std::int64_t, std::vector<std::size_t>> cells;

  void add(std::size_t index);
  // Visits every placement stored under the cells from (x − R, y − R) to (x + R, y + R), cell
  // columns west to east, each column south to north, each cell in insertion order, without a
  // distance filter; stops when `visit` answers false.
  template <class Visit>
  void near(const P2& p, double R, Visit&& visit) const {
    const std::int64_t i0 = cellIndex(p.x - R, kCell), i1 = cellIndex(p.x + R, kCell);
    const std::int64_t j0 = cellIndex(p.y - R, kCell), j1 = cellIndex(p.y + R, kCell);
    for (std::int64_t i = i0; i <= i1; ++i) {
      for (std::int64_t j = j0; j <= j1; ++j) {
        auto it = cells.find(cellKey(i, j));
        if (it == cells.end()) continue;
        for (std::size_t index : it->second)
          if (!visit((*placements)[index])) return;
      }
    }
  }
};

// Places up to `count` plants of radius r of one crop mixed over the bed, adds them to the grid
// and the placements, and answers how many it placed. `profiles`: the crop of every item id for
// the neighbour bonus; `refine`: improve the choice by local moves; `pad`: room in metres kept
// around each plant for the crop placed next.
std::int64_t placeMix(const std::vector<P2>& outline, const std::string& id, const CropProfile& profile, double r,
                      std::int64_t count, PlacementGrid& grid, std::vector<PatchPlacement>& placements,
                      const std::map<std::string, CropProfile>& profiles, std::int64_t seed, bool refine, double pad);

}  // namespace grv::patch_detail
