#include "app/4_infrastructure/models/garden_model.h"

#include <utility>

#include "app/3_domain/core/map_reader.h"
#include "app/3_domain/core/text_util.h"
#include "platform/log/logger.h"

namespace grv {

namespace {

constexpr const char* kWarn = "\xE2\x9A\xA0\xEF\xB8\x8F ";  // warning sign and blank

void debugLine(const std::string& line) {
  if (logger().isEnabled(LogLevel::debug)) logger().debug(line);
}

ParseFailure notJsonText(std::string_view key, std::string_view expected) {
  return ParseFailure{std::string(key), std::string(expected), "text that is not JSON"};
}

// "geo_data" and "site_data": an object, or text holding a JSON object. Other kinds give none.
std::optional<Json> objectOrText(MapReader& r, std::string_view key) {
  const Json* v = r.at(key);
  if (!v) return std::nullopt;
  if (v->is_string()) {
    auto decoded = parseJson(v->get_ref<const std::string&>());
    if (!decoded) return r.fail(notJsonText(key, "JSON text of a map")), std::nullopt;
    if (!decoded->is_object()) return r.failKind(key, "JSON text of a map", *decoded), std::nullopt;
    return std::move(*decoded);
  }
  if (v->is_object()) return *v;
  debugLine(std::string(kWarn) + "Unexpected " + std::string(key) + " type in garden modal: " + kindName(*v));
  return std::nullopt;
}

// "roadmap": like the above, but missing, empty text and other kinds give an empty object.
Json readRoadmap(MapReader& r) {
  const Json* v = r.at("roadmap");
  if (!v) return Json::object();
  if (v->is_string()) {
    const auto& text = v->get_ref<const std::string&>();
    if (text.empty()) return Json::object();
    auto decoded = parseJson(text);
    if (!decoded) return r.fail(notJsonText("roadmap", "JSON text of a map")), Json::object();
    if (!decoded->is_object()) return r.failKind("roadmap", "JSON text of a map", *decoded), Json::object();
    return std::move(*decoded);
  }
  if (v->is_object()) return *v;
  debugLine(std::string(kWarn) + "Unexpected roadmap type in garden modal: " + kindName(*v));
  return Json::object();
}

std::vector<std::string> trimmedTextForms(const Json& list) {
  std::vector<std::string> out;
  out.reserve(list.size());
  for (const Json& e : list) out.push_back(text::trim(MapReader::textFormOf(e)));
  return out;
}

// "unlocked_awards": a list, or text holding a JSON list; entries as trimmed text.
std::vector<std::string> readUnlockedAwards(MapReader& r) {
  const Json* v = r.at("unlocked_awards");
  if (!v) return {};
  if (v->is_string()) {
    auto decoded = parseJson(v->get_ref<const std::string&>());
    if (!decoded) return r.fail(notJsonText("unlocked_awards", "JSON text of a list")), std::vector<std::string>{};
    if (!decoded->is_array()) {
      debugLine(std::string(kWarn) + "unlocked_awards not a list in JSON: " + decoded->dump());
      return {};
    }
    return trimmedTextForms(*decoded);
  }
  if (v->is_array()) return trimmedTextForms(*v);
  debugLine(std::string(kWarn) + "Unexpected type for unlocked_awards: " + kindName(*v));
  return {};
}

// "tags": a list (strict); every entry as its text form, untrimmed.
std::vector<std::string> readTags(MapReader& r) {
  std::vector<std::string> out;
  const Json* v = r.at("tags");
  if (!v) return out;
  if (!v->is_array()) return r.failKind("tags", "list", *v), out;
  for (const Json& e : *v) out.push_back(MapReader::textFormOf(e));
  return out;
}

// "creation_date": text when present; text that is no date gives none.
std::optional<DateTime> readCreationDate(MapReader& r) {
  auto text = r.optText("creation_date");
  if (!text) return std::nullopt;
  return DateTime::parse(*text);
}

template <class T>
Json names(const std::vector<T>& values) {
  Json out = Json::array();
  for (T v : values) out.push_back(std::string(toCode(v)));
  return out;
}

Json textList(const std::vector<std::string>& values) {
  Json out = Json::array();
  for (const auto& v : values) out.push_back(v);
  return out;
}

}  // namespace

ParseResult<GardenModel> GardenModel::fromMap(const Json& map) {
  if (logger().isEnabled(LogLevel::debug)) logger().debug("Raw map from Supabase to model: " + toJsonText(map));
  MapReader r(map);
  if (r.failed()) return fail(r.failure());

  GardenModel m;
  m.id = r.optInt("id");
  m.name = r.requiredText("name");
  m.gardenType = gardenTypeFromString(r.optText("garden_type"));
  m.hardinessZone = r.optInt("hardiness_zone");
  m.soilType = soilTypeFromString(r.optText("soil_type"));
  m.soilFertility = r.optInt("soil_fertility");
  if (const Json* v = r.at("soil_conditions")) m.soilConditions = soilConditionsFromList(*v);
  if (const Json* v = r.at("landscape_type")) m.landscapeType = ecosystemsFromList(*v);
  m.isActive = r.optFlag("is_active");
  m.location = r.optText("location");
  m.geoData = objectOrText(r, "geo_data");
  m.siteData = objectOrText(r, "site_data");
  m.contestId = r.optTextForm("contest_id");
  m.isContestTemplate = r.trueOnly("is_contest_template");
  m.contestKept = r.trueOnly("contest_kept");
  m.survivalRunId = r.optTextForm("survival_run_id");
  m.roadmap = readRoadmap(r);
  m.size = r.optInt("size");
  m.creationDate = readCreationDate(r);
  m.phValue = r.optNumber("ph_value");
  m.winterStart0 = r.integer("0winter_start", 0);
  m.springStart1 = r.integer("1spring_start", 50);
  m.summerStart4 = r.integer("4summer_start", 140);
  m.autumnStart7 = r.integer("7autumn_start", 240);
  m.isPublic = r.flag("is_public", false);
  m.postalCode = r.optText("postal_code");
  m.countryCode = r.text("country_code", "DE");
  m.publicDescription = r.optText("public_description");
  m.coverImageUrl = r.optText("cover_image_url");
  m.tags = readTags(r);
  m.showOwner = r.flag("show_owner", true);
  m.publicVisibility = r.text("public_visibility", "private");
  m.unlockedAwards = readUnlockedAwards(r);

  if (r.failed()) return fail(r.failure());
  return m;
}

Json GardenModel::toMap() const {
  Json m = Json::object();
  if (id) m["id"] = *id;
  m["name"] = name;
  m["garden_type"] = std::string(toCode(gardenType));
  if (hardinessZone) m["hardiness_zone"] = *hardinessZone;
  m["soil_type"] = std::string(toCode(soilType));
  m["soil_fertility"] = orNull(soilFertility);
  m["soil_conditions"] = names(soilConditions);
  m["landscape_type"] = names(landscapeType);
  if (isActive) m["is_active"] = *isActive;
  m["location"] = orNull(location);
  m["geo_data"] = geoData ? *geoData : Json(nullptr);
  if (siteData) m["site_data"] = *siteData;
  if (size) m["size"] = *size;
  if (creationDate) m["creation_date"] = creationDate->toUtc().toIso8601String();
  m["ph_value"] = orNull(phValue);
  m["0winter_start"] = winterStart0;
  m["1spring_start"] = springStart1;
  m["4summer_start"] = summerStart4;
  m["7autumn_start"] = autumnStart7;
  m["is_public"] = isPublic;
  m["postal_code"] = orNull(postalCode);
  m["country_code"] = countryCode;
  m["public_description"] = orNull(publicDescription);
  m["cover_image_url"] = orNull(coverImageUrl);
  m["tags"] = textList(tags);
  m["show_owner"] = showOwner;
  m["public_visibility"] = publicVisibility;
  m["unlocked_awards"] = textList(unlockedAwards);
  return m;
}

GardenModel GardenModel::fromEntity(const Garden& g) {
  GardenModel m;
  m.id = g.id;
  m.name = g.name;
  m.gardenType = g.gardenType;
  m.hardinessZone = g.hardinessZone;
  m.soilType = g.soilType;
  m.soilFertility = g.soilFertility;
  m.soilConditions = g.soilConditions;
  m.landscapeType = g.landscapeType;
  m.isActive = g.isActive;
  m.location = g.location;
  m.geoData = g.geoData;
  m.siteData = g.siteData;
  m.contestId = g.contestId;
  m.isContestTemplate = g.isContestTemplate;
  m.contestKept = g.contestKept;
  m.survivalRunId = g.survivalRunId;
  m.roadmap = g.roadmap;
  m.size = g.size;
  m.creationDate = g.creationDate;
  m.phValue = g.phValue;
  m.winterStart0 = g.winterStart0;
  m.springStart1 = g.springStart1;
  m.summerStart4 = g.summerStart4;
  m.autumnStart7 = g.autumnStart7;
  m.isPublic = g.isPublic.value_or(false);
  m.postalCode = g.postalCode;
  m.countryCode = g.countryCode;
  m.publicDescription = g.publicDescription;
  m.coverImageUrl = g.coverImageUrl;
  m.tags = g.tags;
  m.showOwner = g.showOwner;
  m.publicVisibility = g.publicVisibility;
  m.unlockedAwards = g.unlockedAwards;
  return m;
}

Garden GardenModel::toEntity(std::vector<GardenPlant> gardenPlants) const {
  Garden g;
  g.id = id;
  g.name = name;
  g.gardenType = gardenType;
  g.hardinessZone = hardinessZone;
  g.soilType = soilType;
  g.soilFertility = soilFertility;
  g.soilConditions = soilConditions;
  g.landscapeType = landscapeType;
  g.isActive = isActive;
  g.location = location;
  g.geoData = geoData;
  g.siteData = siteData;
  g.contestId = contestId;
  g.isContestTemplate = isContestTemplate;
  g.contestKept = contestKept;
  g.survivalRunId = survivalRunId;
  g.roadmap = roadmap;
  g.size = size;
  g.creationDate = creationDate;
  g.phValue = phValue;
  g.winterStart0 = winterStart0;
  g.springStart1 = springStart1;
  g.summerStart4 = summerStart4;
  g.autumnStart7 = autumnStart7;
  g.isPublic = isPublic;
  g.postalCode = postalCode;
  g.countryCode = countryCode;
  g.publicDescription = publicDescription;
  g.coverImageUrl = coverImageUrl;
  g.tags = tags;
  g.showOwner = showOwner;
  g.publicVisibility = publicVisibility;
  g.unlockedAwards = unlockedAwards;
  g.gardenPlants = std::move(gardenPlants);
  g.layers = std::nullopt;
  g.likesCount = 0;
  g.viewsCount = 0;
  g.isSimulated = false;
  return g;
}

}  // namespace grv
