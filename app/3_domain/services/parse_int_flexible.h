#pragma once
// Whole numbers as people type them: "1 234", "1.234,5", "1,234.5", "12,5", "1'000".
#include <cstdint>
#include <optional>
#include <string_view>

namespace grv {

// Trims the text; removes blanks, no-break and thin spaces and apostrophes; reads the Arabic
// decimal marks and "⎖" as commas. With both a comma and a point the later one is the decimal
// separator and the other is dropped; a single comma alone is a decimal comma, several commas
// alone are thousands marks; points alone stay decimal points. A decimal is rounded to the
// nearest whole number (halves away from zero). Empty or unreadable text, and a number beyond
// the 64-bit range, give none.
std::optional<std::int64_t> parseIntFlexible(std::string_view text);

}  // namespace grv
