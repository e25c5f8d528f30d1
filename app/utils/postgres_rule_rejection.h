#pragma once
// A database function that refused a write for good (its code is "P0001" and its message starts
// with a permanent rule marker). Callers do not queue such a write for a later retry.
#include <string_view>

namespace grv {

bool isPermanentRuleRejection(std::string_view code, std::string_view message);

}  // namespace grv
