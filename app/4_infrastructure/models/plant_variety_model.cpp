#include "app/4_infrastructure/models/plant_variety_model.h"

#include <charconv>
#include <cmath>

#include "app/3_domain/core/map_reader.h"
#include "app/3_domain/core/text_util.h"

namespace grv {

namespace {

bool isAbsent(const Json* v) { return v == nullptr || v->is_null(); }

std::optional<std::int64_t> parseDecimalInt(const std::string& text) {
  std::int64_t out = 0;
  const char* begin = text.data();
  const char* end = begin + text.size();
  if (begin != end && *begin == '+') ++begin;
  auto [ptr, ec] = std::from_chars(begin, end, out);
  if (ec != std::errc() || ptr != end || begin == end) return std::nullopt;
  return out;
}

std::optional<double> parseNumber(const std::string& text) {
  if (text.empty()) return std::nullopt;
  double out = 0;
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  if (ec != std::errc() || ptr != text.data() + text.size() || !std::isfinite(out)) return std::nullopt;
  return out;
}

Json orNull(const std::optional<std::string>& v) { return v ? Json(*v) : Json(nullptr); }
Json orNull(const std::optional<std::int64_t>& v) { return v ? Json(*v) : Json(nullptr); }
Json orNull(const std::optional<double>& v) { return v ? Json(*v) : Json(nullptr); }
Json orNull(const std::optional<bool>& v) { return v ? Json(*v) : Json(nullptr); }

template <class V>
Json entriesJson(const OrderedEntries<V>& entries) {
  Json out = Json::object();
  for (const auto& [k, v] : entries) out[k] = v;
  return out;
}

Json sectionsJson(const OrderedEntries<OrderedEntries<std::string>>& sections) {
  Json out = Json::object();
  for (const auto& [k, v] : sections) out[k] = entriesJson(v);
  return out;
}

}  // namespace

std::optional<std::int64_t> PlantVarietyModel::intN(const Json* v) {
  if (isAbsent(v)) return std::nullopt;
  if (v->is_number_integer()) return v->get<std::int64_t>();
  if (v->is_number()) return truncateToInt64(v->get<double>());
  return parseDecimalInt(text::trim(MapReader::textFormOf(*v)));
}

std::optional<double> PlantVarietyModel::numN(const Json* v) {
  if (isAbsent(v)) return std::nullopt;
  if (v->is_number()) return v->get<double>();
  return parseNumber(text::trim(MapReader::textFormOf(*v)));
}

std::optional<bool> PlantVarietyModel::boolN(const Json* v) {
  if (isAbsent(v)) return std::nullopt;
  if (v->is_boolean()) return v->get<bool>();
  const std::string t = text::lower(text::trim(MapReader::textFormOf(*v)));
  if (t == "true" || t == "t" || t == "1") return true;
  if (t == "false" || t == "f" || t == "0") return false;
  return std::nullopt;
}

std::optional<DateTime> PlantVarietyModel::dateN(const Json* v) {
  if (isAbsent(v)) return std::nullopt;
  auto parsed = DateTime::parse(MapReader::textFormOf(*v));
  if (!parsed) return std::nullopt;
  return parsed->toLocal();
}

std::optional<std::string> PlantVarietyModel::strN(const Json* v) {
  if (isAbsent(v)) return std::nullopt;
  std::string t = MapReader::textFormOf(*v);
  if (text::isBlank(t)) return std::nullopt;
  return t;
}

std::vector<std::string> PlantVarietyModel::strList(const Json* v) {
  std::vector<std::string> out;
  if (isAbsent(v)) return out;
  if (v->is_array()) {
    for (const auto& element : *v) {
      std::string t = element.is_null() ? std::string() : text::trim(MapReader::textFormOf(element));
      if (!t.empty()) out.push_back(std::move(t));
    }
    return out;
  }
  std::string t = MapReader::textFormOf(*v);
  if (!t.empty() && (t.front() == '{' || t.front() == '[')) t.erase(0, 1);
  if (!t.empty() && (t.back() == '}' || t.back() == ']')) t.pop_back();
  std::size_t start = 0;
  while (start <= t.size()) {
    std::size_t comma = t.find(',', start);
    if (comma == std::string::npos) comma = t.size();
    std::string piece = text::trim(std::string_view(t).substr(start, comma - start));
    std::erase(piece, '"');
    if (!piece.empty()) out.push_back(std::move(piece));
    start = comma + 1;
  }
  return out;
}

OrderedEntries<std::string> PlantVarietyModel::mapStr(const Json* v) {
  OrderedEntries<std::string> out;
  if (isAbsent(v) || !v->is_object()) return out;
  for (const auto& [k, value] : v->items())
    if (auto t = strN(&value)) out.emplace_back(k, std::move(*t));
  return out;
}

OrderedEntries<std::int64_t> PlantVarietyModel::mapStrInt(const Json* v) {
  OrderedEntries<std::int64_t> out;
  if (isAbsent(v) || !v->is_object()) return out;
  for (const auto& [k, value] : v->items())
    if (auto i = intN(&value)) out.emplace_back(k, *i);
  return out;
}

OrderedEntries<OrderedEntries<std::string>> PlantVarietyModel::sections(const Json* v) {
  OrderedEntries<OrderedEntries<std::string>> out;
  if (isAbsent(v) || !v->is_object()) return out;
  for (const auto& [k, value] : v->items())
    if (auto texts = mapStr(&value); !texts.empty()) out.emplace_back(k, std::move(texts));
  return out;
}

Json PlantVarietyModel::mapDyn(const Json* v) {
  if (isAbsent(v) || !v->is_object()) return Json::object();
  return *v;
}

PlantVariety PlantVarietyModel::fromRow(const Json& row) {
  auto at = [&row](const char* key) { return field(row, key); };
  PlantVariety v;
  v.id = intN(at("id")).value_or(0);
  v.plantId = intN(at("plant_id")).value_or(0);
  v.name = strN(at("name")).value_or("");
  v.nameLocalized = mapStr(at("name_localized"));
  v.synonyms = strList(at("synonyms"));
  v.slug = strN(at("slug"));
  v.motherVarietyId = intN(at("mother_variety_id"));
  v.fatherVarietyId = intN(at("father_variety_id"));
  v.parentage = strN(at("parentage"));
  v.taste = mapStrInt(at("taste"));
  v.diseaseResistance = mapStrInt(at("disease_resistance"));
  v.pollinators = strList(at("pollinators"));
  v.tagline = mapStr(at("tagline"));
  v.description = sections(at("description"));
  v.careNotes = mapStr(at("care_notes"));
  v.properties = mapDyn(at("properties"));
  v.originCountry = strN(at("origin_country"));
  v.originYear = intN(at("origin_year"));
  v.breeder = strN(at("breeder"));
  v.createdAt = dateN(at("created_at"));
  v.height = numN(at("height"));
  v.width = numN(at("width"));
  v.growrate = intN(at("growrate"));
  v.ageMax = intN(at("age_max"));
  v.fruitWeight = numN(at("fruit_weight"));
  v.blossomMonths = strN(at("blossom_months"));
  v.harvestmonthFruit = strN(at("harvestmonth_fruit"));
  v.storable = strN(at("storable"));
  v.alternationFrom = strN(at("alternation_from"));
  v.climatezone = strN(at("climatezone"));
  v.frostresistanceMin = intN(at("frostresistance_min"));
  v.frostresistanceMax = intN(at("frostresistance_max"));
  v.frostrisk = boolN(at("frostrisk"));
  v.soiltype = strN(at("soiltype"));
  v.soilfertility = intN(at("soilfertility"));
  v.moisttoleranceMin = intN(at("moisttolerance_min"));
  v.moisttoleranceMax = intN(at("moisttolerance_max"));
  v.phvalueMin = numN(at("phvalue_min"));
  v.phvalueMax = numN(at("phvalue_max"));
  v.limeStoneTolerant = strN(at("lime_stone_tolerant"));
  v.selffertilization = strN(at("selffertilization"));
  v.harvestMaxKg = strN(at("harvest_max_kg"));
  v.harvestTonPerHa = strN(at("harvest_ton_per_ha"));
  v.calPerG = strN(at("cal_per_g"));
  v.carbohydrates = strN(at("carbohydrates"));
  v.fat = strN(at("fat"));
  v.protein = strN(at("protein"));
  v.vitamins = mapDyn(at("vitamins"));
  v.edibleUse = strN(at("edible_use"));
  v.edibleParts = strN(at("edible_parts"));
  v.medicineUse = strN(at("medicine_use"));
  v.otheruse = strN(at("otheruse"));
  v.specificuse = strN(at("specificuse"));
  v.edibilityRatingZd = intN(at("edibility_rating_zd"));
  v.medicineRatingZd = intN(at("medicine_rating_zd"));
  v.otheruseRatingZd = intN(at("otheruse_rating_zd"));
  v.overallRatingZd = intN(at("overall_rating_zd"));
  v.gardenType = strN(at("garden_type"));
  v.careLevel = intN(at("care_level"));
  v.usage = strList(at("usage"));
  return v;
}

Json PlantVarietyModel::toWriteMap(const PlantVariety& v) {
  Json m = Json::object();
  m["plant_id"] = v.plantId;
  m["name"] = v.name;
  m["name_localized"] = entriesJson(v.nameLocalized);
  m["synonyms"] = v.synonyms;
  m["slug"] = orNull(v.slug);
  m["mother_variety_id"] = orNull(v.motherVarietyId);
  m["father_variety_id"] = orNull(v.fatherVarietyId);
  m["parentage"] = orNull(v.parentage);
  m["taste"] = entriesJson(v.taste);
  m["disease_resistance"] = entriesJson(v.diseaseResistance);
  m["pollinators"] = v.pollinators;
  m["tagline"] = entriesJson(v.tagline);
  m["description"] = sectionsJson(v.description);
  m["care_notes"] = entriesJson(v.careNotes);
  m["properties"] = v.properties;
  m["origin_country"] = orNull(v.originCountry);
  m["origin_year"] = orNull(v.originYear);
  m["breeder"] = orNull(v.breeder);
  m["height"] = orNull(v.height);
  m["width"] = orNull(v.width);
  m["growrate"] = orNull(v.growrate);
  m["age_max"] = orNull(v.ageMax);
  m["fruit_weight"] = orNull(v.fruitWeight);
  m["blossom_months"] = orNull(v.blossomMonths);
  m["harvestmonth_fruit"] = orNull(v.harvestmonthFruit);
  m["storable"] = orNull(v.storable);
  m["alternation_from"] = orNull(v.alternationFrom);
  m["climatezone"] = orNull(v.climatezone);
  m["frostresistance_min"] = orNull(v.frostresistanceMin);
  m["frostresistance_max"] = orNull(v.frostresistanceMax);
  m["frostrisk"] = orNull(v.frostrisk);
  m["soiltype"] = orNull(v.soiltype);
  m["soilfertility"] = orNull(v.soilfertility);
  m["moisttolerance_min"] = orNull(v.moisttoleranceMin);
  m["moisttolerance_max"] = orNull(v.moisttoleranceMax);
  m["phvalue_min"] = orNull(v.phvalueMin);
  m["phvalue_max"] = orNull(v.phvalueMax);
  m["lime_stone_tolerant"] = orNull(v.limeStoneTolerant);
  m["selffertilization"] = orNull(v.selffertilization);
  m["harvest_max_kg"] = orNull(v.harvestMaxKg);
  m["harvest_ton_per_ha"] = orNull(v.harvestTonPerHa);
  m["cal_per_g"] = orNull(v.calPerG);
  m["carbohydrates"] = orNull(v.carbohydrates);
  m["fat"] = orNull(v.fat);
  m["protein"] = orNull(v.protein);
  m["vitamins"] = v.vitamins;
  m["edible_use"] = orNull(v.edibleUse);
  m["edible_parts"] = orNull(v.edibleParts);
  m["medicine_use"] = orNull(v.medicineUse);
  m["otheruse"] = orNull(v.otheruse);
  m["specificuse"] = orNull(v.specificuse);
  m["edibility_rating_zd"] = orNull(v.edibilityRatingZd);
  m["medicine_rating_zd"] = orNull(v.medicineRatingZd);
  m["otheruse_rating_zd"] = orNull(v.otheruseRatingZd);
  m["overall_rating_zd"] = orNull(v.overallRatingZd);
  m["garden_type"] = orNull(v.gardenType);
  m["care_level"] = orNull(v.careLevel);
  m["usage"] = v.usage;
  return m;
}

}  // namespace grv
