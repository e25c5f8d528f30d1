#pragma once
// The section tables below the five main destinations: a section page hands its table and the
// position of its own entry to ResponsiveMainScaffold, which shows the table as the rail's second
// group. The fixed tables are made once for the process; the two tables of one garden are made
// anew on every call, so a renamed garden shows its new name.
#include <vector>

#include "app/1_presentation/core/navigation/main_destination.h"

namespace grv {

struct Garden;
struct GardenPlant;

// Gardens, notes, tasks, clients.
const std::vector<MainDestination>& gardenSectionDestinations();
// The garden (labelled with its name), its plant list, balance and export. The garden must have
// an id (std::invalid_argument otherwise).
std::vector<MainDestination> gardenItemSectionDestinations(const Garden& garden);
// The garden (labelled with its name), its plant list, the plant's place on the map, the plant's
// species. The garden must have an id (std::invalid_argument otherwise).
std::vector<MainDestination> gardenPlantDetailSectionDestinations(const Garden& garden, const GardenPlant& gardenPlant);
// Market (market count), forum, community, community map (comments count).
const std::vector<MainDestination>& marketSectionDestinations();
// Community, market (market count), messages (messages count; the entry does nothing).
const std::vector<MainDestination>& messagesSectionDestinations();
// Games, high scores, wallet, players.
const std::vector<MainDestination>& gameSectionDestinations();

}  // namespace grv
