#include "platform/json/json.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <utility>

namespace grv {

namespace {

// Whether JSON text opens more than kMaxJsonDepth lists and maps inside each other. Brackets
// inside strings do not count; text that is not JSON is left to the parser.
bool jsonTextTooDeep(std::string_view text) {
  int depth = 0;
  bool inString = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      if (c == '\\') ++i;
      else if (c == '"') inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > kMaxJsonDepth) return true;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return false;
}

}  // namespace

std::string jsonTooDeepText() { return "JSON nested deeper than " + std::to_string(kMaxJsonDepth) + " levels"; }

std::expected<Json, std::string> parseJsonText(std::string_view text) {
  if (jsonTextTooDeep(text)) return std::unexpected(jsonTooDeepText());
  Json out = Json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
  if (out.is_discarded()) return std::unexpected(std::string("not JSON"));
  return out;
}

std::optional<Json> parseJson(std::string_view text) {
  auto parsed = parseJsonText(text);
  if (!parsed) return std::nullopt;
  return std::move(*parsed);
}

bool jsonTooDeep(const Json& value) {
  std::vector<std::pair<const Json*, int>> pending{{&value, 0}};
  while (!pending.empty()) {
    const auto [v, depth] = pending.back();
    pending.pop_back();
    if (!v->is_structured()) continue;
    if (depth + 1 > kMaxJsonDepth) return true;
    for (const auto& child : *v)
      if (child.is_structured()) pending.emplace_back(&child, depth + 1);
  }
  return false;
}

std::string toJsonText(const Json& value) {
  return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

const Json* field(const Json& map, std::string_view key) {
  if (!map.is_object()) return nullptr;
  auto it = map.find(key);
  if (it == map.end() || it->is_null()) return nullptr;
  return &*it;
}

std::optional<std::int64_t> truncateToInt64(double value) {
  // -2^63 is the smallest integer; 2^63 is one past the largest. NaN fails both comparisons.
  constexpr double kLimit = 9223372036854775808.0;
  if (!(value >= -kLimit && value < kLimit)) return std::nullopt;
  return static_cast<std::int64_t>(value);
}

std::optional<std::int64_t> int64Of(const Json& value) {
  if (value.is_number_unsigned()) {
    const auto u = value.get<std::uint64_t>();
    if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return std::nullopt;
    return static_cast<std::int64_t>(u);
  }
  if (value.is_number_integer()) return value.get<std::int64_t>();
  return std::nullopt;
}

namespace {

std::string trim(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
  return std::string(s.substr(b, e - b));
}

std::optional<double> parseNumberText(std::string_view raw) {
  std::string s = trim(raw);
  if (s.empty()) return std::nullopt;
  for (char& c : s)
    if (c == ',') c = '.';
  errno = 0;
  char* end = nullptr;
  double v = std::strtod(s.c_str(), &end);
  if (end != s.c_str() + s.size() || errno == ERANGE || !std::isfinite(v)) return std::nullopt;
  return v;
}

}  // namespace

std::string kindName(const Json& v) {
  if (v.is_null()) return "null";
  if (v.is_boolean()) return "boolean";
  if (v.is_number_integer()) return int64Of(v) ? "integer" : "integer out of range";
  if (v.is_number()) return "number";
  if (v.is_string()) return "text";
  if (v.is_array()) return "list";
  if (v.is_object()) return "map";
  return "unknown";
}

std::optional<std::int64_t> readInt(const Json& v) {
  if (v.is_number_integer()) return int64Of(v);
  if (v.is_number_float()) return truncateToInt64(v.get<double>());
  if (v.is_string()) {
    auto d = parseNumberText(v.get_ref<const std::string&>());
    if (!d) return std::nullopt;
    return truncateToInt64(*d);
  }
  return std::nullopt;
}

std::optional<double> readDouble(const Json& v) {
  if (v.is_number()) {
    double d = v.get<double>();
    if (!std::isfinite(d)) return std::nullopt;
    return d;
  }
  if (v.is_string()) return parseNumberText(v.get_ref<const std::string&>());
  return std::nullopt;
}

std::optional<bool> readBool(const Json& v) {
  if (v.is_boolean()) return v.get<bool>();
  if (v.is_number_integer()) {
    const auto i = int64Of(v);
    if (i == 0) return false;
    if (i == 1) return true;
    return std::nullopt;
  }
  if (v.is_string()) {
    std::string s = trim(v.get_ref<const std::string&>());
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (s == "true" || s == "1") return true;
    if (s == "false" || s == "0") return false;
  }
  return std::nullopt;
}

std::optional<std::string> readString(const Json& v) {
  if (v.is_string()) return v.get<std::string>();
  if (v.is_number() || v.is_boolean()) return v.dump();
  return std::nullopt;
}

std::optional<std::vector<std::string>> readStringList(const Json& v) {
  const Json* list = &v;
  std::optional<Json> parsed;
  if (v.is_string()) {
    parsed = parseJson(v.get_ref<const std::string&>());
    if (!parsed || !parsed->is_array()) return std::nullopt;
    list = &*parsed;
  }
  if (!list->is_array()) return std::nullopt;
  std::vector<std::string> out;
  out.reserve(list->size());
  for (const auto& e : *list)
    if (auto s = readString(e)) out.push_back(std::move(*s));
  return out;
}

#define GRV_KEY_READER(T, name)                                    \
  std::optional<T> name(const Json& map, std::string_view key) {   \
    const Json* f = field(map, key);                               \
    if (!f) return std::nullopt;                                   \
    return name(*f);                                               \
  }
GRV_KEY_READER(std::int64_t, readInt)
GRV_KEY_READER(double, readDouble)
GRV_KEY_READER(bool, readBool)
GRV_KEY_READER(std::string, readString)
GRV_KEY_READER(std::vector<std::string>, readStringList)
#undef GRV_KEY_READER

std::string JsonKindError::message() const {
  return "\"" + key + "\" should be " + expected + " but is " + found;
}

namespace {
template <class T, class Pred, class Get>
Strict<T> strictRead(const Json& map, std::string_view key, const char* expected, Pred ok, Get get) {
  const Json* f = field(map, key);
  if (!f) return std::optional<T>{};
  if (!ok(*f)) return std::unexpected(JsonKindError{std::string(key), expected, kindName(*f)});
  return std::optional<T>{get(*f)};
}
}  // namespace

Strict<std::int64_t> strictInt(const Json& map, std::string_view key) {
  return strictRead<std::int64_t>(
      map, key, "integer", [](const Json& v) { return int64Of(v).has_value(); }, [](const Json& v) { return *int64Of(v); });
}
Strict<double> strictDouble(const Json& map, std::string_view key) {
  return strictRead<double>(
      map, key, "number", [](const Json& v) { return v.is_number(); }, [](const Json& v) { return v.get<double>(); });
}
Strict<bool> strictBool(const Json& map, std::string_view key) {
  return strictRead<bool>(
      map, key, "boolean", [](const Json& v) { return v.is_boolean(); }, [](const Json& v) { return v.get<bool>(); });
}
Strict<std::string> strictString(const Json& map, std::string_view key) {
  return strictRead<std::string>(
      map, key, "text", [](const Json& v) { return v.is_string(); },
      [](const Json& v) { return v.get<std::string>(); });
}
Strict<Json> strictList(const Json& map, std::string_view key) {
  return strictRead<Json>(
      map, key, "list", [](const Json& v) { return v.is_array(); }, [](const Json& v) { return v; });
}
Strict<Json> strictMap(const Json& map, std::string_view key) {
  return strictRead<Json>(
      map, key, "map", [](const Json& v) { return v.is_object(); }, [](const Json& v) { return v; });
}

}  // namespace grv
