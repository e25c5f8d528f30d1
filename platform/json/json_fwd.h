#pragma once
// The declaration of Json for headers that only name it: parameters, return types, references
// and pointers. Such a header includes this file and its .cpp includes platform/json/json.h. A
// header that holds a Json by value (std::optional<Json> and std::vector<Json> members too),
// builds one in inline code or in a default argument needs platform/json/json.h.
//
// The kind error of the strict readers and kindName need no complete Json either, so that
// headers of parse results can name them from here.
#include <expected>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace grv {

using Json = nlohmann::ordered_json;

// What a strict reader (platform/json/json.h) gives for a key holding a value of another kind.
struct JsonKindError {
  std::string key;
  std::string expected;  // "integer", "number", "boolean", "text", "list", "map"
  std::string found;     // the kind that was there
  std::string message() const;
  bool operator==(const JsonKindError&) const = default;
};

template <class T>
using Strict = std::expected<std::optional<T>, JsonKindError>;

// The kind name used in errors: "null", "boolean", "integer", "number", "text", "list", "map",
// and "integer out of range" for a whole number from 2^63 up.
std::string kindName(const Json& value);

}  // namespace grv
