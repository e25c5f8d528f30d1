#pragma once
// Rounding to two decimals the way the garden figures are shown: the value formatted as
// fixed-point text with two decimals (an exact tie rounds away from zero) and read back.

namespace grv {

double roundTo2(double value);

}  // namespace grv
