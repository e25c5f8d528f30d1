#pragma once
// Readers, writers and hash helpers of the plant record's attributes (internal to the record).
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/3_domain/core/parse_failure.h"
#include "app/3_domain/entities/json_content.h"
#include "platform/json/json.h"

namespace grv {

struct PlantPhotoCredit;

namespace plant_read {

#define GRV_READ(dst, expr)                              \
  do {                                                   \
    auto grv_read_result_ = (expr);                      \
    if (!grv_read_result_) return fail(grv_read_result_.error()); \
    (dst) = std::move(*grv_read_result_);                \
  } while (0)

inline ParseFailure wrongKind(std::string_view key, const char* expected, const Json& v) {
  return ParseFailure{std::string(key), expected, kindName(v)};
}

// The text form of any value: a text as it is, other values as their JSON text.
inline std::string textForm(const Json& v) {
  if (v.is_string()) return v.get<std::string>();
  return toJsonText(v);
}

// text, missing ""
inline ParseResult<std::string> r1(const Json& m, std::string_view key) {
  const Json* v = field(m, key);
  if (!v) return std::string();
  if (!v->is_string()) return fail(wrongKind(key, "text", *v));
  return v->get<std::string>();
}
// integer, missing 0
inline ParseResult<std::int64_t> r2(const Json& m, std::string_view key) {
  const Json* v = field(m, key);
  if (!v) return std::int64_t{0};
  if (!v->is_number_integer()) return fail(wrongKind(key, "integer", *v));
  return v->get<std::int64_t>();
}
// number, missing 0
inline ParseResult<double> r3(const Json& m, std::string_view key) {
  const Json* v = field(m, key);
  if (!v) return 0.0;
  if (!v->is_number()) return fail(wrongKind(key, "number", *v));
  return v->get<double>();
}
// optional number
inline ParseResult<std::optional<double>> r4(const Json& m, std::string_view key) {
  const Json* v = field(m, key);
  if (!v) return std::optional<double>{};
  if (!v->is_number()) return fail(wrongKind(key, "number", *v));
  return std::optional<double>{v->get<double>()};
}
// optional integer
inline ParseResult<std::optional<std::int64_t>> r5(const Json& m, std::string_view key) {
  const Json* v = field(m, key);
  if (!v) return std::optional<std::int64_t>{};
  if (!v->is_number_integer()) return fail(wrongKind(key, "integer", *v));
  return std::optional<std::int64_t>{v->get<std::int64_t>()};
}
// optional integer from a number, a real cut toward zero
inline ParseResult<std::optional<std::int64_t>> r6(const Json& m, std::string_view key) {
  const Json* v = field(m, key);
  if (!v) return std::optional<std::int64_t>{};
  if (v->is_number_integer()) return std::optional<std::int64_t>{v->get<std::int64_t>()};
  if (v->is_number_float()) {
    auto i = truncateToInt64(v->get<double>());
    if (!i) return fail(wrongKind(key, "finite number", *v));
    return i;
  }
  return fail(wrongKind(key, "number", *v));
}
// flag, missing false
inline ParseResult<bool> r7(const Json& m, std::string_view key) {
  const Json* v = field(m, key);
  if (!v) return false;
  if (!v->is_boolean()) return fail(wrongKind(key, "boolean", *v));
  return v->get<bool>();
}
// optional text
inline ParseResult<std::optional<std::string>> r8(const Json& m, std::string_view key) {
  const Json* v = field(m, key);
  if (!v) return std::optional<std::string>{};
  if (!v->is_string()) return fail(wrongKind(key, "text", *v));
  return std::optional<std::string>{v->get<std::string>()};
}
inline ParseResult<std::optional<std::string>> r8alias(const Json& m, std::string_view key, std::string_view alias) {
  if (field(m, key)) return r8(m, key);
  return r8(m, alias);
}
// optional text of any value
inline ParseResult<std::optional<std::string>> r9(const Json& m, std::string_view key) {
  const Json* v = field(m, key);
  if (!v) return std::optional<std::string>{};
  return std::optional<std::string>{textForm(*v)};
}
// flag by comparison with true
inline bool r10(const Json& m, std::string_view key, bool whenMissing) {
  const Json* v = field(m, key);
  if (!v) return whenMissing;
  return v->is_boolean() && v->get<bool>();
}
// optional flag of a flag
inline std::optional<bool> r11(const Json& m, std::string_view key) {
  const Json* v = field(m, key);
  if (!v || !v->is_boolean()) return std::nullopt;
  return v->get<bool>();
}
// picture address list
std::vector<std::string> r12(const Json& m, std::string_view key);
// text list
std::vector<std::string> r13(const Json& m, std::string_view key);
// JSON object as given
inline std::optional<Json> r14(const Json& m, std::string_view key) {
  const Json* v = field(m, key);
  if (!v || !v->is_object()) return std::nullopt;
  return *v;
}
// JSON object, also from JSON text
std::optional<Json> r15(const Json& m, std::string_view key);

// Local rows: a comma-separated text split at every comma, parts kept as they are.
std::vector<std::string> splitRowList(const Json& row, std::string_view key);
// Local rows: a JSON object text; none for anything else.
std::optional<Json> decodePlanningImages(const Json& row, std::string_view key);

// ---- writing ----
inline Json toJsonValue(std::int64_t v) { return v; }
inline Json toJsonValue(double v) { return v; }
inline Json toJsonValue(bool v) { return v; }
inline Json toJsonValue(const std::string& v) { return v; }
inline Json toJsonValue(const std::vector<std::string>& v) {
  Json a = Json::array();
  for (const auto& s : v) a.push_back(s);
  return a;
}
inline Json toJsonValue(const Json& v) { return v; }
template <class T>
Json toJsonValue(const std::optional<T>& v) {
  return v ? toJsonValue(*v) : Json();
}

// ---- hashing ----
inline void mix(std::size_t& h, std::size_t v) { h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2); }
inline void hashInto(std::size_t& h, std::int64_t v) { mix(h, std::hash<std::int64_t>{}(v)); }
inline void hashInto(std::size_t& h, double v) { mix(h, std::hash<double>{}(v)); }
inline void hashInto(std::size_t& h, bool v) { mix(h, v ? 1231u : 1237u); }
inline void hashInto(std::size_t& h, const std::string& v) { mix(h, std::hash<std::string>{}(v)); }
inline void hashInto(std::size_t& h, const std::vector<std::string>& v) {
  for (const auto& s : v) hashInto(h, s);
  mix(h, v.size());
}
inline void hashInto(std::size_t& h, const Json& v) { mix(h, jsonContentHash(v)); }
inline void hashInto(std::size_t& h, const std::shared_ptr<const PlantPhotoCredit>& v) {
  mix(h, std::hash<const void*>{}(v.get()));
}
template <class T>
void hashInto(std::size_t& h, const std::optional<T>& v) {
  if (v) hashInto(h, *v);
  else mix(h, 0x51ed27u);
}

}  // namespace plant_read
}  // namespace grv
