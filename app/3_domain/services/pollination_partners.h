#pragma once
// The pollination partner check: plants that bear fruit only with a second individual of their
// species nearby (self-sterile "3SS", dioecious "4MF") and stand alone in the garden.
#include <string>
#include <vector>

#include "app/3_domain/entities/garden_plant.h"

namespace grv {

struct LonelyPollinationPlant {
  GardenPlant gardenPlant;  // the first garden plant of its species in the list
  std::string code;         // "3SS" or "4MF"
};

// Counting the plants that are planted, ideas or in a pot, grouped by species: the species whose
// self-fertilisation code (in upper case) contains "3SS" (tested first) or "4MF" and that count
// exactly one individual (copies of 0 or less count as 1); sorted by lower-cased common name.
std::vector<LonelyPollinationPlant> plantsWithoutPollinationPartner(const std::vector<GardenPlant>& gardenPlants);

}  // namespace grv
