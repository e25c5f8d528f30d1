#include "app/4_infrastructure/mappers/garden_row_mappers.h"

#include <utility>
#include <vector>

#include "app/3_domain/core/map_reader.h"
#include "app/3_domain/core/text_util.h"

namespace grv {

namespace {

// ---- readers shared by the converters ----

// The elements' text forms joined with ","; none when missing or null, a failure for a non-list.
std::optional<std::string> joinedList(MapReader& r, std::string_view key) {
  const Json* v = r.at(key);
  if (!v) return std::nullopt;
  if (!v->is_array()) return r.failKind(key, "list", *v), std::nullopt;
  std::string out;
  bool first = true;
  for (const Json& e : *v) {
    if (!first) out += ",";
    first = false;
    out += MapReader::textFormOf(e);
  }
  return out;
}

std::vector<std::string> textForms(const Json& list) {
  std::vector<std::string> out;
  out.reserve(list.size());
  for (const Json& e : list) out.push_back(MapReader::textFormOf(e));
  return out;
}

// A list's elements as text forms; empty when missing or null, a failure for a non-list.
std::vector<std::string> strictTextForms(MapReader& r, std::string_view key) {
  const Json* v = r.at(key);
  if (!v) return {};
  if (!v->is_array()) return r.failKind(key, "list", *v), std::vector<std::string>{};
  return textForms(*v);
}

// The compact JSON text of an object; none when missing or null, a failure for another kind.
std::optional<std::string> objectText(MapReader& r, std::string_view key) {
  const Json* v = r.at(key);
  if (!v) return std::nullopt;
  if (!v->is_object()) return r.failKind(key, "map", *v), std::nullopt;
  return toJsonText(*v);
}

// An ISO-8601 date-time text; none when missing or null, a failure for another kind or text
// that is no date.
std::optional<DateTime> isoDateTime(MapReader& r, std::string_view key) {
  const Json* v = r.at(key);
  if (!v) return std::nullopt;
  if (!v->is_string()) return r.failKind(key, "date-time text", *v), std::nullopt;
  auto parsed = DateTime::parse(v->get_ref<const std::string&>());
  if (!parsed) return r.fail(ParseFailure{std::string(key), "date-time text", "text that is not a date"}), std::nullopt;
  return parsed->toLocal();
}

// The date-time of the value's text form; none when missing, null or no date.
std::optional<DateTime> lenientDateTime(const MapReader& r, std::string_view key) { return r.optDate(key); }

// Text kept when it is non-empty, an object as its JSON text, anything else none.
std::optional<std::string> realtimeJsonText(const Json* v) {
  if (!v) return std::nullopt;
  if (v->is_string()) {
    const auto& text = v->get_ref<const std::string&>();
    return text.empty() ? std::nullopt : std::optional<std::string>(text);
  }
  if (v->is_object()) return toJsonText(*v);
  return std::nullopt;
}

// "unlocked_awards" of a realtime row: a list, or text holding a JSON list; anything else none.
std::vector<std::string> realtimeAwards(const Json* v) {
  if (!v) return {};
  if (v->is_array()) return textForms(*v);
  if (v->is_string()) {
    auto decoded = parseJson(v->get_ref<const std::string&>());
    if (decoded && decoded->is_array()) return textForms(*decoded);
  }
  return {};
}

// "tags" of a realtime row: a list, or any other value's text form split at ",".
std::vector<std::string> realtimeTags(const Json* v) {
  if (!v) return {};
  if (v->is_array()) return textForms(*v);
  std::vector<std::string> out;
  const std::string text = MapReader::textFormOf(*v);
  std::size_t start = 0;
  while (true) {
    const std::size_t comma = text.find(',', start);
    out.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return out;
}

// "more_info": trimmed text (none when nothing is left), a non-empty object as its JSON text,
// anything else none.
std::optional<std::string> moreInfoText(const Json* v) {
  if (!v) return std::nullopt;
  if (v->is_string()) {
    std::string trimmed = text::trim(v->get_ref<const std::string&>());
    return trimmed.empty() ? std::nullopt : std::optional<std::string>(std::move(trimmed));
  }
  if (v->is_object() && !v->empty()) return toJsonText(*v);
  return std::nullopt;
}

std::int64_t requiredInt(MapReader& r, std::string_view key) {
  if (!r.at(key)) return r.fail(ParseFailure::missing(key, "integer")), 0;
  return r.integer(key);
}

// The columns both garden converters read alike.
void readCommonGardenColumns(MapReader& r, db::GardensCompanion& c) {
  c.id = requiredInt(r, "id");
  c.hardinessZone = r.optInt("hardiness_zone");
  c.soilFertility = r.optInt("soil_fertility");
  c.geoData = objectText(r, "geo_data");
  c.contestId = r.optTextForm("contest_id");
  c.isContestTemplate = r.trueOnly("is_contest_template");
  c.contestKept = r.trueOnly("contest_kept");
  c.survivalRunId = r.optTextForm("survival_run_id");
  c.size = r.integer("size", 1000);
  c.phValue = r.optNumber("ph_value");
  c.winterStart0 = r.integer("0winter_start", 0);
  c.springStart1 = r.integer("1spring_start", 50);
  c.summerStart4 = r.integer("4summer_start", 140);
  c.autumnStart7 = r.integer("7autumn_start", 240);
  c.creationDate = isoDateTime(r, "creation_date");
  c.isPublic = r.flag("is_public", false);
  c.showOwner = r.flag("show_owner", false);
  c.likesCount = r.integer("likes_count", 0);
  c.viewsCount = r.integer("views_count", 0);
  c.coverImageUrl = r.optTextForm("cover_image_url");
  c.lastActivityAt = lenientDateTime(r, "last_activity_at");
}

ParseResult<db::GardenPlantsCompanion> gardenPlantFromRow(const Json& row, bool idRequired) {
  MapReader r(row);
  if (r.failed()) return fail(r.failure());
  db::GardenPlantsCompanion c;
  if (idRequired) {
    c.id = requiredInt(r, "id");
  } else if (auto id = r.optInt("id")) {
    c.id = *id;
  }
  c.gardenId = requiredInt(r, "garden_id");
  c.plantId = requiredInt(r, "plant_id");
  c.variant = r.optText("nickname");
  c.plantVariety = r.optIntTrunc("plantVariety");
  c.germYear = r.optInt("germyear");
  c.diameter = r.optNumber("diameter");
  c.addedOn = isoDateTime(r, "created_at");
  c.lastEditOn = isoDateTime(r, "last_edit");
  c.sublayerPossible = r.flag("sublayer_possible", false);
  c.isPlanted = r.flag("is_planted", true);
  c.isHedge = r.flag("hedge", false);
  c.hedgeLength = r.optNumber("hedge_length");
  c.copies = r.integer("copies", 1);
  c.layer = r.optText("layer");
  c.plantStatus = r.text("plant_status", "planted");
  c.geoData = objectText(r, "geo_data");
  c.trunkDiameter = r.optNumber("trunk_diameter");
  c.height = r.optNumber("height");
  c.harvestPricePerKg = r.optNumber("harvest_price_per_kg");
  c.future_event = r.optInt("future_event");
  c.realYieldKg = r.optNumber("real_yield_kg");
  c.maxWidth = r.optNumber("max_width");
  c.maxHeight = r.optNumber("max_height");
  c.careVisits = r.optIntTrunc("care_visits");
  c.harvestVisits = r.optIntTrunc("harvest_visits");
  c.careMinutes = r.optIntTrunc("care_minutes");
  c.harvestMinutes = r.optIntTrunc("harvest_minutes");
  c.moreInfo = moreInfoText(r.at("more_info"));
  if (r.failed()) return fail(r.failure());
  return c;
}

}  // namespace

ParseResult<db::GardensCompanion> GardenMapper::fromJson(const Json& row, const std::string& userId) {
  MapReader r(row);
  if (r.failed()) return fail(r.failure());
  db::GardensCompanion c;
  readCommonGardenColumns(r, c);
  c.userId = userId;
  c.name = r.requiredText("name");
  c.gardenType = gardenTypeFromString(r.optText("garden_type"));
  c.soilType = soilTypeFromString(r.optText("soil_type"));
  c.soilConditions = joinedList(r, "soil_conditions");
  c.landscapeType = joinedList(r, "landscape_type");
  c.isActive = r.optFlag("is_active");
  c.location = r.optText("location");
  c.siteData = objectText(r, "site_data");
  if (r.at("roadmap")) c.roadmap = objectText(r, "roadmap");
  c.postalCode = r.text("postal_code");
  c.countryCode = r.text("country_code");
  c.publicDescription = r.text("public_description");
  c.tags = strictTextForms(r, "tags");
  c.unlockedAwards = strictTextForms(r, "unlocked_awards");
  c.publicVisibility = r.text("public_visibility");
  if (r.failed()) return fail(r.failure());
  return c;
}

ParseResult<db::GardensCompanion> RealtimeGardenMapper::fromRealtime(const Json& row, const std::string& userId) {
  MapReader r(row);
  if (r.failed()) return fail(r.failure());
  db::GardensCompanion c;
  readCommonGardenColumns(r, c);
  c.userId = userId;
  c.name = r.textForm("name", "");
  c.gardenType = gardenTypeFromString(r.optTextForm("garden_type"));
  c.soilType = soilTypeFromString(r.optTextForm("soil_type"));
  c.soilConditions = joinedList(r, "soil_conditions").value_or("");
  c.landscapeType = joinedList(r, "landscape_type").value_or("");
  c.isActive = r.flag("is_active", false);
  c.location = r.textForm("location", "");
  c.siteData = realtimeJsonText(r.at("site_data"));
  if (row.contains("roadmap")) c.roadmap = realtimeJsonText(r.at("roadmap"));
  c.postalCode = r.textForm("postal_code", "");
  c.countryCode = r.textForm("country_code", "");
  c.publicDescription = r.textForm("public_description", "");
  c.tags = realtimeTags(r.at("tags"));
  c.unlockedAwards = realtimeAwards(r.at("unlocked_awards"));
  c.publicVisibility = r.textForm("public_visibility", "");
  if (r.failed()) return fail(r.failure());
  return c;
}

ParseResult<db::GardenPlantsCompanion> GardenPlantMapper::fromJson(const Json& row) {
  return gardenPlantFromRow(row, true);
}

ParseResult<db::GardenPlantsCompanion> RealtimeGardenPlantMapper::fromRealtime(const Json& row) {
  return gardenPlantFromRow(row, false);
}

ParseResult<std::optional<db::GroupsOfGardenPlantsCompanion>> groupLinkFromRow(const Json& row) {
  MapReader r(row);
  if (r.failed()) return fail(r.failure());
  auto gardenPlantId = r.optInt("gardenplantid");
  auto groupId = r.optInt("groupid");
  const std::int64_t orderIndex = r.integer("orderindex", 0);
  if (r.failed()) return fail(r.failure());
  if (!gardenPlantId || !groupId) return std::optional<db::GroupsOfGardenPlantsCompanion>();
  db::GroupsOfGardenPlantsCompanion c;
  c.gardenplantId = *gardenPlantId;
  c.groupId = *groupId;
  c.orderIndex = orderIndex;
  return std::optional<db::GroupsOfGardenPlantsCompanion>(std::move(c));
}

}  // namespace grv
