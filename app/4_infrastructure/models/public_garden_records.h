#pragma once
// The records of the public side of gardens and their lenient readers:
//   PublicGardenWithUser     one row of the view "public_gardens" (or of a procedure giving such rows);
//   PublicGardenVisionMapper the vision a public garden shares;
//   PublicGardenPlantDetail  one public garden plant with its public notes;
//   PublicGardenPlantMapper  the "public_plants" entries of a public garden as garden plants.
// The readers throw PublicRecordTypeError on a value of the wrong kind; the JSON columns and the
// vision are read without throwing (a failure is logged and gives none).
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/3_domain/entities/garden_enums.h"
#include "app/3_domain/entities/garden_plant.h"
#include "app/3_domain/entities/lat_lng.h"
#include "app/4_infrastructure/models/community_garden_vision.h"
#include "platform/async/task.h"
#include "platform/json/json.h"
#include "platform/time/date_time.h"

namespace grv {

class PlantRepository;

class PublicRecordTypeError : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

// "tags", "species_list", "unlocked_awards": a list, JSON text of a list, or comma-separated text.
std::optional<std::vector<std::string>> parsePublicStringList(const Json* value);
// A JSON column: an object as it is, a list as an object keyed "0", "1", ..., a text decoded
// first; anything else is logged (with the label) and gives none.
std::optional<Json> parsePublicJsonColumn(const Json* value, const std::string& label);

struct PublicGardenWithUser {
  std::optional<std::int64_t> id;
  std::string name;
  std::optional<std::string> ownerNickname;
  std::optional<std::string> ownerAvatarUrl;
  std::optional<std::string> postalCode;
  std::optional<std::vector<std::string>> tags;
  std::int64_t likesCount = 0;
  std::int64_t viewsCount = 0;
  std::string publicVisibility;
  std::optional<std::string> countryCode;
  std::optional<GardenType> gardenType;
  std::optional<std::int64_t> hardinessZone;
  std::optional<std::int64_t> size;
  std::optional<std::string> publicDescription;
  std::optional<std::vector<std::string>> speciesList;
  std::optional<std::string> coverImageUrl;
  std::optional<std::vector<std::string>> unlockedAwards;
  std::int64_t plantCount = 0;
  std::int64_t speciesCount = 0;
  std::int64_t layerCount = 0;
  std::optional<Json> rawGeoData;
  std::optional<Json> rawPublicPlants;
  std::optional<Json> rawPublicVision;
  // Set by the community map's loader; none after fromJson.
  std::optional<LatLng> mapPosition;

  static PublicGardenWithUser fromJson(const Json& row);

  // Read from the raw columns on first use; a present result is kept.
  const std::optional<Json>& geoData() const;
  const std::optional<Json>& publicPlants() const;
  const std::optional<Json>& publicVision() const;
  const std::optional<CommunityGardenVision>& vision() const;
  bool hasPublicGeodata() const { return publicVisibility == "public4_geodata"; }

 private:
  mutable std::optional<Json> geoData_;
  mutable std::optional<Json> publicPlants_;
  mutable std::optional<Json> publicVision_;
  mutable std::optional<CommunityGardenVision> vision_;
};

struct PublicGardenVisionMapper {
  // None for none, for a value that is not an object, or for a key of the wrong kind (logged).
  static std::optional<CommunityGardenVision> fromPublicVision(const std::optional<Json>& map);
};

struct PublicNotePhoto {
  std::string url;
  std::optional<std::string> subtitle;
  bool operator==(const PublicNotePhoto&) const = default;
};

struct PublicNoteBrief {
  std::int64_t id = 0;
  std::optional<std::string> title;
  std::optional<std::string> note;
  std::optional<DateTime> createdAt;
  std::optional<DateTime> eventDate;
  bool isStory = false;
  std::vector<PublicNotePhoto> photos;

  static PublicNoteBrief fromJson(const Json& row);
  bool operator==(const PublicNoteBrief&) const = default;
};

struct PublicGardenPlantDetail {
  std::optional<std::string> gardenName;
  std::optional<std::string> ownerNickname;
  std::int64_t plantId = 0;
  std::optional<std::string> nameLatin;
  std::optional<std::string> nickname;
  std::optional<std::int64_t> ageYears;
  std::optional<double> diameter;
  std::optional<std::int64_t> copies;
  std::optional<std::string> layer;
  std::vector<PublicNoteBrief> notes;

  static PublicGardenPlantDetail fromJson(const Json& row);
  bool operator==(const PublicGardenPlantDetail&) const = default;
};

class PublicGardenPlantMapper {
 public:
  explicit PublicGardenPlantMapper(std::shared_ptr<PlantRepository> plants) : plants_(std::move(plants)) {}
  // "Light" garden plants (catalogue id and Latin name only); a failing entry is logged and left out.
  static std::vector<GardenPlant> fromPublicPlants(const std::optional<Json>& publicPlants);
  // The same plants with full catalogue plants where the local catalogue has them.
  Task<std::vector<GardenPlant>> fromPublicPlantsWithFullPlantOffline(std::vector<GardenPlant> gardenPlants) const;

 private:
  std::shared_ptr<PlantRepository> plants_;
};

}  // namespace grv
