#pragma once
// Whole numbers as people type them: "1.234,5", "1,234.5", "12 500", "3'000", "7,5".
#include <cstdint>
#include <optional>
#include <string_view>

namespace grv {

// Trims the text and removes blanks, no-break and thin spaces and apostrophes; the Arabic and
// other decimal marks "٫", "،" and "⎖" count as commas. With both commas and points the later
// mark is the decimal separator and the other kind is dropped; a single comma alone is a decimal
// comma, several commas alone are thousands marks; points alone are decimal points. Then reads a
// whole number, or a decimal rounded half away from zero. Empty or unreadable text, and a value
// outside the 64-bit range, gives nothing.
std::optional<std::int64_t> parseIntFlexible(std::string_view text);

}  // namespace grv
