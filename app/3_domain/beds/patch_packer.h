#pragma once
// PatchPacker: places the plantings of a patch bed as single plants inside the bed outline: each
// plant a circle of half its crop spacing. `cluster` puts every crop in its own clump; `mix`
// spreads crops through each other (seeded, deterministic). When not everything fits, the
// spacing is tightened step by step (0.85, 0.7, 0.55). Pure and synchronous: the same arguments
// give the same result.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "app/3_domain/beds/bed_config.h"
#include "app/3_domain/beds/bed_layout_engine.h"
#include "app/3_domain/beds/crop_profile.h"

namespace grv {

// One planting to place.
struct PatchItem {
  std::string id;              // the planting's id; labels its placements
  CropProfile profile;         // spacing and neighbours
  std::int64_t quantity = 1;   // plants wanted
  bool operator==(const PatchItem&) const = default;
};

// One placed plant.
struct PatchPlacement {
  std::string id;  // the item's id ("_probe" for capacity probes)
  P2 pos;          // centre, metres in the bed's local frame
  double r = 0.0;  // radius: half the crop spacing in force
  bool operator==(const PatchPlacement&) const = default;
};

struct PatchResult {
  std::vector<PatchPlacement> placements;  // items in packing order, each in its final order
  std::map<std::string, std::int64_t> placed;  // per item id; no entry for a skipped item
  double scale = 1.0;                      // spacing scale used: 1.0, 0.85, 0.7 or 0.55

  std::int64_t placedOf(const std::string& id) const;
  bool operator==(const PatchResult&) const = default;
};

class PatchPacker {
 public:
  // At most this many plants per packing and per capacity probe.
  static constexpr std::int64_t kPlantBudget = 1500;

  // `outline`: the bed outline in its local frame, an open ring. `seed`: the configuration's
  // mix seed (0 without one); it only moves mixed placement.
  static PatchResult pack(const std::vector<P2>& outline, const std::vector<PatchItem>& items,
                          PatchArrangement arrangement, std::int64_t seed);
  // The items in packing order: widest spacing first, equal spacings in input order.
  static std::vector<PatchItem> ordered(const std::vector<PatchItem>& items);
  // How many plants of `profile` would still fit beside those of `result`. `profiles`: the profile
  // of every item id of `result`.
  static std::int64_t capacity(const std::vector<P2>& outline, const PatchResult& result, const CropProfile& profile,
                               PatchArrangement arrangement, const std::map<std::string, CropProfile>& profiles,
                               std::int64_t seed);
  // The unscaled spacing of a crop in metres: the mean of row and in-row spacing, at least 0.05.
  static double spacingOf(const CropProfile& profile);
};

}  // namespace grv
