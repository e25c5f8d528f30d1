#include "app/4_infrastructure/models/plant_model.h"

#include <cctype>
#include <cmath>
#include <type_traits>
#include <unordered_map>

#include "app/3_domain/core/map_reader.h"
#include "app/4_infrastructure/daos/plant_rows.h"
#include "platform/log/logger.h"

namespace grv {

namespace {

// The keys of a backend row by hash (an ordered JSON object searches its keys one by one).
class PlantRowIndex {
 public:
  explicit PlantRowIndex(const Json& map) {
    byKey_.reserve(map.size() * 2);
    for (const auto& [key, value] : map.items()) byKey_.emplace(key, &value);
  }
  const Json* find(std::string_view key) const {
    auto it = byKey_.find(key);
    return it == byKey_.end() ? nullptr : it->second;
  }

 private:
  std::unordered_map<std::string_view, const Json*> byKey_;
};

const Json& plantValueAt(const PlantRowIndex& map, std::string_view key) {
  static const Json null;
  const Json* v = map.find(key);
  return v ? *v : null;
}

std::string_view trimBlanks(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

// A number literal with a decimal point: [+-]digits[.digits][(e|E)[+-]digits], or [+-].digits...
std::optional<double> parsePlantNumber(std::string_view text) {
  const std::string_view s = trimBlanks(text);
  std::size_t i = 0;
  auto digits = [&] {
    const std::size_t start = i;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) ++i;
    return i - start;
  };
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  std::size_t mantissa = digits();
  if (i < s.size() && s[i] == '.') {
    ++i;
    mantissa += digits();
  }
  if (mantissa == 0) return std::nullopt;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    if (digits() == 0) return std::nullopt;
  }
  if (i != s.size()) return std::nullopt;
  const double value = std::strtod(std::string(s).c_str(), nullptr);
  if (!std::isfinite(value)) return std::nullopt;
  return value;
}

std::optional<std::int64_t> roundedToInt(double value) {
  if (!std::isfinite(value)) return std::nullopt;
  return truncateToInt64(std::round(value));  // std::round: halves away from zero
}

// The readers that may fail: a text (or nothing) and a number (or nothing).
struct StrictPlantReader {
  const PlantRowIndex& map;
  std::optional<ParseFailure> failure;

  std::optional<std::string> text(std::string_view key) {
    const Json& v = plantValueAt(map, key);
    if (v.is_null()) return std::nullopt;
    if (!v.is_string()) {
      if (!failure) failure = ParseFailure{std::string(key), "text", kindName(v)};
      return std::nullopt;
    }
    return v.get<std::string>();
  }
  std::optional<double> number(std::string_view key) {
    const Json& v = plantValueAt(map, key);
    if (v.is_null()) return std::nullopt;
    if (!v.is_number()) {
      if (!failure) failure = ParseFailure{std::string(key), "number", kindName(v)};
      return std::nullopt;
    }
    return v.get<double>();
  }
};

std::optional<Json> objectCopy(const Json& v) {
  if (!v.is_object()) return std::nullopt;
  return v;
}

constexpr const char* kRequiredPlantIntegers[] = {
    "id",         "growsize", "frostresistance_min", "frostresistance_max", "shadowtolerance",
    "moisttolerance_max", "moisttolerance_min", "soilfertility", "growrate", "nectar",
    "pollen",     "age_max",  "fruits_after_years"};

void reportMissingPlantIntegers(const PlantRowIndex& map) {
  const Json& id = plantValueAt(map, "id");
  const std::string idText = id.is_null() ? std::string("null") : MapReader::textFormOf(id);
  for (const char* key : kRequiredPlantIntegers) {
    if (!plantValueAt(map, key).is_null()) continue;
    logger().error("Error log: NULL detected in required INT field '" + std::string(key) + "' for plant ID " + idText,
                   std::nullopt, currentStackTrace());
  }
}

}  // namespace

// ---- readers ----

std::string PlantModel::safeString(const Json& v) {
  if (v.is_null()) return {};
  if (v.is_boolean()) return v.get<bool>() ? "true" : "false";
  return MapReader::textFormOf(v);
}

std::int64_t PlantModel::safeInt(const Json& v) { return safeIntNull(v).value_or(0); }

std::optional<std::int64_t> PlantModel::safeIntNull(const Json& v) {
  if (v.is_number_integer()) return v.get<std::int64_t>();
  if (v.is_number()) return roundedToInt(v.get<double>());
  if (v.is_string()) {
    auto parsed = parsePlantNumber(v.get_ref<const std::string&>());
    if (parsed) return roundedToInt(*parsed);
  }
  return std::nullopt;
}

double PlantModel::safeNum(const Json& v) { return safeNumNull(v).value_or(0.0); }

std::optional<double> PlantModel::safeNumNull(const Json& v) {
  if (v.is_number()) return v.get<double>();
  if (v.is_string()) return parsePlantNumber(v.get_ref<const std::string&>());
  return std::nullopt;
}

bool PlantModel::safeBool(const Json& v) {
  if (v.is_boolean()) return v.get<bool>();
  if (v.is_number()) return v.get<double>() != 0.0;
  if (!v.is_string()) return false;
  std::string s(trimBlanks(v.get_ref<const std::string&>()));
  for (auto& ch : s) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return s == "true" || s == "t" || s == "1" || s == "yes";
}

std::optional<DateTime> PlantModel::safeDate(const Json& v) {
  if (!v.is_string()) return std::nullopt;
  return DateTime::parse(v.get_ref<const std::string&>());
}

std::vector<std::string> PlantModel::cleanUrlList(const std::optional<std::string>& text) {
  std::vector<std::string> out;
  if (!text || text->empty()) return out;
  std::string_view rest = *text;
  while (true) {
    const auto comma = rest.find(',');
    const std::string_view piece = trimBlanks(rest.substr(0, comma));
    if (!piece.empty() && piece != "null" && (piece.starts_with("http://") || piece.starts_with("https://")))
      out.emplace_back(piece);
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
  }
  return out;
}

// ---- the three forms ----

ParseResult<PlantModel> PlantModel::fromMap(const Json& map) {
  if (!map.is_object()) return fail(ParseFailure::notAMap(map));
  const PlantRowIndex row(map);
  reportMissingPlantIntegers(row);
  StrictPlantReader strict{row, std::nullopt};
  auto at = [&](std::string_view key) -> const Json& { return plantValueAt(row, key); };
  PlantModel m;
  Plant& p = m.plant;
#define GRV_PM_TEXT(name) p.name = safeString(at(#name));
#define GRV_PM_INT(name) p.name = safeInt(at(#name));
#define GRV_PM_NUM(name) p.name = safeNum(at(#name));
#define GRV_PM_FLAG(name) p.name = safeBool(at(#name));
#define GRV_PM_OPT_TEXT(name) p.name = strict.text(#name);
#define GRV_PM_LOCALIZED(name) p.name = strict.text("localized_" #name);
#define GRV_PM_OPT_NUM(name) p.name = strict.number(#name);
#define GRV_PM_NUM_NULL(name) p.name = safeNumNull(at(#name));
#define GRV_PM_INT_NULL(name) p.name = safeIntNull(at(#name));
#define GRV_PM_FLAG_NULL(name) \
  if (at(#name).is_boolean()) p.name = at(#name).get<bool>();
  GRV_PM_INT(id)
  GRV_PM_TEXT(category)
  GRV_PM_TEXT(language)
  GRV_PM_TEXT(read_permission)
  GRV_PM_TEXT(climatezone)
  GRV_PM_TEXT(growtype)
  GRV_PM_INT(growsize)
  GRV_PM_TEXT(name_latin)
  p.name_common = safeString(at("localized_name_common"));
  GRV_PM_OPT_TEXT(subtitle_common)
  GRV_PM_TEXT(family)
  GRV_PM_FLAG(evergreen)
  GRV_PM_FLAG(leafs)
  GRV_PM_FLAG(hedge)
  GRV_PM_FLAG(spikes)
  GRV_PM_FLAG(frostrisk)
  GRV_PM_INT(frostresistance_min)
  GRV_PM_INT(frostresistance_max)
  GRV_PM_NUM(height)
  GRV_PM_NUM_NULL(height_extreme)
  GRV_PM_NUM(width)
  GRV_PM_INT_NULL(sunlover)
  GRV_PM_INT(shadowtolerance)
  GRV_PM_OPT_TEXT(droughttolerance)
  GRV_PM_OPT_TEXT(moisttolerability)
  GRV_PM_INT(moisttolerance_max)
  GRV_PM_INT(moisttolerance_min)
  GRV_PM_TEXT(nut_fruit)
  GRV_PM_TEXT(region)
  GRV_PM_LOCALIZED(distribution)
  GRV_PM_LOCALIZED(habitat)
  GRV_PM_OPT_TEXT(habitat_category)
  GRV_PM_TEXT(soiltype)
  GRV_PM_INT(soilfertility)
  GRV_PM_NUM(phvalue_min)
  GRV_PM_NUM(phvalue_max)
  GRV_PM_OPT_TEXT(lime_stone_tolerant)
  GRV_PM_OPT_TEXT(salt_pollution_tolerant)
  GRV_PM_TEXT(roottype)
  GRV_PM_INT(growrate)
  GRV_PM_TEXT(nitrogenbinder)
  GRV_PM_OPT_TEXT(dynacc)
  GRV_PM_OPT_TEXT(groundcoverer_type)
  GRV_PM_FLAG(groundcoverer)
  GRV_PM_TEXT(selffertilization)
  GRV_PM_TEXT(pollination)
  GRV_PM_INT_NULL(nectar)
  GRV_PM_INT_NULL(pollen)
  GRV_PM_OPT_TEXT(blossom_color)
  GRV_PM_OPT_TEXT(blossom_months)
  GRV_PM_OPT_TEXT(storable)
  GRV_PM_OPT_TEXT(harvestmonth_fruit)
  GRV_PM_OPT_TEXT(harvestmonth_leafs)
  GRV_PM_OPT_TEXT(harvestmonth_plantjuice)
  GRV_PM_OPT_TEXT(harvestmonth_other)
  GRV_PM_OPT_NUM(overall_rating_zd)
  GRV_PM_OPT_NUM(edibility_rating_zd)
  GRV_PM_OPT_NUM(edibility_rating_user)
  GRV_PM_OPT_TEXT(edible_parts)
  GRV_PM_OPT_TEXT(edible_raw)
  GRV_PM_OPT_TEXT(edible_use)
  GRV_PM_LOCALIZED(edible_text)
  GRV_PM_OPT_NUM(medicine_rating_zd)
  GRV_PM_OPT_NUM(medicine_rating_user)
  GRV_PM_OPT_TEXT(medicine_use)
  GRV_PM_OPT_TEXT(poison_parts)
  GRV_PM_LOCALIZED(medicine_text)
  GRV_PM_OPT_NUM(otheruse_rating_zd)
  GRV_PM_OPT_NUM(otheruse_rating_user)
  GRV_PM_LOCALIZED(otheruse)
  GRV_PM_OPT_TEXT(specificuse)
  GRV_PM_LOCALIZED(other_text)
  GRV_PM_LOCALIZED(specialty_text)
  GRV_PM_OPT_TEXT(management_from)
  GRV_PM_OPT_TEXT(staple_crop)
  GRV_PM_OPT_TEXT(industrial_crop)
  p.agroforestry_services =
      at("agroforestry_services").is_null() ? strict.text("agrofrestry_services") : strict.text("agroforestry_services");
  GRV_PM_OPT_TEXT(fodder)
  GRV_PM_OPT_TEXT(loppingperiod)
  GRV_PM_FLAG(lopping)
  GRV_PM_INT(age_max)
  GRV_PM_INT_NULL(maturity_years)
  GRV_PM_INT(fruits_after_years)
  GRV_PM_OPT_NUM(harvest_level1)
  GRV_PM_OPT_NUM(harvest_level2)
  GRV_PM_OPT_NUM(harvest_level3)
  GRV_PM_OPT_NUM(harvest_level4)
  GRV_PM_OPT_NUM(harvest_level5)
  GRV_PM_OPT_TEXT(harvestmaximum_after_years)
  GRV_PM_OPT_TEXT(productive_period_years)
  GRV_PM_OPT_TEXT(alternation_from)
  GRV_PM_OPT_TEXT(harvest_max_kg)
  GRV_PM_OPT_TEXT(cal_per_g)
  GRV_PM_OPT_TEXT(carbohydrates)
  GRV_PM_OPT_TEXT(fat)
  GRV_PM_OPT_TEXT(protein)
  GRV_PM_OPT_TEXT(harvest_ton_per_ha)
  GRV_PM_OPT_TEXT(kcal_per_m2)
  GRV_PM_OPT_TEXT(kcal_per_m2_max)
  GRV_PM_OPT_TEXT(propagation_type)
  GRV_PM_LOCALIZED(propagation_text)
  GRV_PM_OPT_TEXT(cuttings_month)
  GRV_PM_OPT_TEXT(sprig_month)
  GRV_PM_OPT_TEXT(seeds_month)
  GRV_PM_OPT_TEXT(stratification)
  GRV_PM_LOCALIZED(cultivation_text)
  GRV_PM_OPT_TEXT(garden_type)
  GRV_PM_OPT_TEXT(marinewind)
  GRV_PM_OPT_TEXT(slope)
  GRV_PM_OPT_TEXT(pioneer)
  GRV_PM_OPT_TEXT(wildlife)
  GRV_PM_LOCALIZED(wildlife_text)
  GRV_PM_OPT_TEXT(invert_shelter)
  GRV_PM_OPT_TEXT(hazards)
  GRV_PM_FLAG(scented)
  GRV_PM_OPT_TEXT(synonyme)
  GRV_PM_OPT_TEXT(author)
  m.date = safeDate(at("date"));
  GRV_PM_FLAG(forest)
  GRV_PM_FLAG(steppe)
  GRV_PM_FLAG(montan)
  GRV_PM_FLAG(openland)
  GRV_PM_FLAG(wetland)
  GRV_PM_FLAG(edge)
  GRV_PM_FLAG(urban)
  GRV_PM_FLAG(culture)
  GRV_PM_FLAG(coast)
  GRV_PM_OPT_TEXT(image_card)
  GRV_PM_OPT_TEXT(image_bark)
  GRV_PM_OPT_TEXT(image_habitat)
  GRV_PM_OPT_TEXT(image_leaf)
  GRV_PM_OPT_TEXT(image_blossom_feminine)
  GRV_PM_OPT_TEXT(image_blossom_masculine)
  GRV_PM_OPT_TEXT(image_fruit)
  GRV_PM_OPT_TEXT(image_fruit_tree)
  m.image_card_url = strict.text("image_card_url");
  m.image_bark_url = strict.text("image_bark_url");
  m.image_habitat_url = strict.text("image_habitat_url");
  m.image_leaf_url = strict.text("image_leaf_url");
  m.image_blossom_feminine_url = strict.text("image_blossom_feminine_url");
  m.image_blossom_masculine_url = strict.text("image_blossom_masculine_url");
  m.image_fruit_url = strict.text("image_fruit_url");
  m.image_fruit_tree_url = strict.text("image_fruit_tree_url");
  p.planning_images = objectCopy(at("planning_images"));
  p.has_photo = at("has_photo").is_null() || (at("has_photo").is_boolean() && at("has_photo").get<bool>());
  GRV_PM_NUM_NULL(price_per_kg)
  m.kwh_per_rm = safeInt(at("kwh_per_rm"));
  p.kwh_per_rm = *m.kwh_per_rm;
  GRV_PM_INT_NULL(care_level)
  GRV_PM_NUM_NULL(fruit_weight)
  p.vitamins = objectCopy(at("vitamins"));
  GRV_PM_INT_NULL(wild_bee_species)
  GRV_PM_INT_NULL(butterfly_species)
  GRV_PM_INT_NULL(beetle_species)
  GRV_PM_FLAG_NULL(caterpillar_host)
  GRV_PM_INT_NULL(bird_value)
  GRV_PM_INT_NULL(wildlife_value)
  p.native_regions = decodePlantStringList(row.find("native_regions"));
  p.introduced_regions = decodePlantStringList(row.find("introduced_regions"));
  p.invasive_regions = decodePlantStringList(row.find("invasive_regions"));
  GRV_PM_FLAG_NULL(native_dach)
  p.eu_invasive_listed = at("eu_invasive_listed").is_boolean() && at("eu_invasive_listed").get<bool>();
  p.wildlife_meta = decodePlantJsonMap(row.find("wildlife_meta"));
  p.usage = decodePlantStringList(row.find("usage"));
  GRV_PM_LOCALIZED(edible_text_long)
  GRV_PM_LOCALIZED(medicine_text_long)
  GRV_PM_OPT_TEXT(blossom_span)
  GRV_PM_OPT_TEXT(harvest_fruit_span)
  GRV_PM_OPT_TEXT(mycorrhiza)
#undef GRV_PM_TEXT
#undef GRV_PM_INT
#undef GRV_PM_NUM
#undef GRV_PM_FLAG
#undef GRV_PM_OPT_TEXT
#undef GRV_PM_LOCALIZED
#undef GRV_PM_OPT_NUM
#undef GRV_PM_NUM_NULL
#undef GRV_PM_INT_NULL
#undef GRV_PM_FLAG_NULL
  if (strict.failure) return fail(*strict.failure);
  return m;
}

PlantModel PlantModel::fromRow(const db::PlantsRow& row) {
  PlantModel m;
  m.plant = db::toDomain(row);
  for (auto* list : {&m.plant.image_card_url, &m.plant.image_bark_url, &m.plant.image_habitat_url,
                     &m.plant.image_leaf_url, &m.plant.image_blossom_feminine_url,
                     &m.plant.image_blossom_masculine_url, &m.plant.image_fruit_url, &m.plant.image_fruit_tree_url})
    list->clear();
  m.date = row.date;
  m.image_card_url = row.image_card_url;
  m.image_bark_url = row.image_bark_url;
  m.image_habitat_url = row.image_habitat_url;
  m.image_leaf_url = row.image_leaf_url;
  m.image_blossom_feminine_url = row.image_blossom_feminine_url;
  m.image_blossom_masculine_url = row.image_blossom_masculine_url;
  m.image_fruit_url = row.image_fruit_url;
  m.image_fruit_tree_url = row.image_fruit_tree_url;
  m.kwh_per_rm = row.kwhPerRm;
  m.plant.kwh_per_rm = row.kwhPerRm.value_or(0);
  m.plant.has_photo = row.hasPhoto;  // the plant's own row reader keeps its default; the model reads every column
  return m;
}

Plant PlantModel::toDomain() const {
  Plant p = plant;
  p.image_card_url = cleanUrlList(image_card_url);
  p.image_bark_url = cleanUrlList(image_bark_url);
  p.image_habitat_url = cleanUrlList(image_habitat_url);
  p.image_leaf_url = cleanUrlList(image_leaf_url);
  p.image_blossom_feminine_url = cleanUrlList(image_blossom_feminine_url);
  p.image_blossom_masculine_url = cleanUrlList(image_blossom_masculine_url);
  p.image_fruit_url = cleanUrlList(image_fruit_url);
  p.image_fruit_tree_url = cleanUrlList(image_fruit_tree_url);
  p.kwh_per_rm = kwh_per_rm.value_or(0);
  return p;
}

// ---- writers ----

namespace {

std::optional<std::string> joinedUrls(const std::vector<std::string>& urls) {
  if (urls.empty()) return std::nullopt;
  std::string out;
  for (const auto& u : urls) {
    if (!out.empty()) out += ',';
    out += u;
  }
  return out;
}

Json listColumn(const std::vector<std::string>& list) { return list.empty() ? Json(nullptr) : Json(Json(list).dump()); }
Json mapColumn(const std::optional<Json>& map) { return map ? Json(map->dump()) : Json(nullptr); }

template <class T>
T columnValueOf(const Json& v) {
  if constexpr (std::is_same_v<T, std::string>) return v.is_string() ? v.get<std::string>() : std::string();
  else if constexpr (std::is_same_v<T, std::int64_t>) return v.is_number() ? v.get<std::int64_t>() : 0;
  else if constexpr (std::is_same_v<T, double>) return v.is_number() ? v.get<double>() : 0.0;
  else if constexpr (std::is_same_v<T, bool>) return v.is_boolean() && v.get<bool>();
  else if constexpr (std::is_same_v<T, DateTime>) return DateTime::now();
  else static_assert(sizeof(T) == 0, "no column reader");
}

template <class T>
struct IsOptionalColumn : std::false_type {};
template <class T>
struct IsOptionalColumn<std::optional<T>> : std::true_type {};

// The keys of toMap that the plant's own key/value form writes and the backend map leaves out.
bool isUnsentPlantKey(std::string_view key) {
  static constexpr std::string_view kUnsent[] = {
      "image_card", "image_bark", "image_habitat", "image_leaf", "image_blossom_feminine",
      "image_blossom_masculine", "image_fruit", "image_fruit_tree", "image_card_url", "image_bark_url",
      "image_habitat_url", "image_leaf_url", "image_blossom_feminine_url", "image_blossom_masculine_url",
      "image_fruit_url", "image_fruit_tree_url", "wild_bee_species", "butterfly_species", "beetle_species",
      "caterpillar_host", "bird_value", "wildlife_value", "native_regions", "introduced_regions",
      "invasive_regions", "native_dach", "eu_invasive_listed", "wildlife_meta", "usage", "edible_text_long",
      "medicine_text_long", "blossom_span", "harvest_fruit_span", "mycorrhiza"};
  for (auto k : kUnsent)
    if (k == key) return true;
  return false;
}

}  // namespace

PlantModel PlantModel::fromDomain(const Plant& plant) {
  PlantModel m;
  m.plant = plant;
  m.image_card_url = joinedUrls(plant.image_card_url);
  m.image_bark_url = joinedUrls(plant.image_bark_url);
  m.image_habitat_url = joinedUrls(plant.image_habitat_url);
  m.image_leaf_url = joinedUrls(plant.image_leaf_url);
  m.image_blossom_feminine_url = joinedUrls(plant.image_blossom_feminine_url);
  m.image_blossom_masculine_url = joinedUrls(plant.image_blossom_masculine_url);
  m.image_fruit_url = joinedUrls(plant.image_fruit_url);
  m.image_fruit_tree_url = joinedUrls(plant.image_fruit_tree_url);
  for (auto* list : {&m.plant.image_card_url, &m.plant.image_bark_url, &m.plant.image_habitat_url,
                     &m.plant.image_leaf_url, &m.plant.image_blossom_feminine_url,
                     &m.plant.image_blossom_masculine_url, &m.plant.image_fruit_url, &m.plant.image_fruit_tree_url})
    list->clear();
  m.kwh_per_rm = plant.kwh_per_rm;
  m.date = DateTime::now();
  return m;
}

db::PlantsCompanion PlantModel::toCompanion() const {
  // The plant's key/value form is keyed by attribute name, which is the column name; the columns
  // it leaves out or writes in another form are set apart. Looked up by hash: the form has 166
  // keys and an ordered JSON object searches linearly.
  const Json form = plant.toMap();
  std::unordered_map<std::string_view, const Json*> cols;
  cols.reserve(200);
  for (const auto& [key, value] : form.items()) cols.emplace(key, &value);
  Json own = Json::object();
  auto& ownEntries = own.get_ref<Json::object_t&>();
  auto set = [&](const char* key, Json value) { ownEntries.Container::emplace_back(key, std::move(value)); };
  set("id", plant.id);
  set("image_card_url", image_card_url ? Json(*image_card_url) : Json(nullptr));
  set("image_bark_url", image_bark_url ? Json(*image_bark_url) : Json(nullptr));
  set("image_habitat_url", image_habitat_url ? Json(*image_habitat_url) : Json(nullptr));
  set("image_leaf_url", image_leaf_url ? Json(*image_leaf_url) : Json(nullptr));
  set("image_blossom_feminine_url", image_blossom_feminine_url ? Json(*image_blossom_feminine_url) : Json(nullptr));
  set("image_blossom_masculine_url", image_blossom_masculine_url ? Json(*image_blossom_masculine_url) : Json(nullptr));
  set("image_fruit_url", image_fruit_url ? Json(*image_fruit_url) : Json(nullptr));
  set("image_fruit_tree_url", image_fruit_tree_url ? Json(*image_fruit_tree_url) : Json(nullptr));
  set("kwh_per_rm", kwh_per_rm.value_or(0));
  set("has_photo", plant.has_photo);
  set("planning_images", mapColumn(plant.planning_images));
  set("vitamins", mapColumn(plant.vitamins));
  set("wildlife_meta", mapColumn(plant.wildlife_meta));
  set("native_regions", listColumn(plant.native_regions));
  set("introduced_regions", listColumn(plant.introduced_regions));
  set("invasive_regions", listColumn(plant.invasive_regions));
  set("usage", listColumn(plant.usage));
  for (const auto& [key, value] : own.items()) cols[key] = &value;
  static const Json null;
  db::PlantsCompanion c;
  const auto& specs = db::PlantsCompanion::tableSpec().columns;
  c.visitFields([&](std::size_t i, auto& slot) {
    using Slot = std::remove_cvref_t<decltype(slot)>;
    using T = std::remove_cvref_t<decltype(std::declval<Slot>().value())>;
    auto it = cols.find(specs[i].sqlName);
    const Json& v = it == cols.end() ? null : *it->second;
    if constexpr (IsOptionalColumn<T>::value) {
      slot = Slot(v.is_null() ? T() : T(columnValueOf<typename T::value_type>(v)));
    } else {
      slot = Slot(columnValueOf<T>(v));
    }
  });
  return c;
}

Json PlantModel::toMap() const {
  Json full = plant.toMap();
  Json out = Json::object();
  auto& entries = out.get_ref<Json::object_t&>();
  entries.reserve(133);
  Json urban;
  bool holdsUrban = false;
  for (auto& [key, value] : full.items()) {
    if (isUnsentPlantKey(key)) continue;
    if (key == "urban") {  // the backend's order has edge before urban
      urban = value;
      holdsUrban = true;
      continue;
    }
    if (key == "edibility_rating_user" || key == "medicine_rating_user" || key == "otheruse_rating_user") {
      const auto rounded = value.is_number() ? roundedToInt(value.get<double>()) : std::nullopt;
      entries.Container::emplace_back(key, rounded ? Json(*rounded) : Json(nullptr));
      continue;
    }
    if (key == "kwh_per_rm") {
      entries.Container::emplace_back(key, kwh_per_rm ? Json(*kwh_per_rm) : Json(nullptr));
      continue;
    }
    entries.Container::emplace_back(key, value);
    if (key == "edge" && holdsUrban) entries.Container::emplace_back("urban", urban);
    if (key == "author") entries.Container::emplace_back("date", date ? Json(date->toIso8601String()) : Json(nullptr));
  }
  return out;
}

std::string PlantModel::toJson() const { return toMap().dump(); }

bool PlantModel::operator==(const PlantModel& other) const {
  return plant == other.plant;
}

}  // namespace grv
