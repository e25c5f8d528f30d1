#include "app/4_infrastructure/models/garden_plant_model.h"
#include "app/4_infrastructure/daos/local_drift_database.h"

#include <utility>

#include <QString>

#include "app/3_domain/core/map_reader.h"
#include "app/3_domain/core/text_util.h"
#include "platform/time/date_time.h"

namespace grv {

namespace {

// ---- readers shared by the payload and the row form ----

// A date-time held as ISO text: other kinds and text that is no date fail the read.
std::optional<DateTime> isoDate(MapReader& r, std::string_view key) {
  auto text = r.optText(key);
  if (!text) return std::nullopt;
  auto parsed = DateTime::parse(*text);
  if (!parsed) r.fail(ParseFailure{std::string(key), "ISO-8601 text", "text that is not a date"});
  return parsed;
}

// A text naming a plant layer: trimmed, blank gives none, then matched upper-cased.
std::optional<PlantLayer> layerOf(MapReader& r, std::string_view key) {
  auto text = r.optText(key);
  if (!text) return std::nullopt;
  return plantLayerFromString(*text);
}

// An object or none; text is not accepted.
std::optional<Json> strictObject(MapReader& r, std::string_view key) {
  const Json* v = r.at(key);
  if (!v) return std::nullopt;
  if (!v->is_object()) return r.failKind(key, "map", *v), std::nullopt;
  return *v;
}

// Extra information: an object is kept, anything else (text included) gives none.
std::optional<Json> moreInfoFromAny(const Json* v) {
  if (v && v->is_object()) return *v;
  return std::nullopt;
}

// Lenient object reader of other users' rows: an object, or non-empty text holding a JSON
// object; anything else gives none.
std::optional<Json> lenientObject(const Json* v) {
  if (!v) return std::nullopt;
  if (v->is_object()) return *v;
  if (v->is_string() && !v->get_ref<const std::string&>().empty()) {
    auto decoded = parseJson(v->get_ref<const std::string&>());
    if (decoded && decoded->is_object()) return std::move(*decoded);
  }
  return std::nullopt;
}

// The text form of the value parsed as a date; anything that is no date gives none.
std::optional<DateTime> lenientDate(const MapReader& r, std::string_view key) {
  auto text = r.optTextForm(key);
  if (!text) return std::nullopt;
  return DateTime::parse(*text);
}

std::int64_t currentYear() { return clock().now().toLocal().year(); }

// The variant as the backend column holds it: surrounding white space removed, then at most
// 29 UTF-16 code units (never half of a character outside the basic plane).
Json isoAsHeld(const std::optional<DateTime>& t) { return t ? Json(t->toIso8601String()) : Json(nullptr); }
Json isoUtc(const std::optional<DateTime>& t) { return t ? Json(t->toUtc().toIso8601String()) : Json(nullptr); }
Json layerName(const std::optional<PlantLayer>& l) { return l ? Json(std::string(toCode(*l))) : Json(nullptr); }
Json objectOrNull(const std::optional<Json>& v) { return v ? *v : Json(nullptr); }

}  // namespace

// ---- payload form ----

ParseResult<GardenPlantModel> GardenPlantModel::fromMap(const Json& map) {
  MapReader r(map);
  if (r.failed()) return fail(r.failure());

  GardenPlantModel m;
  m.id = r.optInt("id");
  if (auto gardenId = r.optInt("gardenId")) {
    m.gardenId = *gardenId;
  } else if (!r.at("gardenId")) {
    r.fail(ParseFailure::missing("gardenId", "integer"));
  }
  if (const Json* plant = r.at("plant")) {
    if (!plant->is_object()) {
      r.failKind("plant", "map", *plant);
    } else if (auto read = Plant::fromMap(*plant)) {
      m.plant = PlantRef(std::move(*read));
    } else {
      ParseFailure f = read.error();
      f.key = f.key.empty() ? "plant" : "plant." + f.key;
      r.fail(std::move(f));
    }
  } else {
    r.fail(ParseFailure::missing("plant", "map"));
  }
  m.variant = r.optText("variant");
  m.plantVariety = r.optIntTrunc("plantVariety");
  m.germYear = r.optInt("germYear");
  m.diameter = r.optNumber("diameter");
  m.addedOn = isoDate(r, "addedOn");
  m.lastEditOn = isoDate(r, "lastEditOn");
  m.sublayerPossible = r.flag("sublayerPossible", false);
  m.isPlanted = r.flag("isPlanted", true);
  m.isHedge = r.flag("isHedge", false);
  m.hedgeLength = r.optNumber("hedgeLength");
  m.copies = r.integer("copies", 1);
  m.layer = layerOf(r, "layer");
  if (auto status = r.optText("plantStatus")) {
    if (auto s = plantStatusFromCode(*status)) {
      m.plantStatus = *s;
    } else {
      r.fail(ParseFailure{"plantStatus", "a plant status name", "Invalid PlantStatus: " + *status});
    }
  }
  m.geoData = strictObject(r, "geoData");
  m.trunkDiameter = r.optNumber("trunkDiameter");
  m.height = r.optNumber("height");
  m.harvestPricePerKg = r.optNumber("harvestPricePerKg");
  m.realYieldKg = r.optNumber("realYieldKg");
  m.maxWidth = r.optNumber("maxWidth");
  m.maxHeight = r.optNumber("maxHeight");
  m.futureEvent = r.optInt("futureEvent");
  m.careVisits = r.optIntTrunc("careVisits");
  m.harvestVisits = r.optIntTrunc("harvestVisits");
  m.careMinutes = r.optIntTrunc("careMinutes");
  m.harvestMinutes = r.optIntTrunc("harvestMinutes");
  if (const Json* ids = r.at("groupIds")) {
    if (!ids->is_array()) {
      r.failKind("groupIds", "list", *ids);
    } else {
      for (const Json& e : *ids) {
        if (!e.is_number_integer()) {
          r.failKind("groupIds", "list of integers", e);
          break;
        }
        m.groupIds.push_back(e.get<std::int64_t>());
      }
    }
  }
  m.moreInfo = moreInfoFromAny(r.at("moreInfo"));

  if (r.failed()) return fail(r.failure());
  return m;
}

Json GardenPlantModel::toMap() const {
  Json m = Json::object();
  if (id) m["id"] = *id;
  m["gardenId"] = gardenId;
  m["plant"] = plant->toMap();
  m["variant"] = orNull(variant);
  m["plantVariety"] = orNull(plantVariety);
  m["germYear"] = orNull(germYear);
  m["diameter"] = orNull(diameter);
  m["addedOn"] = isoAsHeld(addedOn);
  m["lastEditOn"] = isoAsHeld(lastEditOn);
  m["sublayerPossible"] = sublayerPossible;
  m["isPlanted"] = isPlanted;
  m["isHedge"] = isHedge;
  m["hedgeLength"] = orNull(hedgeLength);
  m["copies"] = copies;
  m["layer"] = layerName(layer);
  m["plantStatus"] = std::string(toCode(plantStatus));
  m["geoData"] = objectOrNull(geoData);
  m["trunkDiameter"] = orNull(trunkDiameter);
  m["height"] = orNull(height);
  m["harvestPricePerKg"] = orNull(harvestPricePerKg);
  m["realYieldKg"] = orNull(realYieldKg);
  m["maxWidth"] = orNull(maxWidth);
  m["maxHeight"] = orNull(maxHeight);
  m["futureEvent"] = orNull(futureEvent);
  m["careVisits"] = orNull(careVisits);
  m["harvestVisits"] = orNull(harvestVisits);
  m["careMinutes"] = orNull(careMinutes);
  m["harvestMinutes"] = orNull(harvestMinutes);
  m["moreInfo"] = objectOrNull(moreInfo);
  return m;
}

// ---- backend row form ----

ParseResult<GardenPlantModel> GardenPlantModel::fromDbMap(const Json& row, PlantRef plant) {
  MapReader r(row);
  if (r.failed()) return fail(r.failure());

  GardenPlantModel m;
  m.plant = std::move(plant);
  m.id = r.optInt("id");
  if (auto gardenId = r.optInt("garden_id")) {
    m.gardenId = *gardenId;
  } else if (!r.at("garden_id")) {
    r.fail(ParseFailure::missing("garden_id", "integer"));
  }
  m.variant = r.optText("nickname");
  m.plantVariety = r.optIntTrunc("plantVariety");
  m.germYear = r.optInt("germyear");
  if (const Json* d = r.at("diameter"); d && d->is_number()) m.diameter = d->get<double>();
  m.addedOn = isoDate(r, "created_at");
  m.lastEditOn = isoDate(r, "last_edit");
  m.sublayerPossible = r.flag("sublayer_possible", false);
  m.isPlanted = r.flag("is_planted", true);
  m.isHedge = r.flag("hedge", false);
  m.hedgeLength = r.optNumber("hedge_length");
  m.copies = r.integer("copies", 1);
  m.layer = layerOf(r, "layer");
  if (const Json* s = r.at("plant_status"); s && s->is_string())
    m.plantStatus = plantStatusFromCode(s->get_ref<const std::string&>()).value_or(PlantStatus::planted);
  m.geoData = strictObject(r, "geo_data");
  m.trunkDiameter = r.optNumber("trunk_diameter");
  m.height = r.optNumber("height");
  m.harvestPricePerKg = r.optNumber("harvest_price_per_kg");
  m.realYieldKg = r.optNumber("real_yield_kg");
  m.maxWidth = r.optNumber("max_width");
  m.maxHeight = r.optNumber("max_height");
  m.futureEvent = r.optInt("future_event");
  m.careVisits = r.optIntTrunc("care_visits");
  m.harvestVisits = r.optIntTrunc("harvest_visits");
  m.careMinutes = r.optIntTrunc("care_minutes");
  m.harvestMinutes = r.optIntTrunc("harvest_minutes");
  m.moreInfo = moreInfoFromAny(r.at("more_info"));

  if (r.failed()) return fail(r.failure());
  return m;
}

Json GardenPlantModel::toDbMap() const {
  Json m = Json::object();
  if (id) m["id"] = *id;
  m["garden_id"] = gardenId;
  m["plant_id"] = plant->id;
  m["nickname"] = orNull(db::fitGardenPlantVariant(variant));
  m["plantVariety"] = orNull(plantVariety);
  m["germyear"] = dbGermYear(germYear);
  m["diameter"] = orNull(diameter);
  m["created_at"] = isoUtc(addedOn);
  m["last_edit"] = isoUtc(lastEditOn);
  m["sublayer_possible"] = sublayerPossible;
  m["is_planted"] = isPlanted;
  m["hedge"] = isHedge;
  m["hedge_length"] = orNull(hedgeLength);
  m["copies"] = copies;
  m["layer"] = layerName(layer);
  m["plant_status"] = std::string(toCode(plantStatus));
  m["geo_data"] = objectOrNull(geoData);
  m["trunk_diameter"] = orNull(trunkDiameter);
  m["height"] = orNull(height);
  m["harvest_price_per_kg"] = orNull(harvestPricePerKg);
  m["real_yield_kg"] = orNull(realYieldKg);
  m["max_width"] = orNull(maxWidth);
  m["max_height"] = orNull(maxHeight);
  m["future_event"] = orNull(futureEvent);
  m["care_visits"] = orNull(careVisits);
  m["harvest_visits"] = orNull(harvestVisits);
  m["care_minutes"] = orNull(careMinutes);
  m["harvest_minutes"] = orNull(harvestMinutes);
  m["more_info"] = objectOrNull(moreInfo);
  return m;
}

std::int64_t GardenPlantModel::dbGermYear(std::optional<std::int64_t> year) {
  const std::int64_t now = currentYear();
  if (year && *year < now) return *year;
  return now - 1;
}

// ---- domain ----

GardenPlantModel GardenPlantModel::fromEntity(const GardenPlant& g) {
  GardenPlantModel m;
  m.id = g.id;
  m.gardenId = g.gardenId;
  m.plant = g.plant;
  m.variant = g.variant;
  m.plantVariety = g.plantVariety;
  m.germYear = g.germYear;
  m.diameter = g.diameter;
  m.addedOn = g.addedOn;
  m.lastEditOn = g.lastEditOn;
  m.sublayerPossible = g.sublayerPossible;
  m.isPlanted = g.isPlanted;
  m.isHedge = g.isHedge;
  m.hedgeLength = g.hedgeLength;
  m.copies = g.copies;
  m.layer = g.layer;
  m.plantStatus = g.plantStatus;
  m.geoData = g.geoData;
  m.trunkDiameter = g.trunkDiameter;
  m.height = g.height;
  m.harvestPricePerKg = g.harvestPricePerKg;
  m.realYieldKg = g.realYieldKg;
  m.maxWidth = g.maxWidth;
  m.maxHeight = g.maxHeight;
  m.futureEvent = g.futureEvent;
  m.careVisits = g.careVisits;
  m.harvestVisits = g.harvestVisits;
  m.careMinutes = g.careMinutes;
  m.harvestMinutes = g.harvestMinutes;
  m.groupIds = g.groupIds;
  m.moreInfo = g.moreInfo;
  return m;
}

GardenPlant GardenPlantModel::toEntity() const {
  GardenPlant g;
  g.id = id;
  g.gardenId = gardenId;
  g.plant = plant;
  g.variant = variant;
  g.plantVariety = plantVariety;
  g.germYear = germYear;
  g.diameter = diameter;
  g.addedOn = addedOn;
  g.lastEditOn = lastEditOn;
  g.sublayerPossible = sublayerPossible;
  g.isPlanted = isPlanted;
  g.isHedge = isHedge;
  g.hedgeLength = hedgeLength;
  g.copies = copies;
  g.layer = layer;
  g.plantStatus = plantStatus;
  g.geoData = geoData;
  g.trunkDiameter = trunkDiameter;
  g.height = height;
  g.harvestPricePerKg = harvestPricePerKg;
  g.realYieldKg = realYieldKg;
  g.maxWidth = maxWidth;
  g.maxHeight = maxHeight;
  g.futureEvent = futureEvent;
  g.careVisits = careVisits;
  g.harvestVisits = harvestVisits;
  g.careMinutes = careMinutes;
  g.harvestMinutes = harvestMinutes;
  g.groupIds = groupIds;
  g.moreInfo = moreInfo;
  g.quantityInCache = 1;
  g.isSimulated = false;
  return g;
}

// ---- other users' rows ----

ParseResult<std::optional<GardenPlant>> gardenPlantFromSupabaseRow(const Json& row, const PlantsById& plantsById) {
  MapReader r(row);
  if (r.failed()) return fail(r.failure());

  auto plantId = r.optIntTrunc("plant_id");
  if (r.failed()) return fail(r.failure());
  if (!plantId) return std::optional<GardenPlant>();
  auto plant = plantsById.find(*plantId);
  if (plant == plantsById.end()) return std::optional<GardenPlant>();

  GardenPlant g;
  g.plant = plant->second;
  g.geoData = lenientObject(r.at("geo_data"));
  if (auto layer = r.optText("layer")) {
    const std::string code = text::upper(*layer);
    for (auto l : kAllPlantLayers)
      if (toCode(l) == code) g.layer = l;
  }
  g.plantStatus = plantStatusFromCode(r.text("plant_status", "planted")).value_or(PlantStatus::planted);

  g.id = r.optIntTrunc("id");
  if (auto gardenId = r.optIntTrunc("garden_id")) {
    g.gardenId = *gardenId;
  } else if (!r.at("garden_id")) {
    r.fail(ParseFailure::missing("garden_id", "number"));
  }
  g.variant = r.optText("nickname");
  g.plantVariety = r.optIntTrunc("plantVariety");
  g.germYear = r.optIntTrunc("germyear");
  g.diameter = r.optNumber("diameter");
  g.addedOn = lenientDate(r, "created_at");
  g.lastEditOn = lenientDate(r, "last_edit");
  g.sublayerPossible = r.trueOnly("sublayer_possible");
  g.isPlanted = r.falseOnly("is_planted");
  g.isHedge = r.trueOnly("hedge");
  g.hedgeLength = r.optNumber("hedge_length");
  g.copies = r.intTrunc("copies", 1);
  g.trunkDiameter = r.optNumber("trunk_diameter");
  g.height = r.optNumber("height");
  g.harvestPricePerKg = r.optNumber("harvest_price_per_kg");
  g.realYieldKg = r.optNumber("real_yield_kg");
  g.maxWidth = r.optNumber("max_width");
  g.maxHeight = r.optNumber("max_height");
  g.futureEvent = r.optIntTrunc("future_event");
  g.careVisits = r.optIntTrunc("care_visits");
  g.harvestVisits = r.optIntTrunc("harvest_visits");
  g.careMinutes = r.optIntTrunc("care_minutes");
  g.harvestMinutes = r.optIntTrunc("harvest_minutes");
  g.moreInfo = lenientObject(r.at("more_info"));
  g.quantityInCache = 1;
  g.isSimulated = false;

  if (r.failed()) return fail(r.failure());
  return std::optional<GardenPlant>(std::move(g));
}

}  // namespace grv
