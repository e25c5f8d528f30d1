#include "platform/router/route_info.h"

#include <sstream>

namespace grv {

namespace route_fields {

void appendSigned(std::string& out, long long v) { out += std::to_string(v); }

void appendUnsigned(std::string& out, unsigned long long v) { out += std::to_string(v); }

void appendFloating(std::string& out, long double v) {
  std::ostringstream text;
  text << v;
  out += text.str();
}

}  // namespace route_fields

std::string PageRouteInfo::toString() const {
  std::string out = name;
  if (args) {
    out += '(';
    out += args->toString();
    out += ')';
  }
  auto params = [&](const RouteParams& map, const char* label) {
    if (map.empty()) return;
    out += ' ';
    out += label;
    out += '{';
    bool first = true;
    for (const auto& [key, value] : map) {
      if (!first) out += ", ";
      first = false;
      out += key;
      out += ": ";
      out += secretParams.contains(key) ? std::string(kRedacted) : value;
    }
    out += "}";
  };
  params(rawPathParams, "path");
  params(rawQueryParams, "query");
  return out;
}

std::vector<std::string> PageRouteInfo::secretValues() const {
  std::vector<std::string> out = args ? args->secretValues() : std::vector<std::string>{};
  for (const RouteParams* map : {&rawPathParams, &rawQueryParams}) {
    for (const auto& [key, value] : *map) {
      if (secretParams.contains(key)) out.push_back(value);
    }
  }
  return out;
}

bool PageRouteInfo::operator==(const PageRouteInfo& other) const {
  if (name != other.name || rawPathParams != other.rawPathParams || rawQueryParams != other.rawQueryParams ||
      fragment != other.fragment) {
    return false;
  }
  if (!args || !other.args) return !args && !other.args;
  return args->equals(*other.args);
}

}  // namespace grv
