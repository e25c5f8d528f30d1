#pragma once
// Local garden and garden-plant rows into the garden models, the two ways the garden reads
// use:
//   - strict (one garden's load and the watched list): soil conditions and landscape types as
//     comma-separated names (each piece trimmed), geodata must be a JSON object;
//   - lenient (the local fallback load): those lists also as JSON array text, and geodata that
//     is no JSON object reads as none.
// Roadmap and site data are always read leniently (an unreadable roadmap is an empty map).
// The owner, cover image, counters and last activity are not carried.
#include <cstdint>
#include <string>
#include <vector>

#include "app/3_domain/core/parse_failure.h"
#include "app/4_infrastructure/daos/tables.h"
#include "app/4_infrastructure/models/garden_model.h"
#include "app/4_infrastructure/models/garden_plant_model.h"

namespace grv {

enum class LocalRowReading {
  oneGarden,    // strict JSON; a status that names no status reads as planted
  watchedList,  // strict JSON; a status that names no status fails
  localLoad,    // lenient JSON; a status that names no status fails
};

ParseResult<GardenModel> gardenModelFromRow(const db::Garden& row, LocalRowReading reading);

ParseResult<GardenPlantModel> gardenPlantModelFromRow(const db::GardenPlant& row, PlantRef plant,
                                                      std::vector<std::int64_t> groupIds, LocalRowReading reading);

}  // namespace grv
