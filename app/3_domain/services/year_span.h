#pragma once
// YearSpan: a span of years read from a catalogue text ("15-25", "30+", "8").
#include <optional>
#include <string>

namespace grv {

struct YearSpan {
  int minYears = 0;
  int maxYears = 0;
  bool openEnded = false;
  bool operator==(const YearSpan&) const = default;
};

// None for none, an empty text, or a text that is neither a single number (a decimal comma
// allowed, rounded to the nearest integer) nor a range of two integers joined by a dash, en dash
// or em dash. An open-ended marker ("+", ">" or "≥") anywhere is removed first and sets the
// open-ended flag. The bounds are put in ascending order; none unless 1 <= minYears and maxYears <= 1500.
std::optional<YearSpan> parseYearSpan(const std::optional<std::string>& text);

// The value of a tree in euro from its crown diameter in metres: 0 for a missing or
// non-positive diameter; otherwise, with b = 1.6 × diameter^1.15, π × (b / 2)² × 0.5, rounded to
// two decimals.
double calcTreeValue(std::optional<double> diameter);

}  // namespace grv
