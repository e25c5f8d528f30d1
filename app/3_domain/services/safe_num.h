#pragma once
// NaN-safe number helpers shared by the garden rules.
#include <cmath>
#include <cstdint>
#include <optional>

namespace grv::safe_num {

// x clamped to lo..hi. A NaN lower bound counts as 0, a NaN upper bound as the lower bound, a
// lower bound above the upper one is lowered to it, and a NaN x gives the lower bound.
inline double clamp(double x, double lo, double hi) {
  if (std::isnan(lo)) lo = 0;
  if (std::isnan(hi)) hi = lo;
  if (lo > hi) lo = hi;
  if (std::isnan(x) || x < lo) return lo;
  if (x > hi) return hi;
  return x;
}

// Rounded to the nearest whole number, halves away from zero (std::round).
inline double roundHalfAway(double x) { return std::round(x); }

// The whole number nearest to x (halves away from zero), or none when x is not finite or lies
// outside the 64-bit range.
inline std::optional<std::int64_t> roundToInt(double x) {
  if (!std::isfinite(x)) return std::nullopt;
  double r = std::round(x);
  if (r < -9.2e18 || r > 9.2e18) return std::nullopt;
  return static_cast<std::int64_t>(r);
}

// The number when it is finite, else none.
inline std::optional<double> finite(std::optional<double> x) {
  if (x && std::isfinite(*x)) return x;
  return std::nullopt;
}

}  // namespace grv::safe_num
