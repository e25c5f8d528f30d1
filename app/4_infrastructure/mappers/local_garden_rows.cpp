#include "app/4_infrastructure/mappers/local_garden_rows.h"

#include <utility>

#include "app/3_domain/core/text_util.h"
#include "app/4_infrastructure/daos/safe_json_decode.h"

namespace grv {

namespace {

// "S,K" as a list of its pieces, each trimmed; none gives an empty list.
Json commaPieces(const std::optional<std::string>& text) {
  Json pieces = Json::array();
  if (!text) return pieces;
  std::size_t start = 0;
  while (true) {
    const std::size_t comma = text->find(',', start);
    pieces.push_back(text::trim(std::string_view(*text).substr(start, comma == std::string::npos ? std::string::npos
                                                                                                  : comma - start)));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return pieces;
}

// The stored names as a list: comma pieces (strict) or the lenient list reading.
ParseResult<Json> storedNames(const std::optional<std::string>& text, LocalRowReading reading, const char* column) {
  if (reading != LocalRowReading::localLoad) return commaPieces(text);
  auto list = safeDecodeStringList(text);
  if (!list) return fail(ParseFailure{column, list.error().expected, list.error().found});
  Json out = Json::array();
  for (auto& s : *list) out.push_back(std::move(s));
  return out;
}

// A stored JSON object: strict (text that is no JSON object fails) or lenient (reads as none).
ParseResult<std::optional<Json>> storedObject(const std::optional<std::string>& text, LocalRowReading reading,
                                              const char* column) {
  if (reading == LocalRowReading::localLoad) return safeJsonDecode(text);
  if (!text) return std::optional<Json>();
  auto decoded = parseJson(*text);
  if (!decoded) return fail(ParseFailure{column, "JSON text of a map", "text that is not JSON"});
  if (!decoded->is_object()) return fail(ParseFailure{column, "JSON text of a map", kindName(*decoded)});
  return std::optional<Json>(std::move(*decoded));
}

}  // namespace

ParseResult<GardenModel> gardenModelFromRow(const db::Garden& row, LocalRowReading reading) {
  GardenModel m;
  m.id = row.id;
  m.name = row.name;
  m.gardenType = row.gardenType.value_or(GardenType::open);
  m.hardinessZone = row.hardinessZone;
  m.soilType = row.soilType.value_or(SoilType::M);
  m.soilFertility = row.soilFertility;
  auto soil = storedNames(row.soilConditions, reading, "soil_conditions");
  if (!soil) return fail(soil.error());
  m.soilConditions = soilConditionsFromList(*soil);
  auto landscape = storedNames(row.landscapeType, reading, "landscape_type");
  if (!landscape) return fail(landscape.error());
  m.landscapeType = ecosystemsFromList(*landscape);
  m.isActive = row.isActive;
  m.location = row.location;
  auto geo = storedObject(row.geoData, reading, "geo_data");
  if (!geo) return fail(geo.error());
  m.geoData = std::move(*geo);
  m.siteData = safeJsonDecode(row.siteData);
  m.roadmap = safeJsonDecode(row.roadmap).value_or(Json::object());
  m.contestId = row.contestId;
  m.isContestTemplate = row.isContestTemplate;
  m.contestKept = row.contestKept;
  m.survivalRunId = row.survivalRunId;
  m.size = row.size;
  m.phValue = row.phValue;
  m.winterStart0 = row.winterStart0;
  m.springStart1 = row.springStart1;
  m.summerStart4 = row.summerStart4;
  m.autumnStart7 = row.autumnStart7;
  m.creationDate = row.creationDate;
  m.isPublic = row.isPublic;
  m.postalCode = row.postalCode;
  m.countryCode = row.countryCode;
  m.publicDescription = row.publicDescription;
  m.tags = row.tags;
  m.showOwner = row.showOwner;
  m.unlockedAwards = row.unlockedAwards;
  m.publicVisibility = row.publicVisibility;
  return m;
}

ParseResult<GardenPlantModel> gardenPlantModelFromRow(const db::GardenPlant& row, PlantRef plant,
                                                      std::vector<std::int64_t> groupIds, LocalRowReading reading) {
  GardenPlantModel m;
  m.id = row.id;
  m.gardenId = row.gardenId;
  m.plant = std::move(plant);
  m.variant = row.variant;
  m.plantVariety = row.plantVariety;
  m.germYear = row.germYear;
  m.diameter = row.diameter;
  m.addedOn = row.addedOn;
  m.lastEditOn = row.lastEditOn;
  m.sublayerPossible = row.sublayerPossible;
  m.isPlanted = row.isPlanted;
  m.isHedge = row.isHedge;
  m.hedgeLength = row.hedgeLength;
  m.copies = row.copies;
  m.layer = row.layer ? plantLayerFromString(*row.layer) : std::nullopt;
  if (auto status = plantStatusFromCode(row.plantStatus)) {
    m.plantStatus = *status;
  } else if (reading != LocalRowReading::oneGarden) {
    return fail(ParseFailure{"plant_status", "a status name", "\"" + row.plantStatus + "\""});
  }
  auto geo = storedObject(row.geoData, reading, "geo_data");
  if (!geo) return fail(geo.error());
  m.geoData = std::move(*geo);
  m.trunkDiameter = row.trunkDiameter;
  m.height = row.height;
  m.harvestPricePerKg = row.harvestPricePerKg;
  m.realYieldKg = row.realYieldKg;
  m.maxWidth = row.maxWidth;
  m.maxHeight = row.maxHeight;
  m.futureEvent = row.future_event;
  m.careVisits = row.careVisits;
  m.harvestVisits = row.harvestVisits;
  m.careMinutes = row.careMinutes;
  m.harvestMinutes = row.harvestMinutes;
  m.moreInfo = safeJsonDecode(row.moreInfo);
  m.groupIds = std::move(groupIds);
  return m;
}

}  // namespace grv
