#include "app/3_domain/entities/garden_share.h"
#include "app/3_domain/core/text_util.h"

namespace grv {

namespace {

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
  if (const Json* name = field(answer, "name"); name && name->is_string()) s.name = text::trim(name->get<std::string>());
  if (const Json* garden = field(answer, "garden"); garden && garden->is_object()) s.garden = *garden;
  s.layers = maps(answer, "layers");
  s.plants = maps(answer, "plants");
  return s;
}

}  // namespace grv
