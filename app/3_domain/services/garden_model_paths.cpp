#include "app/3_domain/services/garden_model_paths.h"

#include <stdexcept>

namespace grv {

std::string gardenModelFolder(std::int64_t gardenId) {
  if (gardenId <= 0) throw std::invalid_argument("gardenId: must be a positive id");
  return std::to_string(gardenId);
}

std::string gardenModelStoragePath(std::int64_t gardenId) { return gardenModelFolder(gardenId) + "/garden.glb"; }

bool isLegacyGardenModelName(std::string_view name) {
  constexpr std::string_view kSuffix = ".glb";
  if (name.size() <= kSuffix.size() || !name.ends_with(kSuffix)) return false;
  for (char c : name.substr(0, name.size() - kSuffix.size()))
    if (c < '0' || c > '9') return false;
  return true;
}

}  // namespace grv
