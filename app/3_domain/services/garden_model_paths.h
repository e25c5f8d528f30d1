#pragma once
// Where a garden's 3D model lies in the storage bucket "garden-models": one folder per garden,
// named by its id, holding "garden.glb". Older versions stored "<digits>.glb" there.
#include <cstdint>
#include <string>
#include <string_view>

namespace grv {

// The garden id in decimal; an id of 0 or below throws std::invalid_argument
// ("gardenId: must be a positive id").
std::string gardenModelFolder(std::int64_t gardenId);
// "<folder>/garden.glb"
std::string gardenModelStoragePath(std::int64_t gardenId);
// The whole name is digits followed by ".glb".
bool isLegacyGardenModelName(std::string_view name);

}  // namespace grv
