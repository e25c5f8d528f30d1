#pragma once
// The one list of biome (habitat) choices that every biome picker presents: the habitat's code,
// its label key, its picture and its colour, in the catalogue's order.
#include <cstdint>
#include <string>
#include <vector>

namespace grv {

struct BiomeData {
  std::string code;      // the Ecosystem letter ("F", "M", ...)
  std::string labelKey;  // "tBIOMFOREST", ...
  std::string picture;   // an asset path
  std::uint32_t color;   // ARGB
};

// A new list of the nine biomes: forest, mountain, coast, open land, edge, wetland, steppe,
// urban, cultivated land.
std::vector<BiomeData> getAllBiomes();

}  // namespace grv
