#include "app/4_infrastructure/models/public_garden_records.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "app/3_domain/core/text_util.h"
#include "app/3_domain/entities/plant.h"
#include "app/3_domain/repositories/plant_repository.h"
#include "platform/async/completer.h"
#include "platform/log/logger.h"

namespace grv {

namespace {

// A value of a key: none when absent or null.
const Json* publicValue(const Json& row, std::string_view key) {
  const Json* v = field(row, key);
  return v && !v->is_null() ? v : nullptr;
}

[[noreturn]] void publicKindError(std::string_view key, const char* expected, const Json& found) {
  throw PublicRecordTypeError("\"" + std::string(key) + "\" must be " + expected + ", not " + kindName(found));
}

std::optional<std::string> publicText(const Json& row, std::string_view key) {
  const Json* v = publicValue(row, key);
  if (!v) return std::nullopt;
  if (!v->is_string()) publicKindError(key, "text", *v);
  return v->get<std::string>();
}

std::optional<std::int64_t> publicInteger(const Json& row, std::string_view key) {
  const Json* v = publicValue(row, key);
  if (!v) return std::nullopt;
  if (!v->is_number_integer()) publicKindError(key, "an integer", *v);
  return v->get<std::int64_t>();
}

// Any number: an integer as it is, a real rounded half away from zero.
std::optional<std::int64_t> publicRounded(const Json& row, std::string_view key) {
  const Json* v = publicValue(row, key);
  if (!v) return std::nullopt;
  if (!v->is_number()) publicKindError(key, "a number", *v);
  if (v->is_number_integer()) return v->get<std::int64_t>();
  const auto n = truncateToInt64(std::round(v->get<double>()));
  if (!n) publicKindError(key, "a finite number", *v);
  return n;
}

std::optional<double> publicReal(const Json& row, std::string_view key) {
  const Json* v = publicValue(row, key);
  if (!v) return std::nullopt;
  if (!v->is_number()) publicKindError(key, "a number", *v);
  return v->get<double>();
}

std::string publicTextForm(const Json& v) { return v.is_string() ? v.get<std::string>() : v.dump(); }

// A text list entry of the ignored enumeration lists: kind checked, codes not kept.
void publicCheckStringListKind(const Json& row, std::string_view key) {
  const Json* v = publicValue(row, key);
  if (v && !v->is_array() && !v->is_string()) publicKindError(key, "a list or text", *v);
}

std::optional<DateTime> publicDate(const Json& row, std::string_view key) {
  const Json* v = publicValue(row, key);
  if (!v) return std::nullopt;
  return DateTime::parse(publicTextForm(*v));
}

std::optional<GardenType> publicGardenType(const std::optional<std::string>& code) {
  if (!code) return std::nullopt;
  for (GardenType t : kAllGardenTypes)
    if (toCode(t) == *code) return t;
  return std::nullopt;
}

std::optional<Json> publicJsonColumn(const Json& value, const std::string& label, int depth) {
  if (value.is_object()) return value;
  if (value.is_array()) {
    Json out = Json::object();
    for (std::size_t i = 0; i < value.size(); ++i) out[std::to_string(i)] = value[i];
    return out;
  }
  if (value.is_string() && depth == 0) {
    const auto decoded = parseJson(value.get<std::string>());
    if (!decoded) {
      logger().error("📦 Failed to decode " + label + " string", "not JSON: " + value.get<std::string>().substr(0, 80));
      return std::nullopt;
    }
    return publicJsonColumn(*decoded, label, depth + 1);
  }
  logger().error("📦 Unexpected " + label + " type: " + kindName(value));
  return std::nullopt;
}

std::optional<std::int64_t> germYearFromAge(const Json& entry) {
  const Json* age = publicValue(entry, "age_years");
  if (!age || !age->is_number()) return std::nullopt;
  const double years = std::trunc(age->get<double>());
  return DateTime::now().toLocal().year() - static_cast<std::int64_t>(years);
}

GardenPlant publicGardenPlantOf(const Json& entry) {
  const auto plantId = publicInteger(entry, "plant_id");
  if (!plantId) throw PublicRecordTypeError("\"plant_id\" is missing");
  const std::string latin = publicText(entry, "name_latin").value_or("Unknown");
  GardenPlant gp;
  gp.plant = PlantRef(Plant(*plantId, latin, latin));
  gp.variant = publicText(entry, "variety");
  if (!gp.variant) gp.variant = publicText(entry, "nickname");
  gp.copies = publicInteger(entry, "copies").value_or(1);
  gp.diameter = publicReal(entry, "diameter");
  gp.germYear = germYearFromAge(entry);
  if (const auto layer = publicText(entry, "layer")) {
    std::string upper = *layer;
    std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    for (PlantLayer l : kAllPlantLayers)
      if (toCode(l) == upper) gp.layer = l;
  }
  gp.plantStatus = PlantStatus::planted;
  if (const auto status = publicText(entry, "status"))
    if (const auto parsed = plantStatusFromCode(*status); parsed && toCode(*parsed) == *status) gp.plantStatus = *parsed;
  if (const Json* geo = publicValue(entry, "geodata")) {
    if (!geo->is_object()) publicKindError("geodata", "an object", *geo);
    gp.geoData = *geo;
  }
  const Json* price = publicValue(entry, "price");
  const Json* pot = publicValue(entry, "pot");
  if (price || pot) gp.moreInfo = Json{{"price", price ? *price : Json()}, {"pot", pot ? *pot : Json()}};
  if (const Json* available = publicValue(entry, "available")) {
    if (!available->is_boolean()) publicKindError("available", "a truth value", *available);
    gp.isPlanted = available->get<bool>();
  }
  gp.gardenId = -1;
  gp.isHedge = false;
  gp.sublayerPossible = false;
  gp.quantityInCache = 1;
  return gp;
}

}  // namespace

std::optional<std::vector<std::string>> parsePublicStringList(const Json* value) {
  if (!value || value->is_null()) return std::nullopt;
  auto fromArray = [](const Json& list) {
    std::vector<std::string> out;
    for (const auto& item : list) out.push_back(publicTextForm(item));
    return out;
  };
  if (value->is_array()) return fromArray(*value);
  if (!value->is_string()) return std::nullopt;
  const std::string text = text::trim(value->get<std::string>());
  if (text.starts_with("[")) {
    const auto decoded = parseJson(text);
    if (!decoded || !decoded->is_array()) return std::nullopt;
    return fromArray(*decoded);
  }
  std::vector<std::string> parts;
  std::size_t start = 0;
  const std::string& whole = value->get<std::string>();
  while (start <= whole.size()) {
    const auto comma = whole.find(',', start);
    const std::string part = text::trim(whole.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (!part.empty()) parts.push_back(part);
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return parts;
}

std::optional<Json> parsePublicJsonColumn(const Json* value, const std::string& label) {
  if (!value || value->is_null()) return std::nullopt;
  return publicJsonColumn(*value, label, 0);
}

PublicGardenWithUser PublicGardenWithUser::fromJson(const Json& row) {
  if (!row.is_object()) throw PublicRecordTypeError("a public garden row must be an object, not " + kindName(row));
  PublicGardenWithUser g;
  g.id = publicInteger(row, "id");
  g.name = publicText(row, "name").value_or("");
  g.ownerNickname = publicText(row, "owner_nickname");
  g.ownerAvatarUrl = publicText(row, "owner_avatar_url");
  g.postalCode = publicText(row, "postal_code");
  g.tags = parsePublicStringList(publicValue(row, "tags"));
  g.likesCount = publicInteger(row, "likes_count").value_or(0);
  g.viewsCount = publicInteger(row, "views_count").value_or(0);
  g.publicVisibility = publicText(row, "public_visibility").value_or("");
  g.countryCode = publicText(row, "country_code");
  g.gardenType = publicGardenType(publicText(row, "garden_type"));
  g.hardinessZone = publicInteger(row, "hardiness_zone");
  g.size = publicInteger(row, "size");
  g.publicDescription = publicText(row, "public_description");
  g.speciesList = parsePublicStringList(publicValue(row, "species_list"));
  g.coverImageUrl = publicText(row, "cover_image_url");
  g.unlockedAwards = parsePublicStringList(publicValue(row, "unlocked_awards"));
  g.plantCount = publicInteger(row, "plant_count").value_or(0);
  g.speciesCount = publicInteger(row, "species_count").value_or(0);
  g.layerCount = publicInteger(row, "layer_count").value_or(0);
  if (const Json* v = publicValue(row, "geo_data")) g.rawGeoData = *v;
  if (const Json* v = publicValue(row, "public_plants")) g.rawPublicPlants = *v;
  if (const Json* v = publicValue(row, "public_vision")) g.rawPublicVision = *v;
  // Read and not kept: their kinds still have to fit.
  (void)publicText(row, "soil_type");
  (void)publicInteger(row, "soil_fertility");
  publicCheckStringListKind(row, "soil_conditions");
  publicCheckStringListKind(row, "landscape_type");
  (void)publicText(row, "creation_date");
  (void)publicText(row, "last_activity_at");
  return g;
}

const std::optional<Json>& PublicGardenWithUser::geoData() const {
  if (!geoData_) geoData_ = parsePublicJsonColumn(rawGeoData ? &*rawGeoData : nullptr, "geo_data");
  return geoData_;
}
const std::optional<Json>& PublicGardenWithUser::publicPlants() const {
  if (!publicPlants_) publicPlants_ = parsePublicJsonColumn(rawPublicPlants ? &*rawPublicPlants : nullptr, "public_plants");
  return publicPlants_;
}
const std::optional<Json>& PublicGardenWithUser::publicVision() const {
  if (!publicVision_) publicVision_ = parsePublicJsonColumn(rawPublicVision ? &*rawPublicVision : nullptr, "public_vision");
  return publicVision_;
}
const std::optional<CommunityGardenVision>& PublicGardenWithUser::vision() const {
  if (!vision_) vision_ = PublicGardenVisionMapper::fromPublicVision(publicVision());
  return vision_;
}

std::optional<CommunityGardenVision> PublicGardenVisionMapper::fromPublicVision(const std::optional<Json>& map) {
  if (!map) return std::nullopt;
  if (!map->is_object()) {
    logger().error("publicVision is not a Map");
    return std::nullopt;
  }
  try {
    const Json& m = *map;
    CommunityGardenVision v;
    v.vision = publicText(m, "vision");
    v.weightSelfSufficiency = publicInteger(m, "weight_self_sufficiency");
    v.weightAutarky = publicInteger(m, "weight_autarky");
    v.weightCreativity = publicInteger(m, "weight_creativity");
    v.weightWellness = publicInteger(m, "weight_wellness");
    v.weightTherapy = publicInteger(m, "weight_therapy");
    v.weightEvents = publicInteger(m, "weight_events");
    v.weightSales = publicInteger(m, "weight_sales");
    v.weightMovement = publicInteger(m, "weight_movement");
    v.weightLearning = publicInteger(m, "weight_learning");
    publicCheckStringListKind(m, "existing_elements");
    publicCheckStringListKind(m, "desired_elements");
    for (const char* key : {"visibility", "character", "style", "time_now", "time_future"}) (void)publicInteger(m, key);
    return v;
  } catch (const std::exception& e) {
    logger().error("Failed to map public garden vision", std::string(e.what()));
    return std::nullopt;
  }
}

PublicNoteBrief PublicNoteBrief::fromJson(const Json& row) {
  if (!row.is_object()) throw PublicRecordTypeError("a public note must be an object");
  PublicNoteBrief n;
  const auto id = publicRounded(row, "id");
  if (!id) throw PublicRecordTypeError("\"id\" is missing");
  n.id = *id;
  n.title = publicText(row, "title");
  n.note = publicText(row, "note");
  n.createdAt = publicDate(row, "created_at");
  n.eventDate = publicDate(row, "event_date");
  (void)publicText(row, "event_type");
  const Json* story = publicValue(row, "is_story");
  n.isStory = story && story->is_boolean() && story->get<bool>();
  if (const Json* photos = publicValue(row, "photos")) {
    if (!photos->is_array()) publicKindError("photos", "a list", *photos);
    for (const auto& p : *photos) {
      if (!p.is_object()) continue;
      const Json* url = publicValue(p, "url");
      if (!url || !url->is_string() || url->get<std::string>().empty()) continue;
      const Json* subtitle = publicValue(p, "subtitle");
      n.photos.push_back(PublicNotePhoto{url->get<std::string>(),
                                         subtitle && subtitle->is_string() ? std::optional(subtitle->get<std::string>()) : std::nullopt});
    }
  }
  return n;
}

PublicGardenPlantDetail PublicGardenPlantDetail::fromJson(const Json& row) {
  if (!row.is_object()) throw PublicRecordTypeError("a public garden plant must be an object");
  const Json* plantValue = publicValue(row, "plant");
  if (plantValue && !plantValue->is_object()) publicKindError("plant", "an object", *plantValue);
  const Json plant = plantValue ? *plantValue : Json::object();
  PublicGardenPlantDetail d;
  for (const char* key : {"gardenplant_id", "garden_id"}) {
    const Json* v = publicValue(row, key);
    if (!v) throw PublicRecordTypeError(std::string("\"") + key + "\" is missing");
    if (!v->is_number()) publicKindError(key, "a number", *v);
  }
  (void)publicText(row, "public_visibility");
  (void)publicText(row, "owner_avatar_url");
  d.gardenName = publicText(row, "garden_name");
  d.ownerNickname = publicText(row, "owner_nickname");
  const auto plantId = publicRounded(plant, "plant_id");
  if (!plantId) throw PublicRecordTypeError("\"plant_id\" is missing");
  d.plantId = *plantId;
  d.nameLatin = publicText(plant, "name_latin");
  d.nickname = publicText(plant, "nickname");
  d.ageYears = publicRounded(plant, "age_years");
  d.diameter = publicReal(plant, "diameter");
  d.copies = publicRounded(plant, "copies");
  d.layer = publicText(plant, "layer");
  (void)publicText(plant, "status");
  if (const Json* planted = publicValue(plant, "is_planted"); planted && !planted->is_boolean())
    publicKindError("is_planted", "a truth value", *planted);
  if (const Json* notes = publicValue(row, "public_notes"); notes && notes->is_array()) {
    for (const auto& n : *notes) {
      if (!n.is_object()) continue;
      try {
        d.notes.push_back(PublicNoteBrief::fromJson(n));
      } catch (const std::exception&) {
        // a note that cannot be read is left out
      }
    }
  }
  return d;
}

std::vector<GardenPlant> PublicGardenPlantMapper::fromPublicPlants(const std::optional<Json>& publicPlants) {
  std::vector<GardenPlant> out;
  if (!publicPlants) return out;
  if (!publicPlants->is_object()) {
    logger().error("publicPlants is not a List or Map");
    return out;
  }
  for (const auto& [key, entry] : publicPlants->items()) {
    if (!entry.is_object()) continue;
    try {
      out.push_back(publicGardenPlantOf(entry));
    } catch (const std::exception& e) {
      logger().error("Failed to map public garden plant", std::string(e.what()));
    }
  }
  return out;
}

Task<std::vector<GardenPlant>> PublicGardenPlantMapper::fromPublicPlantsWithFullPlantOffline(std::vector<GardenPlant> gardenPlants) const {
  std::set<std::int64_t> distinct;
  for (const auto& gp : gardenPlants) distinct.insert(gp.plant->id);
  std::vector<std::int64_t> ids(distinct.begin(), distinct.end());
  auto plants = plants_;
  std::function<void(Completion<std::map<std::int64_t, Plant>>)> ask = [plants, ids](auto done) {
    plants->getManyByIdsOffline(ids, std::move(done));
  };
  const auto full = co_await awaitCallback<std::map<std::int64_t, Plant>>(std::move(ask));
  for (auto& gp : gardenPlants)
    if (const auto it = full.find(gp.plant->id); it != full.end()) gp.plant = PlantRef(it->second);
  co_return gardenPlants;
}

}  // namespace grv
