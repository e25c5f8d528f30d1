#pragma once
// Garden: one garden of a user: its site, its outline on the map, its four season start days,
// its public-sharing settings, the garden plants placed in it and its drawn map layers.
// An immutable value; every change makes a new record through copyWith. Backend rows are read
// by Garden::fromMap; writing rows belongs to the garden repositories.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/3_domain/core/parse_failure.h"
#include "app/3_domain/entities/garden_enums.h"
#include "app/3_domain/entities/garden_layer.h"
#include "app/3_domain/entities/garden_plant.h"
#include "app/3_domain/entities/lat_lng.h"
#include "platform/json/json.h"
#include "platform/time/date_time.h"

namespace grv {

// The arguments of Garden::copyWith: a value that is not given keeps the field (none of these
// fields can be cleared through a copy).
struct GardenPatch {
  std::optional<std::string> name;
  std::optional<GardenType> gardenType;
  std::optional<std::int64_t> hardinessZone;
  std::optional<SoilType> soilType;
  std::optional<std::int64_t> soilFertility;
  std::optional<std::vector<SoilConditions>> soilConditions;
  std::optional<std::vector<Ecosystem>> landscapeType;
  std::optional<Json> geoData;
  std::optional<Json> siteData;
  std::optional<Json> roadmap;
  std::optional<std::int64_t> size;
  std::optional<double> phValue;
  std::optional<std::int64_t> winterStart0;
  std::optional<std::int64_t> springStart1;
  std::optional<std::int64_t> summerStart4;
  std::optional<std::int64_t> autumnStart7;
  std::optional<std::vector<GardenPlant>> gardenPlants;
  std::optional<std::vector<GardenLayer>> layers;
  std::optional<std::string> postalCode;
  std::optional<std::string> countryCode;
  std::optional<std::string> publicVisibility;
  std::optional<bool> showOwner;
  std::optional<std::vector<std::string>> tags;
  std::optional<std::string> publicDescription;
  std::optional<bool> isActive;
};

struct Garden {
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
  std::optional<Json> geoData;   // the outline: {"paths": [...]}, {"points": [...]} or {"coordinates": [lon, lat]}
  std::optional<Json> siteData;  // sampled site data, owned by the garden pages
  std::optional<std::string> contestId;
  bool isContestTemplate = false;
  bool contestKept = false;
  std::optional<std::string> survivalRunId;
  bool isSimulated = false;  // a future projection; never stored, not compared
  Json roadmap = Json::object();
  std::optional<DateTime> creationDate;
  std::optional<std::int64_t> size;  // square metres
  std::optional<double> phValue;
  std::int64_t winterStart0 = 0;  // days of the year; values outside 1..366 count as unset
  std::int64_t springStart1 = 50;
  std::int64_t summerStart4 = 140;
  std::int64_t autumnStart7 = 240;
  std::vector<GardenPlant> gardenPlants;
  std::optional<std::vector<GardenLayer>> layers;
  std::optional<bool> isPublic;
  std::optional<std::string> postalCode;
  std::string countryCode = "DE";
  std::string publicVisibility = "private";  // "private", "public1_view", ... "public4_geodata"
  bool showOwner = true;
  std::vector<std::string> tags;
  std::optional<std::string> publicDescription;
  std::optional<std::string> coverImageUrl;
  std::vector<std::string> unlockedAwards;
  std::int64_t likesCount = 0;
  std::int64_t viewsCount = 0;

  // Reads a backend row. Fails when "name" is missing, when a key holds a value of another
  // kind, when "gardenPlants" or "tags" is not a list, when "creation_date" is no ISO-8601
  // text, or when "geo_data"/"site_data" text does not decode to an object. Layers are never
  // read here: the repositories attach them.
  static ParseResult<Garden> fromMap(const Json& map);

  Garden copyWith(const GardenPatch& patch) const;

  // Every field but isSimulated; maps and lists by content, layers by identity.
  bool operator==(const Garden& other) const;
  std::size_t hash() const;

  // The outline as points; empty when there is none or it is malformed (whole numbers where
  // decimals belong count as malformed).
  std::vector<LatLng> geoLatLngPoints() const;
  // The plain mean of the outline points.
  std::optional<LatLng> center() const;
  bool isContestGarden() const;
  bool isGameGarden() const;
};

}  // namespace grv

template <>
struct std::hash<grv::Garden> {
  std::size_t operator()(const grv::Garden& g) const { return g.hash(); }
};
