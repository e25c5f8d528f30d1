#pragma once
// Dynamic key/value values and the readers used by records and rows.
//
// Lenient readers (readInt, readDouble, readBool, readString, readStringList) accept the
// shapes that backend rows and stored files carry in practice: numbers as text, decimal
// commas, 0/1 flags, lists as JSON text. They give std::nullopt when nothing usable is there.
//
// Strict readers (strictInt, strictDouble, strictBool, strictString) give nullopt for a
// missing key or null, the value for the right kind, and a JsonKindError for any other kind.
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/json/json_fwd.h"

namespace grv {

// How deep lists and maps may nest in JSON text from outside. Deeper text is refused before any
// value is built, so every value made from outside data is this shallow: copying, comparing and
// writing values recurse once per level.
inline constexpr int kMaxJsonDepth = 256;

// Parses JSON text without throwing; the error says why the text was refused (not JSON, or
// nested deeper than kMaxJsonDepth). Every parse of outside text goes through this or parseJson.
std::expected<Json, std::string> parseJsonText(std::string_view text);
// The same, when the reason does not matter: nullopt when the text is refused.
std::optional<Json> parseJson(std::string_view text);
// The error of text or a value nested deeper than kMaxJsonDepth: "JSON nested deeper than 256 levels".
std::string jsonTooDeepText();
// Whether a value nests lists and maps deeper than kMaxJsonDepth (a value built in code can);
// walks the value without recursion.
bool jsonTooDeep(const Json& value);
// Compact JSON text.
std::string toJsonText(const Json& value);

// The value under key when value is an object holding it (null counts as absent), else nullptr.
const Json* field(const Json& map, std::string_view key);

// A real cut toward zero into a 64-bit integer; nullopt when it is not finite or lies outside
// the integer range (every reader that turns reals into integers goes through this).
std::optional<std::int64_t> truncateToInt64(double value);
// The whole number a value holds when it fits into 64 signed bits; nullopt for every other
// value, whole numbers from 2^63 to 2^64 - 1 among them (JSON text may carry those, and
// Json::get<std::int64_t> would wrap them negative). Every integer reader goes through this.
std::optional<std::int64_t> int64Of(const Json& value);

// ---- lenient readers of a single value ----
std::optional<std::int64_t> readInt(const Json& value);      // 3, 3.0, "3", "3,0" (whole), 3.7 -> 3; 1e19, 2^63 -> none
std::optional<double> readDouble(const Json& value);         // 1.5, 2, "1.5", "1,5"
std::optional<bool> readBool(const Json& value);             // true, 1, 0, "true", "false", "1", "0"
std::optional<std::string> readString(const Json& value);    // text; numbers and booleans as their text
std::optional<std::vector<std::string>> readStringList(const Json& value);  // list or JSON text of a list

// ---- lenient readers of a key ----
std::optional<std::int64_t> readInt(const Json& map, std::string_view key);
std::optional<double> readDouble(const Json& map, std::string_view key);
std::optional<bool> readBool(const Json& map, std::string_view key);
std::optional<std::string> readString(const Json& map, std::string_view key);
std::optional<std::vector<std::string>> readStringList(const Json& map, std::string_view key);

// ---- strict readers of a key (Strict<T> and JsonKindError: platform/json/json_fwd.h) ----
Strict<std::int64_t> strictInt(const Json& map, std::string_view key);   // integer only (a whole real is not; 2^63 up neither)
Strict<double> strictDouble(const Json& map, std::string_view key);      // any number
Strict<bool> strictBool(const Json& map, std::string_view key);
Strict<std::string> strictString(const Json& map, std::string_view key);
Strict<Json> strictList(const Json& map, std::string_view key);
Strict<Json> strictMap(const Json& map, std::string_view key);
// kindName, the kind names used in errors: platform/json/json_fwd.h.

}  // namespace grv
