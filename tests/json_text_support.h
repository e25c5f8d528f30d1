#pragma once
// JSON values written as text in tests.
#include <string>
#include <string_view>
#include <vector>

#include "platform/json/json.h"

namespace grv {

// The value that `text` spells; text that is no JSON throws, which fails the test.
inline Json J(std::string_view text) { return parseJson(text).value(); }

// The keys of a map in their order.
inline std::vector<std::string> keysOf(const Json& map) {
  std::vector<std::string> keys;
  for (const auto& [k, v] : map.items()) keys.push_back(k);
  return keys;
}

}  // namespace grv
