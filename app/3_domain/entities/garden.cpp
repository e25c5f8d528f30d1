#include "app/3_domain/entities/garden.h"

#include <stdexcept>

#include "app/3_domain/core/domain_log.h"
#include "app/3_domain/entities/json_content.h"
#include "app/3_domain/entities/value_hash.h"
#include "app/3_domain/core/text_util.h"

namespace grv {

namespace {

#define GRV_TRY(target, expr)                                             \
  do {                                                                    \
    auto read_ = (expr);                                                  \
    if (!read_) return fail(ParseFailure::fromKindError(read_.error()));  \
    target = *read_;                                                      \
  } while (0)

ParseFailure wrongKind(std::string_view key, std::string_view expected, const Json& found) {
  return {std::string(key), std::string(expected), kindName(found)};
}

// The text form of any value: text as it is, anything else as its JSON text (bad UTF-8 inside
// becomes U+FFFD there, never an exception).
std::string gardenTextForm(const Json& v) { return v.is_string() ? v.get<std::string>() : toJsonText(v); }

// "geo_data" and "site_data": text must decode to an object, a map is taken, anything else is none.
ParseResult<std::optional<Json>> objectColumn(const Json& map, std::string_view key) {
  const Json* v = field(map, key);
  if (!v) return std::optional<Json>();
  if (v->is_string()) {
    auto decoded = parseJson(v->get_ref<const std::string&>());
    if (!decoded) return fail(ParseFailure{std::string(key), "JSON object text", "text that is not JSON"});
    if (!decoded->is_object()) return fail(ParseFailure{std::string(key), "JSON object text", kindName(*decoded)});
    return std::optional<Json>(std::move(*decoded));
  }
  if (v->is_object()) return std::optional<Json>(*v);
  return std::optional<Json>();
}

std::vector<std::string> trimmedTexts(const Json& list) {
  std::vector<std::string> out;
  for (const Json& e : list) out.push_back(text::trim(gardenTextForm(e)));
  return out;
}

std::vector<std::string> readUnlockedAwards(const Json& map) {
  const Json* v = field(map, "unlocked_awards");
  if (!v) return {};
  if (v->is_string()) {
    auto decoded = parseJson(v->get_ref<const std::string&>());
    if (!decoded) {
      domainLog(DomainLogLevel::error, "⚠️ Failed to decode unlocked_awards JSON string",
                "not JSON: " + v->get<std::string>());
      return {};
    }
    if (!decoded->is_array()) {
      domainDiagnostic(DomainLogLevel::debug,
                       [&] { return "⚠️ unlocked_awards JSON is not a list: " + toJsonText(*decoded); });
      return {};
    }
    return trimmedTexts(*decoded);
  }
  if (v->is_array()) return trimmedTexts(*v);
  domainDiagnostic(DomainLogLevel::debug, [&] { return "⚠️ Unexpected type for unlocked_awards: " + kindName(*v); });
  return {};
}

struct OutlineError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

LatLng pointOf(const Json& position) {
  if (!position.is_array() || position.size() < 2) throw OutlineError("a position is not a list of two numbers");
  const Json& lon = position[0];
  const Json& lat = position[1];
  if (!lon.is_number_float() || !lat.is_number_float()) throw OutlineError("a coordinate is not a decimal number");
  return LatLng{lat.get<double>(), lon.get<double>()};
}

LatLng pointOfObject(const Json& point) {
  if (!point.is_object()) throw OutlineError("a point is not an object");
  auto it = point.find("coordinates");
  if (it == point.end()) throw OutlineError("a point has no coordinates");
  return pointOf(*it);
}

const Json& listAt(const Json& map, const char* key) {
  const Json& v = map.at(key);
  if (!v.is_array()) throw OutlineError(std::string("\"") + key + "\" is not a list");
  return v;
}

}  // namespace

ParseResult<Garden> Garden::fromMap(const Json& map) {
  domainDiagnostic(DomainLogLevel::debug, [&] { return "Raw map from Supabase to entity: " + toJsonText(map); });
  if (!map.is_object()) return fail(ParseFailure::notAMap(map));
  Garden g;

  if (const Json* plants = field(map, "gardenPlants")) {
    if (!plants->is_array()) return fail(wrongKind("gardenPlants", "list", *plants));
    for (const Json& entry : *plants) {
      if (!entry.is_object()) continue;
      auto plant = GardenPlantWithPlant::fromMap(entry);
      if (!plant) return fail(plant.error());
      g.gardenPlants.push_back(std::move(*plant));
    }
  }

  GRV_TRY(g.id, strictInt(map, "id"));
  GRV_TRY(g.hardinessZone, strictInt(map, "hardiness_zone"));
  GRV_TRY(g.soilFertility, strictInt(map, "soil_fertility"));
  GRV_TRY(g.size, strictInt(map, "size"));
  {
    std::optional<std::string> name;
    GRV_TRY(name, strictString(map, "name"));
    if (!name) return fail(ParseFailure::missing("name", "text"));
    g.name = std::move(*name);
  }
  std::optional<std::string> gardenType, soilType, countryCode, visibility;
  GRV_TRY(gardenType, strictString(map, "garden_type"));
  GRV_TRY(soilType, strictString(map, "soil_type"));
  GRV_TRY(g.location, strictString(map, "location"));
  GRV_TRY(g.postalCode, strictString(map, "postal_code"));
  GRV_TRY(countryCode, strictString(map, "country_code"));
  GRV_TRY(visibility, strictString(map, "public_visibility"));
  GRV_TRY(g.publicDescription, strictString(map, "public_description"));
  GRV_TRY(g.coverImageUrl, strictString(map, "cover_image_url"));
  GRV_TRY(g.isActive, strictBool(map, "is_active"));
  GRV_TRY(g.isPublic, strictBool(map, "is_public"));
  std::optional<bool> showOwner;
  GRV_TRY(showOwner, strictBool(map, "show_owner"));
  g.showOwner = showOwner.value_or(true);
  if (countryCode) g.countryCode = *countryCode;
  if (visibility) g.publicVisibility = *visibility;

  g.gardenType = gardenTypeFromString(gardenType);
  g.soilType = soilTypeFromString(soilType);
  if (const Json* v = field(map, "soil_conditions")) g.soilConditions = soilConditionsFromList(*v);
  if (const Json* v = field(map, "landscape_type")) g.landscapeType = ecosystemsFromList(*v);

  {
    auto geo = objectColumn(map, "geo_data");
    if (!geo) return fail(geo.error());
    g.geoData = std::move(*geo);
    auto site = objectColumn(map, "site_data");
    if (!site) return fail(site.error());
    g.siteData = std::move(*site);
  }

  if (const Json* v = field(map, "contest_id")) g.contestId = gardenTextForm(*v);
  if (const Json* v = field(map, "survival_run_id")) g.survivalRunId = gardenTextForm(*v);
  if (const Json* v = field(map, "is_contest_template")) g.isContestTemplate = v->is_boolean() && v->get<bool>();
  if (const Json* v = field(map, "contest_kept")) g.contestKept = v->is_boolean() && v->get<bool>();

  if (const Json* v = field(map, "creation_date")) {
    if (!v->is_string()) return fail(wrongKind("creation_date", "ISO-8601 text", *v));
    auto date = DateTime::parse(v->get_ref<const std::string&>());
    if (!date) return fail(ParseFailure{"creation_date", "ISO-8601 text", "text that is not a date"});
    g.creationDate = *date;
  }
  GRV_TRY(g.phValue, strictDouble(map, "ph_value"));

  struct SeasonKey {
    const char* key;
    std::int64_t Garden::*field;
    std::int64_t fallback;
  };
  for (auto [key, member, fallback] : {SeasonKey{"0winter_start", &Garden::winterStart0, 0},
                                       SeasonKey{"1spring_start", &Garden::springStart1, 50},
                                       SeasonKey{"4summer_start", &Garden::summerStart4, 140},
                                       SeasonKey{"7autumn_start", &Garden::autumnStart7, 240}}) {
    std::optional<std::int64_t> day;
    GRV_TRY(day, strictInt(map, key));
    g.*member = day.value_or(fallback);
  }

  if (const Json* tags = field(map, "tags")) {
    if (!tags->is_array()) return fail(wrongKind("tags", "list", *tags));
    for (const Json& t : *tags) g.tags.push_back(gardenTextForm(t));
  }
  std::optional<std::int64_t> likes, views;
  GRV_TRY(likes, strictInt(map, "likes_count"));
  GRV_TRY(views, strictInt(map, "views_count"));
  g.likesCount = likes.value_or(0);
  g.viewsCount = views.value_or(0);
  g.unlockedAwards = readUnlockedAwards(map);
  return g;
}

Garden Garden::copyWith(const GardenPatch& p) const {
  Garden g = *this;
  if (p.name) g.name = *p.name;
  if (p.gardenType) g.gardenType = *p.gardenType;
  if (p.hardinessZone) g.hardinessZone = p.hardinessZone;
  if (p.soilType) g.soilType = *p.soilType;
  if (p.soilFertility) g.soilFertility = p.soilFertility;
  if (p.soilConditions) g.soilConditions = *p.soilConditions;
  if (p.landscapeType) g.landscapeType = *p.landscapeType;
  if (p.geoData && !p.geoData->is_null()) g.geoData = p.geoData;
  if (p.siteData && !p.siteData->is_null()) g.siteData = p.siteData;
  if (p.roadmap && !p.roadmap->is_null()) g.roadmap = *p.roadmap;
  if (p.size) g.size = p.size;
  if (p.phValue) g.phValue = p.phValue;
  if (p.winterStart0) g.winterStart0 = *p.winterStart0;
  if (p.springStart1) g.springStart1 = *p.springStart1;
  if (p.summerStart4) g.summerStart4 = *p.summerStart4;
  if (p.autumnStart7) g.autumnStart7 = *p.autumnStart7;
  if (p.gardenPlants) g.gardenPlants = *p.gardenPlants;
  if (p.layers) g.layers = p.layers;
  if (p.postalCode) g.postalCode = p.postalCode;
  if (p.countryCode) g.countryCode = *p.countryCode;
  if (p.publicVisibility) g.publicVisibility = *p.publicVisibility;
  if (p.showOwner) g.showOwner = *p.showOwner;
  if (p.tags) g.tags = *p.tags;
  if (p.publicDescription) g.publicDescription = p.publicDescription;
  if (p.isActive) g.isActive = p.isActive;
  return g;
}

bool Garden::operator==(const Garden& o) const {
  return id == o.id && name == o.name && gardenType == o.gardenType && hardinessZone == o.hardinessZone &&
         soilType == o.soilType && soilFertility == o.soilFertility && soilConditions == o.soilConditions &&
         landscapeType == o.landscapeType && isActive == o.isActive && location == o.location &&
         jsonContentEqual(geoData, o.geoData) && jsonContentEqual(siteData, o.siteData) &&
         contestId == o.contestId && isContestTemplate == o.isContestTemplate && contestKept == o.contestKept &&
         survivalRunId == o.survivalRunId && jsonContentEqual(roadmap, o.roadmap) &&
         creationDate == o.creationDate && size == o.size && phValue == o.phValue &&
         winterStart0 == o.winterStart0 && springStart1 == o.springStart1 && summerStart4 == o.summerStart4 &&
         autumnStart7 == o.autumnStart7 && gardenPlants == o.gardenPlants && layers == o.layers &&
         isPublic == o.isPublic && postalCode == o.postalCode && countryCode == o.countryCode &&
         publicVisibility == o.publicVisibility && showOwner == o.showOwner && tags == o.tags &&
         publicDescription == o.publicDescription && coverImageUrl == o.coverImageUrl &&
         unlockedAwards == o.unlockedAwards && likesCount == o.likesCount && viewsCount == o.viewsCount;
}

std::size_t Garden::hash() const {
  std::size_t plants = gardenPlants.size();
  for (const auto& p : gardenPlants) plants = plants * 31 + p.hash();
  std::size_t layerIds = layers ? layers->size() + 1 : 0;
  if (layers)
    for (const auto& l : *layers) layerIds = layerIds * 31 + l.identityHash();
  std::optional<std::int64_t> created;
  if (creationDate) created = creationDate->microsecondsSinceEpoch();
  return hashValues(id, name, gardenType, hardinessZone, soilType, soilFertility, soilConditions, landscapeType,
                    isActive, location, geoData, siteData, contestId, isContestTemplate, contestKept, survivalRunId,
                    roadmap, created, size, phValue, winterStart0, springStart1, summerStart4, autumnStart7, plants,
                    layerIds, isPublic, postalCode, countryCode, publicVisibility, showOwner, tags,
                    publicDescription, coverImageUrl, unlockedAwards, likesCount, viewsCount);
}

std::vector<LatLng> Garden::geoLatLngPoints() const {
  if (!geoData || !geoData->is_object()) return {};
  const Json& geo = *geoData;
  std::vector<LatLng> out;
  try {
    if (geo.contains("paths")) {
      for (const Json& path : listAt(geo, "paths")) {
        if (!path.is_array()) throw OutlineError("a path is not a list");
        for (const Json& point : path) out.push_back(pointOfObject(point));
      }
    } else if (geo.contains("points")) {
      for (const Json& point : listAt(geo, "points")) out.push_back(pointOfObject(point));
    } else if (geo.contains("coordinates")) {
      out.push_back(pointOf(geo.at("coordinates")));
    }
  } catch (const std::exception& e) {
    domainLog(DomainLogLevel::error, "Error parsing Garden.geoLatLngPoints", e.what());
    return {};
  }
  return out;
}

std::optional<LatLng> Garden::center() const {
  auto points = geoLatLngPoints();
  if (points.empty()) return std::nullopt;
  double lat = 0, lon = 0;
  for (const auto& p : points) {
    lat += p.latitude;
    lon += p.longitude;
  }
  const auto n = static_cast<double>(points.size());
  return LatLng{lat / n, lon / n};
}

bool Garden::isContestGarden() const { return contestId && !contestKept && !isContestTemplate; }

bool Garden::isGameGarden() const { return isContestGarden() || survivalRunId.has_value(); }

}  // namespace grv

#undef GRV_TRY
