#include "app/4_infrastructure/models/animal_model.h"

#include <charconv>
#include <cmath>

namespace grv {

namespace {

const Json* animalField(const Json& row, const char* key) {
  const Json* v = field(row, key);
  return v && !v->is_null() ? v : nullptr;
}

std::string animalTextForm(const Json& v) { return v.is_string() ? v.get<std::string>() : toJsonText(v); }

std::optional<std::string> animalText(const Json& row, const char* key) {
  const Json* v = animalField(row, key);
  return v ? std::optional<std::string>(animalTextForm(*v)) : std::nullopt;
}

std::string animalTextOr(const Json& row, const char* key, const char* fallback) {
  return animalText(row, key).value_or(fallback);
}

std::optional<std::string> animalLocalized(const Json& row, const char* key) {
  const std::string localized = std::string("localized_") + key;
  if (const Json* v = animalField(row, localized.c_str())) return animalTextForm(*v);
  return animalText(row, key);
}

std::optional<double> animalParseNumber(const std::string& text) {
  std::string_view t = text;
  while (!t.empty() && std::isspace(static_cast<unsigned char>(t.front()))) t.remove_prefix(1);
  while (!t.empty() && std::isspace(static_cast<unsigned char>(t.back()))) t.remove_suffix(1);
  if (!t.empty() && t.front() == '+') t.remove_prefix(1);
  double d = 0;
  auto [ptr, ec] = std::from_chars(t.data(), t.data() + t.size(), d);
  if (t.empty() || ec != std::errc() || ptr != t.data() + t.size() || !std::isfinite(d)) return std::nullopt;
  return d;
}

}  // namespace

std::optional<std::int64_t> AnimalModel::toIntN(const Json* value) {
  if (!value || value->is_null()) return std::nullopt;
  if (value->is_number_integer() && !value->is_number_unsigned()) return value->get<std::int64_t>();
  const std::string text = animalTextForm(*value);
  std::int64_t whole = 0;
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), whole);
  if (!text.empty() && ec == std::errc() && ptr == text.data() + text.size()) return whole;
  if (auto d = animalParseNumber(text)) return truncateToInt64(*d);
  return std::nullopt;
}

std::optional<double> AnimalModel::asNum(const Json* value) {
  if (!value || value->is_null()) return std::nullopt;
  if (value->is_number()) return value->get<double>();
  return animalParseNumber(animalTextForm(*value));
}

std::optional<Json> AnimalModel::safeDecode(const Json* value) {
  if (!value || value->is_null()) return std::nullopt;
  if (!value->is_string()) return *value;
  const auto& text = value->get_ref<const std::string&>();
  if (text.find_first_not_of(" \t\r\n") == std::string::npos) return std::nullopt;
  return parseJson(text);
}

AnimalProduct AnimalModel::productFromMap(const Json& map) {
  AnimalProduct p;
  p.type = animalTextOr(map, "type", "");
  p.amountPerYear = asNum(field(map, "amount_per_year"));
  p.unit = animalText(map, "unit");
  p.gramPerUnit = asNum(field(map, "gram_per_unit"));
  p.calPerG = asNum(field(map, "cal_per_g"));
  p.protein = asNum(field(map, "protein"));
  p.fat = asNum(field(map, "fat"));
  p.carbs = asNum(field(map, "carbs"));
  p.valuePerUnit = asNum(field(map, "value_per_unit"));
  p.nitrogenPct = asNum(field(map, "nitrogen_pct"));
  const Json* edible = field(map, "edible");
  p.edible = !edible || edible->is_null() || (edible->is_boolean() && edible->get<bool>());
  return p;
}

Animal AnimalModel::fromSupabase(const Json& row) {
  auto i = [&](const char* key) { return toIntN(field(row, key)).value_or(0); };
  auto in = [&](const char* key) { return toIntN(field(row, key)); };
  auto n = [&](const char* key) { return asNum(field(row, key)); };
  Animal a(i("id"), animalLocalized(row, "name_common").value_or(""), animalTextOr(row, "name_latin", ""));
  a.animal_type = animalTextOr(row, "animal_type", "U");
  a.subtitle_common = animalLocalized(row, "subtitle_common");
  a.family = animalTextOr(row, "family", "Unknown");
  a.region = animalLocalized(row, "region");
  a.distribution = animalLocalized(row, "distribution");
  a.language = animalTextOr(row, "language", "D");
  a.author = animalText(row, "author");
  a.slug = animalText(row, "slug");
  a.read_permission = animalTextOr(row, "read_permission", "ALL");
  a.climatezone = animalTextOr(row, "climatezone", "M");
  a.frostresistance_min = i("frostresistance_min");
  a.frostresistance_max = i("frostresistance_max");
  a.age_max = i("age_max");
  a.productive_from_months = in("productive_from_months");
  a.productive_years = n("productive_years");
  a.slaughter_age_months = in("slaughter_age_months");
  a.weight_kg = n("weight_kg");
  a.dressing_pct = n("dressing_pct");
  a.offspring_per_year = n("offspring_per_year");
  a.sex_ratio = animalText(row, "sex_ratio");
  a.feed_kg_per_year = n("feed_kg_per_year");
  a.water_l_per_day = n("water_l_per_day");
  a.feed_cost_per_year = n("feed_cost_per_year");
  if (auto plants = safeDecode(field(row, "feed_plants")); plants && plants->is_array())
    for (const Json& p : *plants)
      if (!p.is_null())
        if (std::string text = animalTextForm(p); !text.empty()) a.feed_plants.push_back(std::move(text));
  a.labor_minutes_per_year = in("labor_minutes_per_year");
  a.labor_base_minutes_per_year = in("labor_base_minutes_per_year");
  a.stable_size_m2 = n("stable_size_m2");
  a.range_size_m2 = n("range_size_m2");
  a.min_group_size = in("min_group_size");
  a.housing_text = animalLocalized(row, "housing_text");
  if (auto products = safeDecode(field(row, "products")); products && products->is_array())
    for (const Json& p : *products)
      if (p.is_object()) a.products.push_back(productFromMap(p));
  a.overall_rating_zd = n("overall_rating_zd");
  a.edibility_rating_zd = n("edibility_rating_zd");
  a.edibility_rating_user = n("edibility_rating_user");
  a.edible_use = animalText(row, "edible_use");
  a.edible_text = animalLocalized(row, "edible_text");
  a.edible_text_long = animalLocalized(row, "edible_text_long");
  a.medicine_rating_zd = n("medicine_rating_zd");
  a.medicine_rating_user = n("medicine_rating_user");
  a.medicine_use = animalText(row, "medicine_use");
  a.medicine_text = animalLocalized(row, "medicine_text");
  a.medicine_text_long = animalLocalized(row, "medicine_text_long");
  a.otheruse_rating_zd = n("otheruse_rating_zd");
  a.otheruse_rating_user = n("otheruse_rating_user");
  a.otheruse = animalLocalized(row, "otheruse");
  a.other_text = animalLocalized(row, "other_text");
  a.specificuse = animalText(row, "specificuse");
  a.specialty_text = animalLocalized(row, "specialty_text");
  a.harvest_ton_per_ha = n("harvest_ton_per_ha");
  a.kcal_per_m2 = n("kcal_per_m2");
  a.kcal_per_m2_max = n("kcal_per_m2_max");
  a.image_card = animalText(row, "image_card");
  a.image_habitat = animalText(row, "image_habitat");
  a.image_user = animalText(row, "image_user");
  if (auto metadata = safeDecode(field(row, "metadata")); metadata && metadata->is_object()) a.metadata = *metadata;
  return a;
}

GardenAnimalProductOverride GardenAnimalModel::overrideFromMap(const Json& map) {
  GardenAnimalProductOverride o;
  o.type = animalTextOr(map, "type", "");
  o.amountPerYear = AnimalModel::asNum(field(map, "amount_per_year"));
  o.pricePerUnit = AnimalModel::asNum(field(map, "price_per_unit"));
  return o;
}

GardenAnimal GardenAnimalModel::fromSupabase(const Json& row) {
  GardenAnimal g;
  const Json* joined = animalField(row, "animals");
  if (!joined) joined = animalField(row, "animal");
  if (joined && joined->is_object()) g.animal = AnimalModel::fromSupabase(*joined);
  g.id = AnimalModel::toIntN(field(row, "id"));
  g.gardenId = AnimalModel::toIntN(field(row, "garden_id"));
  g.userId = animalText(row, "user_id");
  g.animalId = AnimalModel::toIntN(field(row, "animal_id")).value_or(0);
  g.nickname = animalText(row, "nickname");
  g.breedName = animalText(row, "breed_name");
  g.count = AnimalModel::toIntN(field(row, "count")).value_or(1);
  g.femalesCount = AnimalModel::toIntN(field(row, "females_count"));
  g.birthYear = AnimalModel::toIntN(field(row, "birthyear"));
  g.acquisitionCost = AnimalModel::asNum(field(row, "acquisition_cost"));
  g.status = animalTextOr(row, "status", "alive");
  if (auto info = AnimalModel::safeDecode(field(row, "more_info")); info && info->is_object()) g.moreInfo = *info;
  if (auto overrides = AnimalModel::safeDecode(field(row, "product_overrides")); overrides && overrides->is_array())
    for (const Json& o : *overrides)
      if (o.is_object()) g.productOverrides.push_back(overrideFromMap(o));
  g.ownCostPerYear = AnimalModel::asNum(field(row, "own_cost_per_year"));
  g.ownLaborMinutesPerYear = AnimalModel::toIntN(field(row, "own_labor_minutes_per_year"));
  for (auto [key, target] : {std::pair{"created_at", &g.createdAt}, std::pair{"last_edit", &g.lastEdit}})
    if (const Json* v = animalField(row, key)) *target = DateTime::parse(animalTextForm(*v));
  return g;
}

}  // namespace grv
