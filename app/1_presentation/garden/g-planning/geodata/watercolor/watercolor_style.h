#pragma once
// The watercolour map style's colour wash: raster street tiles desaturated to 55 % and mixed
// 38 % with the paper colour (245, 240, 232), alpha unchanged. The planner map puts tileFilter()
// on its street tiles while the watercolour style is chosen and no vector style is loaded.
#include "platform/map/color_matrix.h"

namespace grv {

class WatercolorStyle {
 public:
  static constexpr double kSaturation = 0.55;  // kept saturation
  static constexpr double kWash = 0.38;        // share of the paper colour

  // The 4 × 5 matrix (rows red, green, blue, alpha; offsets in 0..255).
  static map::ColorMatrix washMatrix();
  // The tile layers' colour filter: the wash, made on first use and kept for the process.
  static const map::ColorMatrix& tileFilter();
};

}  // namespace grv
