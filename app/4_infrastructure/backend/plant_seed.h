#pragma once
// The seed of the embedded backend, for use without a hosted backend: the plant catalogue
// ("plants.json": {"version": n, "plants": [plant rows]}) and the demo garden
// ("demo_garden.json": {"garden": public garden record, "layers": [garden layer rows]}) shipped
// in the asset folder "seed". They are loaded when the embedded database is new and again when
// the catalogue's version rises: the seed's plants are written by id (a newer seed replaces
// their stored values, other plants stay), the demo garden is replaced, and the version is
// kept, all in one write, so a failed load changes nothing and is tried again at the next start.
//
// The procedure "get_demo_garden" (lang_code; also without a session) answers the demo garden:
// {"garden": the record, "plants": the localized catalogue rows of its plants, "layers": [...]},
// or null when no demo garden was loaded.
#include <cstdint>
#include <filesystem>
#include <string>

#include "platform/result/result.h"

namespace grv {

class EmbeddedBackend;

// Tables "seed_versions" and "demo_gardens" (the system's alone) and "get_demo_garden".
void declarePlantSeedTables(EmbeddedBackend& backend);

struct PlantSeedLoad {
  bool loaded = false;        // false: the stored seed is as new as the file
  std::int64_t version = 0;   // the file's version
  std::int64_t plants = 0;    // rows written
};

// Loads the seed folder's files when their version is newer than the stored one. A missing or
// malformed file, or a row the catalogue refuses, is an error naming the file and the reason.
Result<PlantSeedLoad, std::string> loadPlantSeed(EmbeddedBackend& backend, const std::filesystem::path& seedFolder);

}  // namespace grv
