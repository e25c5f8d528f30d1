#pragma once
// The answers of the garden creation wizard and the rules that turn them into the new garden:
// the six steps, the type groups it offers, the site sampling that fills the site values the
// user has not set by hand, and the record handed to the gardens state holder. Plain values,
// no widgets: the wizard's sheet shows them.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "app/1_presentation/garden/garden_creation_v2/garden_site_sampler.h"
#include "app/3_domain/entities/garden.h"
#include "app/3_domain/entities/garden_enums.h"
#include "app/3_domain/entities/lat_lng.h"
#include "platform/time/date_time.h"

namespace grv {

enum class WizardStep { nameType, location, boundary, results, landscape, active };

struct WizardStepInfo {
  WizardStep step;
  const char* id;           // "nameType", ... (semantics ids)
  const char* titleKey;
  const char* questionKey;  // the results step asks "tGARDEN_V2_Q_RESULTS_NO_LOCATION" without a point
};

// The six steps in their fixed order (the site values come before the landscape).
const std::array<WizardStepInfo, 6>& wizardSteps();

struct WizardTypeGroup {
  const char* captionKey;
  std::vector<GardenType> types;
};

// The type chips by group; for the first garden only private, market, agroforest,
// forestgarden, woods and community, and a group left without types is left out. The type
// open is never offered.
std::vector<WizardTypeGroup> wizardTypeGroups(bool firstGarden);

// What the user answered so far.
struct GardenCreationAnswers {
  std::string nameText;
  GardenType gardenType = GardenType::private_;
  int hardinessZone = 6;
  SoilType soilType = SoilType::M;
  int soilFertility = 4;
  double phValue = 6.0;
  std::vector<SoilConditions> soilConditions;
  std::vector<Ecosystem> landscapeTypes;  // in the order chosen
  bool active = true;
  std::optional<LatLng> pickedPoint;
  std::optional<std::string> pickedLabel;
  std::optional<GardenSiteSample> sample;
  std::optional<std::string> sampledKey;
  bool zoneEdited = false, soilTypeEdited = false, fertilityEdited = false, phEdited = false,
       conditionsEdited = false;
  // Only the boundary and the manual size change it: geodata and size.
  Garden draft = newDraft();

  // A new garden with the wizard's defaults: type private, zone 6, soil M, fertility 4, no
  // conditions, no landscape, active, 1000 m², pH 6.0, no geodata, no site data.
  static Garden newDraft();
  // "51.12345,10.00000": the key under which a point is sampled only once in a row.
  static std::string sampleKeyFor(const LatLng& point);

  // The centre of the drawn boundary, else the picked point, else none.
  std::optional<LatLng> effectivePoint() const;
  // The point to sample now: the effective point when its key is not the last sampled one
  // (the key is then remembered); none otherwise.
  std::optional<LatLng> nextSamplePoint();
  // Keeps the sample and takes each sampled value the user has not edited; sampled conditions
  // the list lacks are appended (none removed) unless the conditions were edited.
  void applySample(GardenSiteSample sample);

  // A boundary reported by the map: {"paths": [...], "size": m²}. The draft takes the paths and
  // the size (0 when absent); false for a report without "paths".
  bool setBoundary(const Json& reported);
  // A manual size above 0 becomes the draft's size; anything else changes nothing.
  bool setManualSize(std::optional<std::int64_t> size);
  void toggleLandscape(Ecosystem biome);

  // Editors: each sets its value and marks it edited.
  void editZone(double zone);
  void editSoilType(SoilType type);
  void editConditions(std::vector<SoilConditions> conditions);
  void editFertility(int level);
  void editPh(double ph);

  // The detected badges of the three site value rows.
  bool zoneDetected() const;
  bool soilDetected() const;
  bool fertilityDetected() const;

  // The garden handed to the state holder: the trimmed name (else `defaultName`), the draft's
  // size and boundary (else {"coordinates": [longitude, latitude]} of a picked point, else no
  // geodata), the site values, landscape and active flag, private and "DE", and the site data
  // of a sample with values stamped `sampledAt` (none otherwise).
  Garden buildRecord(const std::string& defaultName, DateTime sampledAt) const;
  // "GardenCreationV2 create: <name>, size=<size> m², geo=paths|point|none, site_data=yes|none".
  static std::string createLogLine(const Garden& record);
  // "GardenCreationV2: sampled <n> layers → zone=…, soil=…, fertility=…, ph=…, conditions=[…]".
  std::string sampledLogLine() const;
};

}  // namespace grv
