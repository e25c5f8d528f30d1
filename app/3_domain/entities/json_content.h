#pragma once
// Comparing and hashing JSON values by content: objects key by key whatever their key order,
// lists element by element, numbers by value (an integer equals a real of the same value).
#include <cstddef>

#include "platform/json/json_fwd.h"

namespace grv {

bool jsonContentEqual(const Json& a, const Json& b);
bool jsonContentEqual(const std::optional<Json>& a, const std::optional<Json>& b);
std::size_t jsonContentHash(const Json& value);

}  // namespace grv
