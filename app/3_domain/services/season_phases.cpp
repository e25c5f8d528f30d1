#include "app/3_domain/services/season_phases.h"

namespace grv {

// stand-in: the season phase rules come with their own work.
int getSeasonPhaseForGarden(const Garden&) { return 0; }
std::string getSeasonPhaseKey(int) { return "tWINTER"; }

}  // namespace grv
