#include "app/3_domain/entities/garden_plant.h"
#include "app/3_domain/core/text_util.h"

#include <algorithm>
#include <charconv>
#include <cctype>
#include <cmath>
#include <stdexcept>

#include "app/3_domain/core/domain_log.h"
#include "app/3_domain/entities/json_content.h"
#include "app/3_domain/entities/plant_readers.h"
#include "app/3_domain/services/round_to.h"

namespace grv {

using namespace plant_read;

// ---- enumerations ----

std::string_view toCode(PlantStatus status) {
  switch (status) {
    case PlantStatus::planted: return "planted";
    case PlantStatus::idea: return "idea";
    case PlantStatus::inpot: return "inpot";
    case PlantStatus::dead: return "dead";
    case PlantStatus::transplanted: return "transplanted";
    case PlantStatus::idea_of_removal: return "idea_of_removal";
  }
  return "planted";
}

std::optional<PlantStatus> plantStatusFromCode(std::string_view text) {
  for (auto s : kAllPlantStatuses)
    if (toCode(s) == text) return s;
  return std::nullopt;
}

Result<PlantStatus, std::string> plantStatusFromString(std::string_view text) {
  if (auto s = plantStatusFromCode(text)) return *s;
  return fail("Invalid PlantStatus: " + std::string(text));
}

std::string toString(PlantStatus status) { return "PlantStatus." + std::string(toCode(status)); }

std::string_view toCode(PlantLayer layer) {
  switch (layer) {
    case PlantLayer::A: return "A";
    case PlantLayer::B: return "B";
    case PlantLayer::C: return "C";
    case PlantLayer::D: return "D";
    case PlantLayer::E: return "E";
    case PlantLayer::F: return "F";
    case PlantLayer::H: return "H";
    case PlantLayer::G: return "G";
    case PlantLayer::K: return "K";
    case PlantLayer::W: return "W";
  }
  return "A";
}

namespace {

using text::trim;
using text::upper;

}  // namespace

std::optional<PlantLayer> plantLayerFromString(std::optional<std::string_view> text) {
  if (!text) return std::nullopt;
  std::string code = upper(trim(*text));
  if (code.empty()) return std::nullopt;
  for (auto l : kAllPlantLayers)
    if (toCode(l) == code) return l;
  return std::nullopt;
}

std::string toString(PlantLayer layer) { return "PlantLayer." + std::string(toCode(layer)); }

// ---- plant reference ----

PlantRef::PlantRef() : p_(std::shared_ptr<const Plant>(&unknownPlant(), [](const Plant*) {})) {}
PlantRef::PlantRef(Plant plant) : p_(std::make_shared<const Plant>(std::move(plant))) {}
PlantRef::PlantRef(std::shared_ptr<const Plant> plant) : p_(plant ? std::move(plant) : PlantRef().p_) {}

// ---- readers ----

namespace {

std::int64_t currentYear() { return clock().now().toLocal().year(); }

// A key pair: the first key when it holds a value, else the second.
const char* pick(const Json& m, const char* first, const char* second) { return field(m, first) ? first : second; }

// Dates: text parsed as ISO-8601; anything else turned into text first. Never fails.
std::optional<DateTime> readDate(const Json& m, std::string_view key) {
  const Json* v = field(m, key);
  if (!v) return std::nullopt;
  std::string text = textForm(*v);
  if (auto d = DateTime::parse(text)) return d;
  domainLog(DomainLogLevel::debug, "⚠️ Could not parse date: " + text + " (not an ISO-8601 date)");
  return std::nullopt;
}

ParseResult<std::optional<double>> optNumber(const Json& m, std::string_view key) { return r4(m, key); }
ParseResult<std::optional<std::int64_t>> optTruncated(const Json& m, std::string_view key) { return r6(m, key); }

}  // namespace

// The lenient reader of extra information: a map as it is, the JSON text of an object as its
// map; anything else none. Undecodable text is logged.
static std::optional<Json> readMoreInfo(const Json* v) {
  if (!v || v->is_null()) return std::nullopt;
  if (v->is_object()) return *v;
  if (!v->is_string()) return std::nullopt;
  std::string text = trim(v->get_ref<const std::string&>());
  if (text.empty()) return std::nullopt;
  auto parsed = parseJson(text);
  if (!parsed) {
    domainLog(DomainLogLevel::debug,
              "⚠️ Could not parse more_info JSON: " + v->get<std::string>() + " (not valid JSON)");
    return std::nullopt;
  }
  if (!parsed->is_object()) return std::nullopt;
  return std::move(*parsed);
}

ParseResult<GardenPlant> GardenPlantWithPlant::fromMap(const Json& m, std::optional<PlantRef> plant) {
  if (!m.is_object()) return fail(ParseFailure::notAMap(m));
  GardenPlant g;
  g.kind = GardenPlantKind::withPlant;
  if (plant) g.plant = std::move(*plant);

  GRV_READ(g.id, r5(m, "id"));
  {
    const Json* v = field(m, "garden_id");
    if (!v) return fail(ParseFailure::missing("garden_id", "integer"));
    if (!v->is_number_integer()) return fail(wrongKind("garden_id", "integer", *v));
    g.gardenId = v->get<std::int64_t>();
  }
  GRV_READ(g.variant, r8(m, pick(m, "nickname", "variant")));
  GRV_READ(g.germYear, r5(m, pick(m, "germyear", "germ_year")));
  GRV_READ(g.diameter, optNumber(m, "diameter"));
  g.addedOn = readDate(m, pick(m, "created_at", "added_on"));
  g.lastEditOn = readDate(m, pick(m, "last_edit", "last_edit_on"));
  GRV_READ(g.sublayerPossible, r7(m, "sublayer_possible"));
  GRV_READ(g.isHedge, r7(m, pick(m, "hedge", "is_hedge")));
  {
    const Json* v = field(m, "is_planted");
    if (v && !v->is_boolean()) return fail(wrongKind("is_planted", "boolean", *v));
    g.isPlanted = v ? v->get<bool>() : true;
  }
  GRV_READ(g.hedgeLength, optNumber(m, "hedge_length"));
  {
    std::optional<std::int64_t> copies;
    GRV_READ(copies, r5(m, "copies"));
    g.copies = copies.value_or(1);
  }
  if (const Json* v = field(m, "layer")) g.layer = plantLayerFromString(textForm(*v));
  {
    std::optional<std::string> status;
    GRV_READ(status, r8(m, "plant_status"));
    g.plantStatus = status ? plantStatusFromCode(*status).value_or(PlantStatus::planted) : PlantStatus::planted;
  }
  GRV_READ(g.quantityInCache, r5(m, "quantity_in_cache"));
  GRV_READ(g.futureEvent, r5(m, "future_event"));
  if (const Json* v = field(m, "geo_data")) {
    if (v->is_object()) {
      g.geoData = *v;
    } else if (v->is_string()) {
      auto parsed = parseJson(v->get_ref<const std::string&>());
      if (!parsed || !parsed->is_object())
        return fail(ParseFailure{"geo_data", "JSON text of a map", parsed ? kindName(*parsed) : "text that is not JSON"});
      g.geoData = std::move(*parsed);
    } else {
      return fail(wrongKind("geo_data", "map", *v));
    }
  }
  GRV_READ(g.trunkDiameter, optNumber(m, "trunk_diameter"));
  GRV_READ(g.height, optNumber(m, "height"));
  GRV_READ(g.harvestPricePerKg, optNumber(m, "harvest_price_per_kg"));
  GRV_READ(g.realYieldKg, optNumber(m, "real_yield_kg"));
  GRV_READ(g.maxWidth, optNumber(m, "max_width"));
  GRV_READ(g.maxHeight, optNumber(m, "max_height"));
  GRV_READ(g.careVisits, optTruncated(m, "care_visits"));
  GRV_READ(g.harvestVisits, optTruncated(m, "harvest_visits"));
  GRV_READ(g.careMinutes, optTruncated(m, "care_minutes"));
  GRV_READ(g.harvestMinutes, optTruncated(m, "harvest_minutes"));
  if (const Json* v = field(m, "groups")) {
    if (!v->is_array()) return fail(wrongKind("groups", "list", *v));
    for (const auto& e : *v) {
      if (!e.is_number_integer()) return fail(wrongKind("groups", "list of integers", e));
      g.groupIds.push_back(e.get<std::int64_t>());
    }
  }
  g.moreInfo = readMoreInfo(field(m, "more_info"));
  if (g.germYear) g.storedAge = currentYear() - *g.germYear;
  return g;
}

Json GardenPlant::toMap() const {
  Json m = Json::object();
  if (id) m["id"] = *id;
  m["garden_id"] = gardenId;
  m["plant_id"] = plant->id;
  m["variant"] = toJsonValue(variant);
  m["germ_year"] = toJsonValue(germYear);
  m["diameter"] = toJsonValue(diameter);
  m["added_on"] = addedOn ? Json(addedOn->toIso8601String()) : Json();
  m["last_edit_on"] = lastEditOn ? Json(lastEditOn->toIso8601String()) : Json();
  m["sublayer_possible"] = sublayerPossible;
  m["is_planted"] = isPlanted;
  m["is_hedge"] = isHedge;
  m["hedge_length"] = toJsonValue(hedgeLength);
  m["copies"] = copies;
  m["layer"] = layer ? Json(std::string(toCode(*layer))) : Json();
  m["plant_status"] = std::string(toCode(plantStatus));
  m["quantity_in_cache"] = toJsonValue(quantityInCache);
  m["geo_data"] = toJsonValue(geoData);
  m["trunk_diameter"] = toJsonValue(trunkDiameter);
  m["height"] = toJsonValue(height);
  m["harvest_price_per_kg"] = toJsonValue(harvestPricePerKg);
  m["real_yield_kg"] = toJsonValue(realYieldKg);
  m["max_width"] = toJsonValue(maxWidth);
  m["max_height"] = toJsonValue(maxHeight);
  m["future_event"] = toJsonValue(futureEvent);
  m["care_visits"] = toJsonValue(careVisits);
  m["harvest_visits"] = toJsonValue(harvestVisits);
  m["care_minutes"] = toJsonValue(careMinutes);
  m["harvest_minutes"] = toJsonValue(harvestMinutes);
  Json groups = Json::array();
  for (auto g : groupIds) groups.push_back(g);
  m["groups"] = std::move(groups);
  m["more_info"] = toJsonValue(moreInfo);
  return m;
}

std::string GardenPlant::toJson() const { return toJsonText(toMap()); }

Result<GardenPlant, std::string> GardenPlant::fromDAO(const GardenPlantLocalRow& row, Plant plant,
                                                      std::vector<std::int64_t> groupIds) {
  GardenPlant g;
  g.id = row.id;
  g.gardenId = row.gardenId;
  g.plant = PlantRef(std::move(plant));
  g.variant = row.variant;
  g.plantVariety = row.plantVariety;
  g.germYear = row.germYear;
  g.diameter = row.diameter;
  g.addedOn = row.addedOn;
  g.lastEditOn = row.lastEditOn;
  g.sublayerPossible = row.sublayerPossible;
  g.isPlanted = row.isPlanted;
  g.isHedge = row.isHedge;
  g.hedgeLength = row.hedgeLength;
  g.copies = row.copies;
  g.layer = row.layer ? plantLayerFromString(*row.layer) : std::nullopt;
  auto status = plantStatusFromString(row.plantStatus);
  if (!status) return fail(status.error());
  g.plantStatus = *status;
  if (row.geoData) {
    auto parsed = parseJson(*row.geoData);
    if (!parsed) return fail("geo_data is not JSON: " + *row.geoData);
    if (!parsed->is_object()) return fail("geo_data is not a JSON object: " + *row.geoData);
    g.geoData = std::move(*parsed);
  }
  g.trunkDiameter = row.trunkDiameter;
  g.height = row.height;
  g.harvestPricePerKg = row.harvestPricePerKg;
  g.futureEvent = row.future_event;
  g.realYieldKg = row.realYieldKg;
  g.maxWidth = row.maxWidth;
  g.maxHeight = row.maxHeight;
  g.careVisits = row.careVisits;
  g.harvestVisits = row.harvestVisits;
  g.careMinutes = row.careMinutes;
  g.harvestMinutes = row.harvestMinutes;
  if (row.moreInfo) {
    Json text = *row.moreInfo;
    g.moreInfo = readMoreInfo(&text);
  }
  g.isSimulated = false;
  g.quantityInCache = 1;
  g.groupIds = std::move(groupIds);
  return g;
}

GardenPlant GardenPlant::fromPlant(std::int64_t gardenId, const Plant& plant, const WidthAtAgeFn& estimatedWidthAtAge) {
  GardenPlant g;
  DateTime now = clock().now().toLocal();
  g.id = std::nullopt;
  g.gardenId = gardenId;
  g.plant = PlantRef(plant);
  g.germYear = now.year() - 1;
  if (estimatedWidthAtAge) g.diameter = estimatedWidthAtAge(1, plant);
  g.addedOn = now;
  g.lastEditOn = now;
  g.sublayerPossible = false;
  g.isPlanted = false;
  g.isHedge = false;
  g.isSimulated = false;
  g.copies = 1;
  g.quantityInCache = 1;
  std::string category = trim(plant.category);
  if (!category.empty()) g.layer = plantLayerFromString(std::string_view(category).substr(0, 1));
  g.plantStatus = PlantStatus::idea;
  return g;
}

GardenPlant GardenPlant::copyWith(const GardenPlantPatch& p) const {
  GardenPlant g = *this;
  g.kind = GardenPlantKind::plain;
  g.storedAge = std::nullopt;
  if (p.id) g.id = *p.id;
  if (p.plant) g.plant = *p.plant;
  if (p.variant) g.variant = *p.variant;
  if (p.plantVariety) g.plantVariety = *p.plantVariety;
  if (p.germYear) g.germYear = *p.germYear;
  if (p.diameter) g.diameter = *p.diameter;
  if (p.addedOn) g.addedOn = *p.addedOn;
  if (p.lastEditOn) g.lastEditOn = *p.lastEditOn;
  if (p.sublayerPossible) g.sublayerPossible = *p.sublayerPossible;
  if (p.isHedge) g.isHedge = *p.isHedge;
  if (p.isPlanted) g.isPlanted = *p.isPlanted;
  if (p.hedgeLength) g.hedgeLength = *p.hedgeLength;
  if (p.copies) g.copies = *p.copies;
  if (p.layer) g.layer = *p.layer;
  if (p.plantStatus) g.plantStatus = *p.plantStatus;
  if (p.geoData) g.geoData = *p.geoData;
  if (p.trunkDiameter) g.trunkDiameter = *p.trunkDiameter;
  if (p.height) g.height = *p.height;
  if (p.harvestPricePerKg) g.harvestPricePerKg = *p.harvestPricePerKg;
  if (p.realYieldKg) g.realYieldKg = *p.realYieldKg;
  if (p.maxWidth) g.maxWidth = *p.maxWidth;
  if (p.maxHeight) g.maxHeight = *p.maxHeight;
  if (p.futureEvent) g.futureEvent = *p.futureEvent;
  if (p.moreInfo) g.moreInfo = *p.moreInfo;
  if (p.careVisits) g.careVisits = *p.careVisits;
  if (p.harvestVisits) g.harvestVisits = *p.harvestVisits;
  if (p.careMinutes) g.careMinutes = *p.careMinutes;
  if (p.harvestMinutes) g.harvestMinutes = *p.harvestMinutes;
  return g;
}

bool GardenPlant::operator==(const GardenPlant& o) const {
  return kind == o.kind && id == o.id && gardenId == o.gardenId && plant == o.plant && variant == o.variant &&
         plantVariety == o.plantVariety && germYear == o.germYear && diameter == o.diameter &&
         addedOn == o.addedOn && lastEditOn == o.lastEditOn && sublayerPossible == o.sublayerPossible &&
         isPlanted == o.isPlanted && isHedge == o.isHedge && hedgeLength == o.hedgeLength && copies == o.copies &&
         layer == o.layer && plantStatus == o.plantStatus && quantityInCache == o.quantityInCache &&
         jsonContentEqual(geoData, o.geoData) && groupIds == o.groupIds && trunkDiameter == o.trunkDiameter &&
         height == o.height && harvestPricePerKg == o.harvestPricePerKg && realYieldKg == o.realYieldKg &&
         maxWidth == o.maxWidth && maxHeight == o.maxHeight && futureEvent == o.futureEvent &&
         jsonContentEqual(moreInfo, o.moreInfo) && careVisits == o.careVisits && harvestVisits == o.harvestVisits &&
         careMinutes == o.careMinutes && harvestMinutes == o.harvestMinutes;
}

std::size_t GardenPlant::hash() const {
  std::size_t h = static_cast<std::size_t>(kind);
  auto date = [&](const std::optional<DateTime>& d) {
    if (d) hashInto(h, static_cast<std::int64_t>(d->microsecondsSinceEpoch()));
    else mix(h, 0x51ed27u);
  };
  hashInto(h, id);
  hashInto(h, gardenId);
  mix(h, plant->hash());
  hashInto(h, variant);
  hashInto(h, plantVariety);
  hashInto(h, germYear);
  hashInto(h, diameter);
  date(addedOn);
  date(lastEditOn);
  hashInto(h, sublayerPossible);
  hashInto(h, isPlanted);
  hashInto(h, isHedge);
  hashInto(h, hedgeLength);
  hashInto(h, copies);
  mix(h, layer ? static_cast<std::size_t>(*layer) + 1 : 0);
  mix(h, static_cast<std::size_t>(plantStatus));
  hashInto(h, quantityInCache);
  hashInto(h, geoData);
  for (auto g : groupIds) hashInto(h, g);
  hashInto(h, trunkDiameter);
  hashInto(h, height);
  hashInto(h, harvestPricePerKg);
  hashInto(h, realYieldKg);
  hashInto(h, maxWidth);
  hashInto(h, maxHeight);
  hashInto(h, futureEvent);
  hashInto(h, moreInfo);
  hashInto(h, careVisits);
  hashInto(h, harvestVisits);
  hashInto(h, careMinutes);
  hashInto(h, harvestMinutes);
  return h;
}

namespace {

std::string numText(double v) {
  if (std::isfinite(v) && v == std::trunc(v) && std::fabs(v) < 1e15) return std::to_string(static_cast<long long>(v)) + ".0";
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, res.ptr);
}
template <class T>
std::string shown(const std::optional<T>& v);
template <>
std::string shown(const std::optional<double>& v) { return v ? numText(*v) : "null"; }
template <>
std::string shown(const std::optional<std::int64_t>& v) { return v ? std::to_string(*v) : "null"; }
template <>
std::string shown(const std::optional<std::string>& v) { return v ? *v : "null"; }
template <>
std::string shown(const std::optional<DateTime>& v) {
  if (!v) return "null";
  std::string s = v->toIso8601String();
  if (auto t = s.find('T'); t != std::string::npos) s[t] = ' ';
  return s;
}
template <>
std::string shown(const std::optional<Json>& v) { return v ? toJsonText(*v) : "null"; }
std::string shown(bool v) { return v ? "true" : "false"; }

}  // namespace

std::string GardenPlant::toString() const {
  std::string groups = "[";
  for (std::size_t i = 0; i < groupIds.size(); ++i) groups += (i ? ", " : "") + std::to_string(groupIds[i]);
  groups += "]";
  std::string plantText = "Plant(" + std::to_string(plant->id) + ", " + plant->name_common + ")";
  return "NewGardenPlant(id: " + shown(id) + ", gardenId: " + std::to_string(gardenId) + ", plant: " + plantText +
         ", variant: " + shown(variant) + ", germYear: " + shown(germYear) + ", gpAge: " + shown(gpAge()) +
         ", diameter: " + shown(diameter) + ", occupiedSpace: " + shown(occupiedSpace()) + ", addedOn: " + shown(addedOn) +
         ", lastEditOn: " + shown(lastEditOn) + ", sublayerPossible: " + shown(sublayerPossible) +
         ", isPlanted: " + shown(isPlanted) + ", isHedge: " + shown(isHedge) + ", hedgeLength: " + shown(hedgeLength) +
         ", copies: " + std::to_string(copies) + ", layer: " + (layer ? grv::toString(*layer) : "null") +
         ", plantStatus: " + grv::toString(plantStatus) + ", quantityInCache: " + shown(quantityInCache) +
         ", geoData: " + shown(geoData) + ", trunkDiameter: " + shown(trunkDiameter) + ", height: " + shown(height) +
         ", harvestPricePerKg: " + shown(harvestPricePerKg) + ", realYieldKg: " + shown(realYieldKg) +
         ", maxWidth: " + shown(maxWidth) + ", maxHeight: " + shown(maxHeight) + ", futureEvent: " + shown(futureEvent) +
         ", groupIds: " + groups + ", moreInfo: " + shown(moreInfo) + ")";
}

// ---- position ----

namespace {

struct PositionError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// [longitude, latitude]: both present finite numbers, else no point; a present value that is not
// a number is a malformed position.
std::optional<LatLng> readPosition(const Json& coordinates) {
  if (!coordinates.is_array() || coordinates.size() < 2) return std::nullopt;
  const Json& lng = coordinates[0];
  const Json& lat = coordinates[1];
  if (lng.is_null() || lat.is_null()) return std::nullopt;
  if (!lng.is_number() || !lat.is_number())
    throw PositionError("coordinate is " + kindName(lng.is_number() ? lat : lng) + ", not a number");
  double x = lng.get<double>(), y = lat.get<double>();
  if (!std::isfinite(x) || !std::isfinite(y)) return std::nullopt;
  return LatLng{y, x};
}

std::optional<LatLng> readPoint(const Json& entry) {
  if (!entry.is_object()) return std::nullopt;
  auto it = entry.find("coordinates");
  if (it == entry.end()) return std::nullopt;
  return readPosition(*it);
}

// A point entry of a hedge run: anything but two finite numbers is no point.
std::optional<LatLng> readRunPoint(const Json& entry) {
  try {
    return readPoint(entry);
  } catch (const PositionError&) {
    return std::nullopt;
  }
}

}  // namespace

std::vector<LatLng> GardenPlant::geoLatLngPoints() const {
  if (!geoData || !geoData->is_object()) return {};
  const Json& g = *geoData;
  try {
    std::vector<LatLng> out;
    if (auto paths = g.find("paths"); paths != g.end() && paths->is_array()) {
      for (const auto& run : *paths)
        if (run.is_array())
          for (const auto& entry : run)
            if (auto p = readPoint(entry)) out.push_back(*p);
      if (!out.empty()) return out;
    }
    if (auto points = g.find("points"); points != g.end() && points->is_array()) {
      for (const auto& entry : *points)
        if (auto p = readPoint(entry)) out.push_back(*p);
      if (!out.empty()) return out;
    }
    if (auto coordinates = g.find("coordinates"); coordinates != g.end()) {
      if (auto p = readPosition(*coordinates)) return {*p};
      return {};
    }
    return {};
  } catch (const std::exception& e) {
    domainLog(DomainLogLevel::debug, std::string("Fehler beim Parsen von geoLatLngPoints: ") + e.what());
    return {};
  }
}

std::optional<LatLng> GardenPlant::firstGeoPoint() const {
  auto points = geoLatLngPoints();
  if (points.empty()) return std::nullopt;
  return points.front();
}

std::vector<std::vector<LatLng>> GardenPlant::hedgeRuns() const {
  std::vector<std::vector<LatLng>> runs;
  if (!geoData || !geoData->is_object()) return runs;
  auto paths = geoData->find("paths");
  if (paths == geoData->end() || !paths->is_array()) return runs;
  for (const auto& entry : *paths) {
    if (!entry.is_array()) continue;
    std::vector<LatLng> run;
    for (const auto& point : entry)
      if (auto p = readRunPoint(point)) run.push_back(*p);
    if (run.size() >= 2) runs.push_back(std::move(run));
  }
  return runs;
}

namespace {
double segmentLength(const LatLng& a, const LatLng& b) {
  constexpr double pi = 3.141592653589793;
  double meanLat = (a.latitude + b.latitude) / 2 * pi / 180;
  double dx = (b.longitude - a.longitude) * std::cos(meanLat);
  double dy = b.latitude - a.latitude;
  return std::sqrt(dx * dx + dy * dy);
}
}  // namespace

std::optional<LatLng> GardenPlant::hedgeMidpoint() const {
  auto runs = hedgeRuns();
  if (runs.empty()) return std::nullopt;
  std::size_t best = 0;
  double bestLength = -1;
  for (std::size_t i = 0; i < runs.size(); ++i) {
    double length = 0;
    for (std::size_t j = 1; j < runs[i].size(); ++j) length += segmentLength(runs[i][j - 1], runs[i][j]);
    if (length > bestLength) {
      bestLength = length;
      best = i;
    }
  }
  const auto& run = runs[best];
  double remaining = bestLength / 2;
  for (std::size_t j = 1; j < run.size(); ++j) {
    double s = segmentLength(run[j - 1], run[j]);
    if (remaining <= s && s > 0) {
      double f = remaining / s;
      return LatLng{run[j - 1].latitude + (run[j].latitude - run[j - 1].latitude) * f,
                    run[j - 1].longitude + (run[j].longitude - run[j - 1].longitude) * f};
    }
    remaining -= s;
  }
  return run.front();
}

// ---- extra information ----

bool GardenPlant::isInternalInfoKey(std::string_view key) { return key.starts_with("_") || key == "survival"; }

Json GardenPlant::visibleMoreInfo() const {
  Json out = Json::object();
  if (moreInfo && moreInfo->is_object())
    for (auto it = moreInfo->begin(); it != moreInfo->end(); ++it)
      if (!isInternalInfoKey(it.key())) out[it.key()] = *it;
  return out;
}

Json GardenPlant::internalMoreInfo() const {
  Json out = Json::object();
  if (moreInfo && moreInfo->is_object())
    for (auto it = moreInfo->begin(); it != moreInfo->end(); ++it)
      if (isInternalInfoKey(it.key())) out[it.key()] = *it;
  return out;
}

std::int64_t GardenPlant::noteCount(const std::vector<GardenPlantNoteRef>& notes) const {
  std::optional<std::string> own = id ? std::optional<std::string>(std::to_string(*id)) : std::nullopt;
  return std::count_if(notes.begin(), notes.end(), [&](const GardenPlantNoteRef& n) { return n.gardenPlantId == own; });
}

// ---- space and yields ----

namespace {
constexpr double kPi = 3.141592653589793;

// A catalogue number kept as text: "," read as "."; nullopt when it is no number.
std::optional<double> catalogueNumber(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  std::string s = trim(*text);
  if (s.empty()) return std::nullopt;
  for (char& c : s)
    if (c == ',') c = '.';
  char* end = nullptr;
  double v = std::strtod(s.c_str(), &end);
  if (end != s.c_str() + s.size() || !std::isfinite(v)) return std::nullopt;
  return v;
}
}  // namespace

std::optional<std::int64_t> GardenPlant::gpAge() const {
  if (kind == GardenPlantKind::withPlant && storedAge) return storedAge;
  if (!germYear) return std::nullopt;
  return currentYear() - *germYear;
}

std::optional<double> GardenPlant::occupiedSpace() const {
  if (!diameter) return std::nullopt;
  if (isHedge && hedgeLength) return roundTo2(*diameter * *hedgeLength);
  return roundTo2(kPi * (*diameter / 2) * (*diameter / 2) * static_cast<double>(copies));
}

std::optional<double> GardenPlant::occupiedSpacePerPlant() const {
  if (!diameter) return std::nullopt;
  if (isHedge && hedgeLength) return roundTo2(*diameter * *hedgeLength);
  return roundTo2(kPi * (*diameter / 2) * (*diameter / 2));
}

double GardenPlant::speciesFootprint() const {
  double width = plant->width > 0 ? plant->width : 0.5;
  if (isHedge && hedgeLength) return roundTo2(width * *hedgeLength);
  return roundTo2(kPi * (width / 2) * (width / 2) * static_cast<double>(copies));
}

namespace {
std::optional<double> yieldOf(std::optional<double> space, const Plant& plant) {
  if (!space || !plant.harvest_ton_per_ha || plant.harvest_ton_per_ha->empty()) return std::nullopt;
  auto tonsPerHa = catalogueNumber(plant.harvest_ton_per_ha);
  if (!tonsPerHa) return std::nullopt;
  return *tonsPerHa * 1000 / 10000 * *space;
}
}  // namespace

std::optional<double> GardenPlant::yieldByArea() const { return yieldOf(occupiedSpace(), *plant); }
std::optional<double> GardenPlant::yieldByAreaPerPlant() const { return yieldOf(occupiedSpacePerPlant(), *plant); }

int GardenPlant::harvestLevel() const {
  std::int64_t f = plant->fruits_after_years;
  if (f < 1) return 0;
  std::int64_t age = gpAge().value_or(0);
  return static_cast<int>(std::clamp<std::int64_t>(age / f, 1, 5));
}

std::optional<double> GardenPlant::levelYieldKg() const {
  switch (harvestLevel()) {
    case 1: return plant->harvest_level1;
    case 2: return plant->harvest_level2;
    case 3: return plant->harvest_level3;
    case 4: return plant->harvest_level4;
    case 5: return plant->harvest_level5;
    default: return std::nullopt;
  }
}

std::optional<YearSpan> GardenPlant::productivePeriod() const { return parseYearSpan(plant->productive_period_years); }

std::optional<std::int64_t> GardenPlant::lastHarvestYear() const {
  if (plant->fruits_after_years < 1) return std::nullopt;
  auto period = productivePeriod();
  if (!period || period->openEnded) return std::nullopt;
  return plant->fruits_after_years + period->maxYears;
}

bool GardenPlant::isPastProductivePeriod() const {
  auto age = gpAge();
  auto last = lastHarvestYear();
  return age && last && *last < *age;
}

double GardenPlant::harvestFactor() const {
  std::int64_t f = plant->fruits_after_years;
  if (f == -1) return 0;
  auto age = gpAge();
  if (!age) return 1;
  if (f >= 1 && *age < f) return 0;
  auto last = lastHarvestYear();
  if (!last) return 1;
  if (*age <= *last) return 1;
  double p = productivePeriod()->maxYears;
  double tau = std::max(p * 0.5, 5.0);
  return 0.3 + 0.7 * std::exp(static_cast<double>(*last - *age) / tau);
}

std::optional<double> GardenPlant::yieldByAge() const {
  double factor = harvestFactor();
  auto level = levelYieldKg();
  if (factor > 0 && level) return *level * factor;
  return std::nullopt;
}

double GardenPlant::treeValueEuro() const { return TreeValueHelper::calcTreeValue(diameter); }

// ---- nutrition ----

namespace {
constexpr double kYearlyCaloriesPerPerson = 730000.0;

double nutritionNumber(const std::optional<std::string>& text) { return catalogueNumber(text).value_or(0); }
}  // namespace

double GardenPlant::calPerGram() const { return nutritionNumber(plant->cal_per_g); }

namespace {
double yieldUsed(const GardenPlant& g) {
  if (auto y = g.yieldByArea()) return *y;
  if (auto y = g.yieldByAge()) return *y;
  return 0;
}
}  // namespace

double GardenPlant::totalCalories() const { return yieldUsed(*this) * calPerGram(); }
double GardenPlant::protein() const { return yieldUsed(*this) * 1000 * nutritionNumber(plant->protein) / 100; }
double GardenPlant::fat() const { return yieldUsed(*this) * 1000 * nutritionNumber(plant->fat) / 100; }
double GardenPlant::carbohydrates() const {
  return yieldUsed(*this) * 1000 * nutritionNumber(plant->carbohydrates) / 100;
}
double GardenPlant::calorieCoveragePercent() const { return totalCalories() / kYearlyCaloriesPerPerson * 100; }

}  // namespace grv
