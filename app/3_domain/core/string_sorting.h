#pragma once
// compareToIgnoreCase: the case-insensitive order of plant names and other texts in lists,
// pickers and reports. Both texts are lower-cased by Unicode's rules (unicodeLower), then
// compared code unit by code unit in UTF-16, as the ordinary text order of the user interface
// does; texts that differ only in case compare equal.
#include <string_view>

namespace grv {

// Negative, zero or positive.
int compareToIgnoreCase(std::string_view a, std::string_view b);

// The UTF-16 code unit order of two UTF-8 texts that are already in their final form (for
// example lower-cased once for many comparisons): negative, zero or positive.
int compareUtf16CodeUnits(std::string_view a, std::string_view b);

}  // namespace grv
