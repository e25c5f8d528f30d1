#pragma once
// YearSpan: a span of years read from a catalogue text ("15-25", "30+", "8"); TreeValueHelper:
// the value of a tree from its crown or trunk diameter.
#include <optional>
#include <string>

namespace grv {

struct YearSpan {
  int minYears = 0;
  int maxYears = 0;
  bool openEnded = false;
  bool operator==(const YearSpan&) const = default;
  // "2020" when both years are equal, else "2018–2022" (en dash); the open end is not written.
  std::string toString() const;
};

// None for none, an empty text, or a text that is neither a single number (a decimal comma
// allowed, rounded to the nearest integer) nor a range of two integers joined by a dash, en dash
// or em dash. An open-ended marker ("+", ">" or "≥") anywhere is removed first and sets the
// open-ended flag. The bounds are put in ascending order; none unless 1 <= minYears and maxYears <= 1500.
std::optional<YearSpan> parseYearSpan(const std::optional<std::string>& text);

struct TreeValueHelper {
  // The value of a tree in euro from its crown diameter in metres: 0 for a missing, non-positive
  // or non-finite diameter; otherwise calcTreeValueFromBHD of the trunk 1.6 × diameter^1.15,
  // rounded to two decimals (crown 1 m: 1.01, 2 m: 4.95, 5 m: 40.73).
  static double calcTreeValue(std::optional<double> diameter);
  // The value of a trunk: 0.5 × π × (t / 2)², rounded to two decimals; 0 for a trunk of 0 or
  // less or not finite.
  static double calcTreeValueFromBHD(double trunk);
};

}  // namespace grv
