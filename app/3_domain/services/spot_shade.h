#pragma once
// SpotShade: the shade at one spot as the shade analysis assessed it, handed to the rules that
// weigh shade (vitality today, the underplanting field) as a plain value.
//
// Shade levels, lightest first: 0 sun, 1 light, 2 partial, 3 full. A species with shade
// tolerance t (1..4) tolerates the level t − 1 (clamped to 0..3).
#include <algorithm>
#include <cstdint>

namespace grv {

struct SpotShade {
  int level = 0;           // the assessed shade level 0..3
  int toleratedLevel = 0;  // the darkest level the species tolerates, 0..3
  double share = 0;        // the weighted shade share 0..1

  // The level a shade tolerance (1..4) tolerates.
  static int toleratedLevelOf(std::int64_t shadowTolerance) {
    return static_cast<int>(std::clamp<std::int64_t>(shadowTolerance - 1, 0, 3));
  }
  // Darker than the species tolerates.
  bool tooShady() const { return level - toleratedLevel > 0; }
  bool operator==(const SpotShade&) const = default;
};

}  // namespace grv
