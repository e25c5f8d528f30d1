#include "app/3_domain/entities/json_content.h"

#include <functional>

#include "platform/json/json.h"

namespace grv {

bool jsonContentEqual(const Json& a, const Json& b) {
  if (a.is_number() && b.is_number()) {
    if (a.is_number_float() || b.is_number_float()) return a.get<double>() == b.get<double>();
    if (a.is_number_unsigned() || b.is_number_unsigned()) {
      if (a.is_number_unsigned() && b.is_number_unsigned()) return a.get<std::uint64_t>() == b.get<std::uint64_t>();
      const Json& s = a.is_number_unsigned() ? b : a;
      const Json& u = a.is_number_unsigned() ? a : b;
      return s.get<std::int64_t>() >= 0 && static_cast<std::uint64_t>(s.get<std::int64_t>()) == u.get<std::uint64_t>();
    }
    return a.get<std::int64_t>() == b.get<std::int64_t>();
  }
  if (a.type() != b.type()) return false;
  if (a.is_object()) {
    if (a.size() != b.size()) return false;
    for (auto it = a.begin(); it != a.end(); ++it) {
      auto other = b.find(it.key());
      if (other == b.end() || !jsonContentEqual(*it, *other)) return false;
    }
    return true;
  }
  if (a.is_array()) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
      if (!jsonContentEqual(a[i], b[i])) return false;
    return true;
  }
  return a == b;
}

bool jsonContentEqual(const std::optional<Json>& a, const std::optional<Json>& b) {
  if (!a || !b) return !a && !b;
  return jsonContentEqual(*a, *b);
}

std::size_t jsonContentHash(const Json& v) {
  if (v.is_number()) return std::hash<double>{}(v.get<double>());
  if (v.is_object()) {
    std::size_t h = 0x9e3779b9u;
    for (auto it = v.begin(); it != v.end(); ++it)
      h += std::hash<std::string>{}(it.key()) * 31u ^ jsonContentHash(*it);  // order-independent
    return h;
  }
  if (v.is_array()) {
    std::size_t h = 7;
    for (const auto& e : v) h = h * 31u + jsonContentHash(e);
    return h;
  }
  if (v.is_string()) return std::hash<std::string>{}(v.get_ref<const std::string&>());
  if (v.is_boolean()) return v.get<bool>() ? 1231u : 1237u;
  return 0;
}

}  // namespace grv
