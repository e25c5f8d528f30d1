#pragma once
// The nine biome choices of a garden's landscape, in the order every screen offers them.
#include <cstdint>
#include <string>
#include <vector>

namespace grv {

struct BiomeData {
  std::string code;
  std::string labelKey;
  std::string picture;
  std::uint32_t color;
};

std::vector<BiomeData> getAllBiomes();

}  // namespace grv
