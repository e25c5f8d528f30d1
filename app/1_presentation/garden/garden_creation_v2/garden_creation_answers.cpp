#include "app/1_presentation/garden/garden_creation_v2/garden_creation_answers.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/3_domain/core/text_util.h"
#include "platform/json/json.h"

namespace grv {

namespace {

std::string answersFixed(double value, int decimals) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
  return buffer;
}

const std::vector<GardenType>& answersFirstGardenTypes() {
  static const std::vector<GardenType> kTypes = {GardenType::private_, GardenType::market,
                                                 GardenType::agroforest, GardenType::forestgarden,
                                                 GardenType::woods, GardenType::community};
  return kTypes;
}

}  // namespace

const std::array<WizardStepInfo, 6>& wizardSteps() {
  static const std::array<WizardStepInfo, 6> kSteps = {{
      {WizardStep::nameType, "nameType", "tGARDEN_V2_STEP_NAME", "tGARDEN_V2_Q_NAME_TYPE"},
      {WizardStep::location, "location", "tGARDEN_V2_STEP_LOCATION", "tGARDEN_V2_Q_LOCATION"},
      {WizardStep::boundary, "boundary", "tGARDEN_V2_STEP_BOUNDARY", "tGARDEN_V2_Q_BOUNDARY"},
      {WizardStep::results, "results", "tGARDEN_V2_STEP_RESULTS", "tGARDEN_V2_Q_RESULTS"},
      {WizardStep::landscape, "landscape", "tGARDEN_V2_STEP_LANDSCAPE", "tGARDEN_V2_Q_LANDSCAPE"},
      {WizardStep::active, "active", "tGARDEN_V2_STEP_ACTIVE", "tGARDEN_V2_Q_ACTIVE"},
  }};
  return kSteps;
}

std::vector<WizardTypeGroup> wizardTypeGroups(bool firstGarden) {
  using T = GardenType;
  const std::vector<WizardTypeGroup> all = {
      {"tGARDEN_TYPE_CAT_PRIVATE", {T::private_, T::snack, T::herbal, T::forestgarden, T::front, T::winter, T::indoor}},
      {"tGARDEN_TYPE_CAT_COMMERCIAL", {T::market, T::agroforest, T::orchard, T::extensive, T::nursery, T::woods}},
      {"tGARDEN_TYPE_CAT_COMMUNAL", {T::community, T::public_}},
  };
  if (!firstGarden) return all;
  std::vector<WizardTypeGroup> offered;
  const auto& allowed = answersFirstGardenTypes();
  for (const auto& group : all) {
    WizardTypeGroup kept{group.captionKey, {}};
    for (GardenType type : group.types) {
      if (std::find(allowed.begin(), allowed.end(), type) != allowed.end()) kept.types.push_back(type);
    }
    if (!kept.types.empty()) offered.push_back(std::move(kept));
  }
  return offered;
}

Garden GardenCreationAnswers::newDraft() {
  Garden draft;
  draft.gardenType = GardenType::private_;
  draft.hardinessZone = 6;
  draft.soilType = SoilType::M;
  draft.soilFertility = 4;
  draft.isActive = true;
  draft.size = 1000;
  draft.phValue = 6.0;
  return draft;
}

std::string GardenCreationAnswers::sampleKeyFor(const LatLng& point) {
  return answersFixed(point.latitude, 5) + "," + answersFixed(point.longitude, 5);
}

std::optional<LatLng> GardenCreationAnswers::effectivePoint() const {
  if (auto centre = draft.center()) return centre;
  return pickedPoint;
}

std::optional<LatLng> GardenCreationAnswers::nextSamplePoint() {
  const auto point = effectivePoint();
  if (!point) return std::nullopt;
  const std::string key = sampleKeyFor(*point);
  if (sampledKey == key) return std::nullopt;
  sampledKey = key;
  return point;
}

void GardenCreationAnswers::applySample(GardenSiteSample taken) {
  if (!zoneEdited && taken.hardinessZone) hardinessZone = static_cast<int>(*taken.hardinessZone);
  if (!soilTypeEdited && taken.soilType) soilType = *taken.soilType;
  if (!fertilityEdited && taken.soilFertility) soilFertility = static_cast<int>(*taken.soilFertility);
  if (!phEdited && taken.phValue) phValue = *taken.phValue;
  if (!conditionsEdited) {
    for (SoilConditions condition : taken.soilConditions) {
      if (std::find(soilConditions.begin(), soilConditions.end(), condition) == soilConditions.end())
        soilConditions.push_back(condition);
    }
  }
  sample = std::move(taken);
}

bool GardenCreationAnswers::setBoundary(const Json& reported) {
  if (!reported.is_object() || !reported.contains("paths")) return false;
  Json geo = Json::object();
  geo["paths"] = reported["paths"];
  GardenPatch patch;
  patch.geoData = geo;
  std::int64_t size = 0;
  if (reported.contains("size") && reported["size"].is_number()) {
    size = truncateToInt64(std::round(reported["size"].get<double>())).value_or(0);
  }
  patch.size = size;
  draft = draft.copyWith(patch);
  return true;
}

bool GardenCreationAnswers::setManualSize(std::optional<std::int64_t> size) {
  if (!size || *size <= 0) return false;
  GardenPatch patch;
  patch.size = *size;
  draft = draft.copyWith(patch);
  return true;
}

void GardenCreationAnswers::toggleLandscape(Ecosystem biome) {
  const auto it = std::find(landscapeTypes.begin(), landscapeTypes.end(), biome);
  if (it != landscapeTypes.end()) {
    landscapeTypes.erase(it);
  } else {
    landscapeTypes.push_back(biome);
  }
}

void GardenCreationAnswers::editZone(double zone) {
  if (!std::isfinite(zone)) return;
  hardinessZone = static_cast<int>(std::trunc(zone));
  zoneEdited = true;
}
void GardenCreationAnswers::editSoilType(SoilType type) {
  soilType = type;
  soilTypeEdited = true;
}
void GardenCreationAnswers::editConditions(std::vector<SoilConditions> conditions) {
  soilConditions = std::move(conditions);
  conditionsEdited = true;
}
void GardenCreationAnswers::editFertility(int level) {
  soilFertility = level;
  fertilityEdited = true;
}
void GardenCreationAnswers::editPh(double ph) {
  if (!std::isfinite(ph)) return;
  phValue = ph;
  phEdited = true;
}

bool GardenCreationAnswers::zoneDetected() const { return sample && sample->hardinessZone && !zoneEdited; }
bool GardenCreationAnswers::soilDetected() const {
  return sample && ((sample->soilType && !soilTypeEdited) || (!sample->soilConditions.empty() && !conditionsEdited));
}
bool GardenCreationAnswers::fertilityDetected() const {
  return sample && ((sample->soilFertility && !fertilityEdited) || (sample->phValue && !phEdited));
}

Garden GardenCreationAnswers::buildRecord(const std::string& defaultName, DateTime sampledAt) const {
  Garden record = draft;
  const std::string trimmed = text::trim(nameText);
  record.name = trimmed.empty() ? defaultName : trimmed;
  if (!record.size) record.size = 1000;
  if (!record.geoData && pickedPoint) {
    Json coordinates = Json::array();
    coordinates.push_back(pickedPoint->longitude);
    coordinates.push_back(pickedPoint->latitude);
    Json geo = Json::object();
    geo["coordinates"] = coordinates;
    record.geoData = geo;
  }
  record.hardinessZone = hardinessZone;
  record.gardenType = gardenType;
  record.soilType = soilType;
  record.soilFertility = soilFertility;
  record.soilConditions = soilConditions;
  record.landscapeType = landscapeTypes;
  record.phValue = phValue;
  record.isActive = active;
  record.publicVisibility = "private";
  record.postalCode.reset();
  record.countryCode = "DE";
  record.showOwner = true;
  record.tags.clear();
  record.publicDescription = std::string();
  record.siteData.reset();
  if (sample && !sample->values.empty()) record.siteData = sample->toSiteData(sampledAt);
  return record;
}

std::string GardenCreationAnswers::createLogLine(const Garden& record) {
  std::string geo = "none";
  if (record.geoData) geo = record.geoData->is_object() && record.geoData->contains("paths") ? "paths" : "point";
  return "GardenCreationV2 create: " + record.name + ", size=" + std::to_string(record.size.value_or(0)) +
         " m², geo=" + geo + ", site_data=" + (record.siteData ? "yes" : "none");
}

std::string GardenCreationAnswers::sampledLogLine() const {
  std::string conditions = "[";
  for (std::size_t i = 0; i < soilConditions.size(); ++i) {
    if (i) conditions += ", ";
    conditions += std::string(toCode(soilConditions[i]));
  }
  conditions += "]";
  return "GardenCreationV2: sampled " + std::to_string(sample ? sample->values.size() : 0) +
         " layers → zone=" + std::to_string(hardinessZone) + ", soil=" + std::string(toCode(soilType)) +
         ", fertility=" + std::to_string(soilFertility) + ", ph=" + answersFixed(phValue, 1) +
         ", conditions=" + conditions;
}

}  // namespace grv
