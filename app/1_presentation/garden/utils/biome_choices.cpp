#include "app/1_presentation/garden/utils/biome_choices.h"

namespace grv {

std::vector<BiomeData> getAllBiomes() {
  return {
      {"F", "tBIOMFOREST", "assets/images/05wald.png", 0xFF006419},
      {"M", "tBIOMMONTAN", "assets/images/08montan.png", 0xFF795548},
      {"K", "tBIOMCOAST", "assets/images/01marin.png", 0xFF0A1E64},
      {"O", "tBIOMOPENLAND", "assets/images/03open.png", 0xFFFFEB3B},
      {"E", "tBIOMEDGE", "assets/images/09edge.png", 0xFFFFFFFF},
      {"W", "tBIOMWETLAND", "assets/images/02wet.png", 0xFF00AAFF},
      {"S", "tBIOMSTEPPE", "assets/images/04steppe.png", 0xFF9BFF37},
      {"U", "tBIOMURBAN", "assets/images/07urban.png", 0xFF464646},
      {"C", "tBIOMCULTURE", "assets/images/06kultur.png", 0xFFFF3737},
  };
}

}  // namespace grv
