// stand-in: the biome catalogue belongs to the garden dialogs' work; this table only lets the
// creation wizard offer the choices until it lands.
#include "app/1_presentation/garden/utils/biome_choices.h"

namespace grv {

std::vector<BiomeData> getAllBiomes() {
  return {
      {"F", "tBIOMFOREST", "assets/images/05wald.png", 0xFF006419u},
      {"M", "tBIOMMONTAN", "assets/images/08montan.png", 0xFF795548u},
      {"K", "tBIOMCOAST", "assets/images/01marin.png", 0xFF0A1E64u},
      {"O", "tBIOMOPENLAND", "assets/images/03open.png", 0xFFFFEB3Bu},
      {"E", "tBIOMEDGE", "assets/images/09edge.png", 0xFFFFFFFFu},
      {"W", "tBIOMWETLAND", "assets/images/02wet.png", 0xFF00AAFFu},
      {"S", "tBIOMSTEPPE", "assets/images/04steppe.png", 0xFF9BFF37u},
      {"U", "tBIOMURBAN", "assets/images/07urban.png", 0xFF464646u},
      {"C", "tBIOMCULTURE", "assets/images/06kultur.png", 0xFFFF3737u},
  };
}

}  // namespace grv
