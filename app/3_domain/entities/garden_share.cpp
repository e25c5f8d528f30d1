#include "app/3_domain/entities/garden_share.h"

namespace grv {

namespace {

std::string trimmed(const std::string& s) {
  const auto first = s.find_first_not_of(" \t\r\n\f\v");
  if (first == std::string::npos) return {};
  const auto last = s.find_last_not_of(" \t\r\n\f\v");
  return s.substr(first, last - first + 1);
}

std::vector<Json> maps(const Json& answer, const char* key) {
  std::vector<Json> out;
  const Json* list = field(answer, key);
  if (!list || !list->is_array()) return out;
  for (const Json& e : *list)
    if (e.is_object()) out.push_back(e);
  return out;
}

}  // namespace

GardenShare GardenShare::fromClaim(std::string id, const Json& answer) {
  GardenShare s;
  s.id = std::move(id);
  if (const Json* name = field(answer, "name"); name && name->is_string()) s.name = trimmed(name->get<std::string>());
  if (const Json* garden = field(answer, "garden"); garden && garden->is_object()) s.garden = *garden;
  s.layers = maps(answer, "layers");
  s.plants = maps(answer, "plants");
  return s;
}

}  // namespace grv
