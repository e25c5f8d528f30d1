#pragma once
// MapReader: reads the keys of one record's key/value form and keeps the first failure.
//
// Each read gives the value (or the documented default) and, when the key holds a value of the
// wrong kind, records a ParseFailure; the record's fromMap returns that failure when failed().
// Missing keys and null never fail. Strict reads accept only their own kind; the "text form"
// and "true only" reads never fail.
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/3_domain/core/parse_failure.h"
#include "platform/json/json.h"
#include "platform/time/date_time.h"

namespace grv {

class MapReader {
 public:
  explicit MapReader(const Json& map) : map_(map) {
    if (!map.is_object()) failure_ = ParseFailure::notAMap(map);
  }

  bool failed() const { return failure_.has_value(); }
  const ParseFailure& failure() const { return *failure_; }
  const Json& map() const { return map_; }
  // The value under key, nullptr when absent or null.
  const Json* at(std::string_view key) const { return field(map_, key); }
  void fail(ParseFailure f) {
    if (!failure_) failure_ = std::move(f);
  }
  void failKind(std::string_view key, std::string_view expected, const Json& found) {
    fail(ParseFailure{std::string(key), std::string(expected), kindName(found)});
  }

  // ---- text ----
  std::optional<std::string> optText(std::string_view key) {
    const Json* v = at(key);
    if (!v) return std::nullopt;
    if (!v->is_string()) return failKind(key, "text", *v), std::nullopt;
    return v->get<std::string>();
  }
  std::string text(std::string_view key, std::string fallback = {}) {
    auto v = optText(key);
    return v ? std::move(*v) : std::move(fallback);
  }
  // Required text: absent or null fails.
  std::string requiredText(std::string_view key) {
    if (!at(key)) return fail(ParseFailure::missing(key, "text")), std::string();
    return text(key);
  }
  // The text form of whatever the key holds ("null" or the given text when missing).
  static std::string textFormOf(const Json& v) {
    if (v.is_string()) return v.get<std::string>();
    return toJsonText(v);  // bad UTF-8 inside becomes U+FFFD instead of throwing
  }
  std::string textForm(std::string_view key, std::string missing = "null") const {
    const Json* v = at(key);
    return v ? textFormOf(*v) : std::move(missing);
  }
  std::optional<std::string> optTextForm(std::string_view key) const {
    const Json* v = at(key);
    if (!v) return std::nullopt;
    return textFormOf(*v);
  }

  // ---- integers ----
  // An integer only (a real such as 3.0 fails, and so does a whole number from 2^63 up).
  std::optional<std::int64_t> optInt(std::string_view key) {
    const Json* v = at(key);
    if (!v) return std::nullopt;
    const auto i = int64Of(*v);
    if (!i) return failKind(key, "integer", *v), std::nullopt;
    return i;
  }
  std::int64_t integer(std::string_view key, std::int64_t fallback = 0) { return optInt(key).value_or(fallback); }
  // Any number, a real truncated toward zero; other kinds fail, and so does a real that is not
  // finite or lies outside the 64-bit integer range (a whole number from 2^63 up too).
  std::optional<std::int64_t> optIntTrunc(std::string_view key) {
    const Json* v = at(key);
    if (!v) return std::nullopt;
    if (v->is_number()) {
      auto i = v->is_number_integer() ? int64Of(*v) : truncateToInt64(v->get<double>());
      if (!i) return failKind(key, "integer", *v), std::nullopt;
      return i;
    }
    return failKind(key, "number", *v), std::nullopt;
  }
  std::int64_t intTrunc(std::string_view key, std::int64_t fallback = 0) {
    return optIntTrunc(key).value_or(fallback);
  }

  // ---- reals ----
  std::optional<double> optNumber(std::string_view key) {
    const Json* v = at(key);
    if (!v) return std::nullopt;
    if (!v->is_number()) return failKind(key, "number", *v), std::nullopt;
    return v->get<double>();
  }
  double number(std::string_view key, double fallback = 0) { return optNumber(key).value_or(fallback); }

  // ---- flags ----
  std::optional<bool> optFlag(std::string_view key) {
    const Json* v = at(key);
    if (!v) return std::nullopt;
    if (!v->is_boolean()) return failKind(key, "boolean", *v), std::nullopt;
    return v->get<bool>();
  }
  bool flag(std::string_view key, bool fallback = false) { return optFlag(key).value_or(fallback); }
  // True exactly when the value is the boolean true; never fails.
  bool trueOnly(std::string_view key) const {
    const Json* v = at(key);
    return v && v->is_boolean() && v->get<bool>();
  }
  // False exactly when the value is the boolean false; never fails.
  bool falseOnly(std::string_view key) const {
    const Json* v = at(key);
    return !(v && v->is_boolean() && !v->get<bool>());
  }

  // ---- date-times ----
  // Parsed from the text form, in local time; absent when missing or not a date.
  std::optional<DateTime> optDate(std::string_view key, bool toLocal = true) const {
    const Json* v = at(key);
    if (!v) return std::nullopt;
    auto d = DateTime::parse(textFormOf(*v));
    if (!d) return std::nullopt;
    return toLocal ? d->toLocal() : *d;
  }
  // Required date-time: missing or unparsable fails.
  DateTime requiredDate(std::string_view key) {
    const Json* v = at(key);
    if (!v) return fail(ParseFailure::missing(key, "date-time")), DateTime();
    if (!v->is_string()) return failKind(key, "date-time text", *v), DateTime();
    auto d = DateTime::parse(v->get<std::string>());
    if (!d) return fail(ParseFailure{std::string(key), "date-time text", "text that is not a date"}), DateTime();
    return d->toLocal();
  }

  // ---- containers (lenient) ----
  // The map under key, or an empty map for anything else.
  Json mapOrEmpty(std::string_view key) const {
    const Json* v = at(key);
    return v && v->is_object() ? *v : Json::object();
  }
  // The elements of the list under key that are maps (nothing for anything else).
  std::vector<const Json*> mapElements(std::string_view key) const {
    std::vector<const Json*> out;
    const Json* v = at(key);
    if (!v || !v->is_array()) return out;
    for (const auto& e : *v)
      if (e.is_object()) out.push_back(&e);
    return out;
  }
  // A list of texts: every element must be text.
  std::vector<std::string> textList(std::string_view key) {
    std::vector<std::string> out;
    const Json* v = at(key);
    if (!v) return out;
    if (!v->is_array()) return failKind(key, "list", *v), out;
    for (const auto& e : *v) {
      if (!e.is_string()) return failKind(key, "list of texts", e), out;
      out.push_back(e.get<std::string>());
    }
    return out;
  }
  // A list of texts read leniently: text elements kept, others skipped, non-lists give empty.
  std::vector<std::string> textListLenient(std::string_view key) const {
    std::vector<std::string> out;
    const Json* v = at(key);
    if (!v || !v->is_array()) return out;
    for (const auto& e : *v)
      if (e.is_string()) out.push_back(e.get<std::string>());
    return out;
  }

  // Reads a nested record and adopts its failure.
  template <class T>
  std::optional<T> adopt(const ParseResult<T>& r) {
    if (!r) return fail(r.error()), std::nullopt;
    return *r;
  }

 private:
  const Json& map_;
  std::optional<ParseFailure> failure_;
};

// The value under key, or null when the map holds no such key (or is no map).
inline const Json& memberOrNull(const Json& map, const char* key) {
  static const Json null;
  auto it = map.find(key);
  return it == map.end() ? null : *it;
}

// Json for an optional value: the value, or null.
template <class T>
Json orNull(const std::optional<T>& v) {
  return v ? Json(*v) : Json(nullptr);
}
inline Json orNull(const std::optional<DateTime>& v) {
  return v ? Json(v->toIso8601String()) : Json(nullptr);
}

}  // namespace grv
