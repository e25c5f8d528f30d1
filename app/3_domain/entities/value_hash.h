#pragma once
// Hashing of record fields: combines the hashes of plain values, optionals, lists and JSON
// values (by content) into one, in the order given.
#include <cstddef>
#include <functional>
#include <optional>
#include <tuple>
#include <type_traits>
#include <vector>

#include "app/3_domain/entities/json_content.h"
#include "platform/json/json_fwd.h"

namespace grv {


namespace value_hash_detail {

inline void combine(std::size_t& seed, std::size_t h) { seed ^= h + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2); }

template <class T>
std::size_t hashOf(const T& v);
template <class T>
std::size_t hashOf(const std::optional<T>& v);
template <class T>
std::size_t hashOf(const std::vector<T>& v);

template <class T>
std::size_t hashOne(const T& v) {
  if constexpr (std::is_same_v<T, Json>) {
    return jsonContentHash(v);
  } else if constexpr (std::is_enum_v<T>) {
    return std::hash<std::underlying_type_t<T>>{}(static_cast<std::underlying_type_t<T>>(v));
  } else {
    return std::hash<T>{}(v);
  }
}

template <class T>
std::size_t hashOf(const std::optional<T>& v) {
  return v ? hashOf(*v) * 31 + 1 : 0;
}

template <class T>
std::size_t hashOf(const std::vector<T>& v) {
  std::size_t seed = v.size();
  for (const auto& e : v) combine(seed, hashOf(e));
  return seed;
}

template <class T>
std::size_t hashOf(const T& v) {
  return hashOne(v);
}

}  // namespace value_hash_detail

// The combined hash of all values, in order.
template <class... Ts>
std::size_t hashValues(const Ts&... values) {
  std::size_t seed = 0;
  (value_hash_detail::combine(seed, value_hash_detail::hashOf(values)), ...);
  return seed;
}

template <class Tuple>
std::size_t hashTuple(const Tuple& t) {
  return std::apply([](const auto&... v) { return hashValues(v...); }, t);
}

}  // namespace grv
