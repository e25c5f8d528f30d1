#pragma once
// The garden's season phase (0 to 9) by its season start days, and the phase's text key.
#include <string>

#include "app/3_domain/entities/garden.h"

namespace grv {

int getSeasonPhaseForGarden(const Garden& garden);
std::string getSeasonPhaseKey(int phase);

}  // namespace grv
