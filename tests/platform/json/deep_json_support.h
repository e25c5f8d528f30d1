#pragma once
// JSON nested deeper than the program takes from outside: as text, and as a value built
// without recursion (copying it would recurse once per level).
#include <string>

#include "platform/json/json.h"

namespace grv::testing {

// `depth` lists inside each other, the innermost empty: "[[[]]]" for 3.
inline std::string nestedListsText(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }

inline Json nestedListsValue(int depth) {
  Json v = Json::array();
  for (int i = 1; i < depth; ++i) {
    Json outer = Json::array();
    outer.push_back(std::move(v));
    v = std::move(outer);
  }
  return v;
}

}  // namespace grv::testing
