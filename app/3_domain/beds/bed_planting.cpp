#include "app/3_domain/beds/bed_planting.h"

#include <charconv>
#include <cstdio>

namespace grv {

const char* bedPlantingStatusCode(BedPlantingStatus v) {
  switch (v) {
    case BedPlantingStatus::planned: return "planned";
    case BedPlantingStatus::sown: return "sown";
    case BedPlantingStatus::planted: return "planted";
    case BedPlantingStatus::harvested: return "harvested";
    case BedPlantingStatus::failed: return "failed";
  }
  return "planned";
}

const char* bedPlantingMethodCode(BedPlantingMethod v) {
  return v == BedPlantingMethod::transplant ? "transplant" : "direct";
}

std::string bedDateText(const DateTime& date) {
  const int year = date.year();
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%s%04d-%02d-%02d", year < 0 ? "-" : "", year < 0 ? -year : year,
                date.month(), date.day());
  return buffer;
}

namespace {

// A number truncated toward zero; text as a whole decimal number; else none.
std::optional<std::int64_t> plantingInt(const Json* value) {
  if (!value) return std::nullopt;
  if (value->is_number_integer()) {
    if (value->is_number_unsigned()) {
      const auto u = value->get<std::uint64_t>();
      if (u > static_cast<std::uint64_t>(INT64_MAX)) return std::nullopt;
      return static_cast<std::int64_t>(u);
    }
    return value->get<std::int64_t>();
  }
  if (value->is_number_float()) return truncateToInt64(value->get<double>());
  if (value->is_string()) {
    const auto& text = value->get_ref<const std::string&>();
    const char* first = text.data();
    const char* last = first + text.size();
    if (first != last && *first == '+') ++first;
    std::int64_t v = 0;
    auto [ptr, ec] = std::from_chars(first, last, v);
    if (ec == std::errc() && ptr == last && first != last) return v;
  }
  return std::nullopt;
}

// Any date form the parser knows; a value with a zone is taken in UTC; the calendar day kept.
std::optional<DateTime> plantingDate(const Json* value) {
  if (!value || !value->is_string() || value->get_ref<const std::string&>().empty()) return std::nullopt;
  const auto parsed = DateTime::parse(value->get_ref<const std::string&>());
  if (!parsed) return std::nullopt;
  return DateTime::local(parsed->year(), parsed->month(), parsed->day());
}

Json plantingDateJson(const std::optional<DateTime>& date) {
  return date ? Json(bedDateText(*date)) : Json(nullptr);
}

template <class T>
Json plantingOptional(const std::optional<T>& v) {
  return v ? Json(*v) : Json(nullptr);
}

}  // namespace

std::optional<BedPlanting> BedPlanting::tryFromJson(const Json& map) {
  if (!map.is_object()) return std::nullopt;
  try {
    const Json* id = field(map, "id");
    if (!id || !id->is_string()) return std::nullopt;
    const auto garden = plantingInt(field(map, "garden_id"));
    const auto layer = plantingInt(field(map, "layer_id"));
    const auto season = plantingInt(field(map, "season_year"));
    if (!garden || !layer || !season) return std::nullopt;
    BedPlanting p;
    p.id = id->get<std::string>();
    p.gardenId = *garden;
    p.layerId = *layer;
    p.seasonYear = *season;
    p.stripNo = plantingInt(field(map, "strip_no"));
    p.cellNo = plantingInt(field(map, "cell_no"));
    p.plantId = plantingInt(field(map, "plant_id"));
    for (auto [key, target] : {std::pair{"plant_name", &p.plantName}, std::pair{"notes", &p.notes}}) {
      const Json* v = field(map, key);
      if (!v || v->is_null()) continue;
      if (!v->is_string()) return std::nullopt;
      *target = v->get<std::string>();
    }
    if (const Json* s = field(map, "status"); s && s->is_string()) {
      for (auto v : {BedPlantingStatus::planned, BedPlantingStatus::sown, BedPlantingStatus::planted,
                     BedPlantingStatus::harvested, BedPlantingStatus::failed})
        if (s->get_ref<const std::string&>() == bedPlantingStatusCode(v)) p.status = v;
    }
    if (const Json* m = field(map, "method"); m && m->is_string() && m->get_ref<const std::string&>() == "transplant")
      p.method = BedPlantingMethod::transplant;
    p.sowDate = plantingDate(field(map, "sow_date"));
    p.plantDate = plantingDate(field(map, "plant_date"));
    p.harvestFrom = plantingDate(field(map, "harvest_from"));
    p.harvestTo = plantingDate(field(map, "harvest_to"));
    if (const Json* s = field(map, "share"); s && s->is_number()) p.share = s->get<double>();
    p.quantity = plantingInt(field(map, "quantity"));
    if (const Json* u = field(map, "updated_at"); u && u->is_string()) p.updatedAt = DateTime::parse(u->get<std::string>());
    return p;
  } catch (...) {
    return std::nullopt;
  }
}

Json BedPlanting::toJson() const {
  Json map = Json::object();
  map["id"] = id;
  map["garden_id"] = gardenId;
  map["layer_id"] = layerId;
  map["season_year"] = seasonYear;
  map["strip_no"] = plantingOptional(stripNo);
  map["cell_no"] = plantingOptional(cellNo);
  map["plant_id"] = plantingOptional(plantId);
  map["plant_name"] = plantingOptional(plantName);
  map["status"] = bedPlantingStatusCode(status);
  map["method"] = bedPlantingMethodCode(method);
  map["sow_date"] = plantingDateJson(sowDate);
  map["plant_date"] = plantingDateJson(plantDate);
  map["harvest_from"] = plantingDateJson(harvestFrom);
  map["harvest_to"] = plantingDateJson(harvestTo);
  map["share"] = plantingOptional(share);
  map["quantity"] = plantingOptional(quantity);
  map["notes"] = plantingOptional(notes);
  return map;
}

BedPlanting BedPlanting::copyWith(const BedPlantingPatch& patch) const {
  BedPlanting p = *this;
  if (patch.status) p.status = *patch.status;
  if (patch.method) p.method = *patch.method;
  auto apply = [](std::optional<DateTime>& target, const std::optional<DateTime>& given, bool clear) {
    if (clear) target.reset();
    else if (given) target = given;
  };
  apply(p.sowDate, patch.sowDate, patch.clearSowDate);
  apply(p.plantDate, patch.plantDate, patch.clearPlantDate);
  apply(p.harvestFrom, patch.harvestFrom, patch.clearHarvestFrom);
  apply(p.harvestTo, patch.harvestTo, patch.clearHarvestTo);
  if (patch.quantity) p.quantity = patch.quantity;
  if (patch.notes) p.notes = patch.notes;
  return p;
}

}  // namespace grv
