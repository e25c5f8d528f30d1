#pragma once
// ParseFailure: why a record could not be read from its key/value form.
//
// A record's strict reader fails the whole read when a key holds a value of another kind
// (text where an integer belongs, a list where a map belongs). The failure names the key,
// the kind that was expected and the kind that was found.
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/json/json_fwd.h"
#include "platform/result/result.h"

namespace grv {

struct ParseFailure {
  std::string key;       // the key whose value was unusable; empty for the whole map
  std::string expected;  // "integer", "number", "boolean", "text", "list", "map", ...
  std::string found;     // the kind that was there ("missing" when a required key is absent)

  static ParseFailure fromKindError(const JsonKindError& e) { return {e.key, e.expected, e.found}; }
  // The input itself is not a map.
  static ParseFailure notAMap(const Json& value) { return {"", "map", kindName(value)}; }
  // A required key is absent or null.
  static ParseFailure missing(std::string_view key, std::string_view expected) {
    return {std::string(key), std::string(expected), "missing"};
  }

  std::string message() const {
    if (key.empty()) return "the record should be " + expected + " but is " + found;
    if (found == "missing") return "\"" + key + "\" is required (" + expected + ")";
    return "\"" + key + "\" should be " + expected + " but is " + found;
  }
  bool operator==(const ParseFailure&) const = default;
};

template <class T>
using ParseResult = Result<T, ParseFailure>;

// A strict read of one key as a parse result: nullopt for absent or null, the value for the
// right kind, a ParseFailure for any other kind.
template <class T>
ParseResult<std::optional<T>> parsed(const Strict<T>& read) {
  if (!read) return fail(ParseFailure::fromKindError(read.error()));
  return *read;
}

}  // namespace grv
