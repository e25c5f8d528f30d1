#pragma once
// Inside the patch packer (its .cpp files only): the hash grid of placed plants, the distance to
// the bed outline and the mixed placement, which spreads the plants of one crop evenly over the
// bed on a fine jittered lattice.
#include <algorithm>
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

// Lists of indices by square cells: a dense array over the cells of a box, and a spill map (by
// cell key) for cells outside it. `near` visits the cells from (x − R, y − R) to (x + R, y + R),
// cell columns west to east, each column south to north, each list in insertion order, without a
// distance filter; it stops when `visit` answers false.
class CellLists {
 public:
  void reset(double cell, double minX, double minY, double maxX, double maxY);
  double cell() const { return cell_; }
  void add(const P2& p, std::size_t index);

  template <class Visit>
  void near(const P2& p, double R, Visit&& visit) const {
    std::int64_t ia = cellIndex(p.x - R, cell_), ib = cellIndex(p.x + R, cell_);
    std::int64_t ja = cellIndex(p.y - R, cell_), jb = cellIndex(p.y + R, cell_);
    if (spill_.empty()) {  // nothing outside the box: only its cells can hold entries
      ia = std::max(ia, i0_);
      ib = std::min(ib, i0_ + ni_ - 1);
      ja = std::max(ja, j0_);
      jb = std::min(jb, j0_ + nj_ - 1);
    }
    for (std::int64_t i = ia; i <= ib; ++i) {
      for (std::int64_t j = ja; j <= jb; ++j) {
        const std::vector<std::size_t>* list = nullptr;
        if (i >= i0_ && i < i0_ + ni_ && j >= j0_ && j < j0_ + nj_) {
          list = &dense_[static_cast<std::size_t>((i - i0_) * nj_ + (j - j0_))];
        } else if (!spill_.empty()) {
          auto it = spill_.find(cellKey(i, j));
          if (it != spill_.end()) list = &it->second;
        }
        if (!list) continue;
        for (std::size_t index : *list)
          if (!visit(index)) return;
      }
    }
  }

 private:
  double cell_ = 0.5;
  std::int64_t i0_ = 0, j0_ = 0, ni_ = 0, nj_ = 0;
  std::vector<std::vector<std::size_t>> dense_;
  std::unordered_map<std::int64_t, std::vector<std::size_t>> spill_;
};

// Placed plants by 0.5 m cells, as indices into `placements`.
struct PlacementGrid {
  static constexpr double kCell = 0.5;
  const std::vector<PatchPlacement>* placements = nullptr;
  CellLists cells;

  // The cells over the bed's outline are kept densely.
  explicit PlacementGrid(const std::vector<P2>& outline);
  void add(std::size_t index);
  template <class Visit>
  void near(const P2& p, double R, Visit&& visit) const {
    cells.near(p, R, [&](std::size_t index) { return visit((*placements)[index]); });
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
