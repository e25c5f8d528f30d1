#pragma once
// GardenModel: one row of the backend table "gardens".
//
// Its map form is the body of the garden writes, the payload of the queued create-garden and
// update-garden operations and the reader of the rows the backend returns. Garden reads turn
// models into domain gardens with toEntity.
//
// The reader is strict where a row key has one kind (a value of another kind fails the whole
// read) and lenient for enumerations (an unknown name takes the default), the contest and
// survival links and the creation date. toMap never writes the contest and survival links or
// the roadmap, so a garden write never changes them.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/3_domain/core/parse_failure.h"
#include "app/3_domain/entities/garden.h"
#include "app/3_domain/entities/garden_enums.h"
#include "app/3_domain/entities/garden_plant.h"
#include "platform/json/json.h"
#include "platform/time/date_time.h"

namespace grv {

struct GardenModel {
  std::optional<std::int64_t> id;
  std::string name;
  GardenType gardenType = GardenType::open;
  std::optional<std::int64_t> hardinessZone;
  SoilType soilType = SoilType::M;
  std::optional<std::int64_t> soilFertility;
  std::vector<SoilConditions> soilConditions;
  std::vector<Ecosystem> landscapeType;
  std::optional<bool> isActive;
  std::optional<std::string> location;
  std::optional<Json> geoData;
  std::optional<Json> siteData;
  std::optional<std::string> contestId;
  bool isContestTemplate = false;
  bool contestKept = false;
  std::optional<std::string> survivalRunId;
  Json roadmap = Json::object();
  std::optional<std::int64_t> size;
  std::optional<DateTime> creationDate;
  std::optional<double> phValue;
  std::int64_t winterStart0 = 0;
  std::int64_t springStart1 = 50;
  std::int64_t summerStart4 = 140;
  std::int64_t autumnStart7 = 240;
  bool isPublic = false;
  std::optional<std::string> postalCode;
  std::string countryCode = "DE";
  std::optional<std::string> publicDescription;
  std::optional<std::string> coverImageUrl;
  std::vector<std::string> tags;
  bool showOwner = true;
  std::string publicVisibility = "private";
  std::vector<std::string> unlockedAwards;

  // Reads a backend garden row. Fails when "name" is missing, when a strict key holds a value
  // of another kind, or when "geo_data", "site_data", "roadmap" or "unlocked_awards" hold text
  // that is not JSON of the expected shape.
  static ParseResult<GardenModel> fromMap(const Json& map);
  // The backend row, keys in their fixed order.
  Json toMap() const;

  // Every field of the domain garden the row has; plants, layers and the like and view counters
  // are not carried; an unset isPublic becomes false.
  static GardenModel fromEntity(const Garden& garden);
  // The domain garden with the given plants, no layers, zero like and view counters.
  Garden toEntity(std::vector<GardenPlant> gardenPlants) const;

  bool operator==(const GardenModel&) const = default;
};

}  // namespace grv
