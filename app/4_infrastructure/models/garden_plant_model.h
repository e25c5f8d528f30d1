#pragma once
// GardenPlantModel: one garden plant in the two forms that leave or enter the app.
//
// - The payload form (fromMap / toMap): camel-case keys with the catalogue plant nested whole;
//   this is what a queued add-garden-plant operation stores, so it must read back exactly what
//   an older or newer build wrote.
// - The backend row form of table "gardenPlants" (fromDbMap / toDbMap): snake-case keys, except
//   "plantVariety" and "germyear"; the row carries only the plant's id, the caller supplies the
//   catalogue plant.
//
// gardenPlantFromSupabaseRow reads a backend row of another user's garden straight into a
// domain garden plant, leniently, given the catalogue plants by id.
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/3_domain/core/parse_failure.h"
#include "app/3_domain/entities/garden_plant.h"
#include "app/3_domain/entities/plant.h"
#include "platform/json/json.h"
#include "platform/time/date_time.h"

namespace grv {

struct GardenPlantModel {
  std::optional<std::int64_t> id;
  std::int64_t gardenId = 0;
  PlantRef plant;
  std::optional<std::string> variant;
  std::optional<std::int64_t> plantVariety;
  std::optional<std::int64_t> germYear;
  std::optional<double> diameter;
  std::optional<DateTime> addedOn;
  std::optional<DateTime> lastEditOn;
  bool sublayerPossible = false;
  bool isPlanted = true;
  bool isHedge = false;
  std::optional<double> hedgeLength;
  std::int64_t copies = 1;
  std::optional<PlantLayer> layer;
  PlantStatus plantStatus = PlantStatus::planted;
  std::optional<Json> geoData;
  std::optional<double> trunkDiameter;
  std::optional<double> height;
  std::optional<double> harvestPricePerKg;
  std::optional<double> realYieldKg;
  std::optional<double> maxWidth;
  std::optional<double> maxHeight;
  std::optional<std::int64_t> futureEvent;
  std::optional<std::int64_t> careVisits;
  std::optional<std::int64_t> harvestVisits;
  std::optional<std::int64_t> careMinutes;
  std::optional<std::int64_t> harvestMinutes;
  std::vector<std::int64_t> groupIds;
  std::optional<Json> moreInfo;

  // ---- payload form ----
  // Strict: a value of another kind, a missing "gardenId" or "plant", a date text that is no
  // date and a "plantStatus" that names no status all fail the read.
  static ParseResult<GardenPlantModel> fromMap(const Json& map);
  // "id" only when set, then every other key (nulls included); group ids are not written.
  Json toMap() const;

  // ---- backend row form ----
  // The row's "plant_id" is not read: plant is the catalogue plant the caller holds. An unknown
  // "plant_status" reads as planted; a "diameter" that is not a number reads as none.
  static ParseResult<GardenPlantModel> fromDbMap(const Json& row, PlantRef plant);
  // The row to insert or update: the variant fitted to the column, the germination year the
  // backend accepts and times as UTC text.
  Json toDbMap() const;
  // The germination year written to the backend: a year before the current one is kept; none,
  // the current year and later years become last year.
  static std::int64_t dbGermYear(std::optional<std::int64_t> year);

  // ---- domain ----
  static GardenPlantModel fromEntity(const GardenPlant& gardenPlant);
  // A plain domain garden plant: quantity in cache 1, not simulated.
  GardenPlant toEntity() const;

  bool operator==(const GardenPlantModel&) const = default;
};

// Catalogue plants by their id.
using PlantsById = std::unordered_map<std::int64_t, PlantRef>;

// A backend "gardenPlants" row as a domain garden plant, or none when the row names no plant or
// one that plantsById does not hold (callers skip such rows). Geodata, extra information, dates
// and flags are read leniently; only a strict key holding a value of another kind fails.
ParseResult<std::optional<GardenPlant>> gardenPlantFromSupabaseRow(const Json& row, const PlantsById& plantsById);

}  // namespace grv
