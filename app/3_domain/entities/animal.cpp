#include "app/3_domain/entities/animal.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>

#include "app/3_domain/entities/json_content.h"
#include "app/3_domain/entities/value_hash.h"

namespace grv {

namespace {

std::optional<double> number(const Strict<double>& r) { return r ? *r : std::nullopt; }

std::string truncatedText(const std::optional<double>& rating) {
  if (!rating || !std::isfinite(*rating)) return {};
  return std::to_string(static_cast<long long>(std::trunc(*rating)));
}

// Shortest text that reads back as the same number.
std::string shortestText(double v) {
  std::array<char, 64> buf{};
  auto res = std::to_chars(buf.data(), buf.data() + buf.size(), v);
  return std::string(buf.data(), res.ptr);
}

std::string textEntry(const Json& map, const char* key) {
  const Json* v = field(map, key);
  if (!v) return {};
  return readString(*v).value_or("");
}

auto fieldsOf(const Animal& a) {
  return std::tie(a.id, a.animal_type, a.name_latin, a.name_common, a.subtitle_common, a.family, a.region,
                  a.distribution, a.language, a.author, a.slug, a.read_permission, a.climatezone,
                  a.frostresistance_min, a.frostresistance_max, a.age_max, a.productive_from_months,
                  a.productive_years, a.slaughter_age_months, a.weight_kg, a.dressing_pct, a.offspring_per_year,
                  a.sex_ratio, a.feed_kg_per_year, a.water_l_per_day, a.feed_cost_per_year, a.feed_plants,
                  a.labor_minutes_per_year, a.labor_base_minutes_per_year, a.stable_size_m2, a.range_size_m2,
                  a.min_group_size, a.housing_text);
}

auto laterFieldsOf(const Animal& a) {
  return std::tie(a.overall_rating_zd, a.edibility_rating_zd, a.edibility_rating_user, a.edible_use, a.edible_text,
                  a.edible_text_long, a.medicine_rating_zd, a.medicine_rating_user, a.medicine_use,
                  a.medicine_text, a.medicine_text_long, a.otheruse_rating_zd, a.otheruse_rating_user, a.otheruse,
                  a.other_text, a.specificuse, a.specialty_text, a.harvest_ton_per_ha, a.kcal_per_m2,
                  a.kcal_per_m2_max, a.image_card, a.image_habitat, a.image_user);
}

constexpr std::array<std::uint32_t, 13> kZoneColors{0xFFECEAFF, 0xFF9DA8FF, 0xFF00585B, 0xFF008C91, 0xFF2DAAC6,
                                                    0xFF95E9F4, 0xFFFCFF7C, 0xFFFFCA00, 0xFFFF8B1E, 0xFFFE531B,
                                                    0xFFFF2C21, 0xFFBEDC00, 0xFF009E23};

}  // namespace

// ---- AnimalProduct ----

ParseResult<AnimalProduct> AnimalProduct::fromMap(const Json& map) {
  if (!map.is_object()) return fail(ParseFailure::notAMap(map));
  AnimalProduct p;
  auto type = strictString(map, "type");
  if (!type) return fail(ParseFailure::fromKindError(type.error()));
  p.type = type->value_or("");
  auto unit = strictString(map, "unit");
  if (!unit) return fail(ParseFailure::fromKindError(unit.error()));
  p.unit = *unit;
  struct NumberKey {
    const char* key;
    std::optional<double> AnimalProduct::*field;
  };
  for (auto [key, member] : {NumberKey{"amount_per_year", &AnimalProduct::amountPerYear},
                             NumberKey{"gram_per_unit", &AnimalProduct::gramPerUnit},
                             NumberKey{"cal_per_g", &AnimalProduct::calPerG}, NumberKey{"protein", &AnimalProduct::protein},
                             NumberKey{"fat", &AnimalProduct::fat}, NumberKey{"carbs", &AnimalProduct::carbs},
                             NumberKey{"value_per_unit", &AnimalProduct::valuePerUnit},
                             NumberKey{"nitrogen_pct", &AnimalProduct::nitrogenPct}}) {
    auto v = strictDouble(map, key);
    if (!v) return fail(ParseFailure::fromKindError(v.error()));
    p.*member = number(v);
  }
  auto edible = strictBool(map, "edible");
  if (!edible) return fail(ParseFailure::fromKindError(edible.error()));
  p.edible = edible->value_or(true);
  return p;
}

std::optional<double> AnimalProduct::effectiveGramPerUnit() const {
  if (gramPerUnit) return gramPerUnit;
  if (unit == "kg") return 1000.0;
  if (unit == "liter") return 1030.0;
  return std::nullopt;
}

double AnimalProduct::valuePerYear() const {
  if (!amountPerYear || !valuePerUnit) return 0.0;
  return *amountPerYear * *valuePerUnit;
}

double AnimalProduct::kcalPerYear() const {
  if (!edible || !amountPerYear || !calPerG) return 0.0;
  auto grams = effectiveGramPerUnit();
  if (!grams) return 0.0;
  return *amountPerYear * *grams * *calPerG;
}

// ---- Animal ----

bool Animal::operator==(const Animal& o) const {
  return fieldsOf(*this) == fieldsOf(o) && products == o.products && laterFieldsOf(*this) == laterFieldsOf(o) &&
         jsonContentEqual(metadata, o.metadata);
}

std::size_t Animal::hash() const {
  std::size_t productsHash = products.size();
  for (const auto& p : products)
    productsHash = productsHash * 31 +
                   hashValues(p.type, p.amountPerYear, p.unit, p.gramPerUnit, p.calPerG, p.protein, p.fat, p.carbs,
                              p.valuePerUnit, p.nitrogenPct, p.edible);
  return hashValues(hashTuple(fieldsOf(*this)), productsHash, hashTuple(laterFieldsOf(*this)), metadata);
}

std::string Animal::getOverallRating() const { return truncatedText(overall_rating_zd); }
std::string Animal::getEdibleRating() const { return truncatedText(edibility_rating_zd); }
std::string Animal::getMedicinalRating() const { return truncatedText(medicine_rating_zd); }
std::string Animal::getOtheruseRating() const { return truncatedText(otheruse_rating_zd); }

double Animal::totalValuePerYear() const {
  double sum = 0.0;
  for (const auto& p : products) sum += p.valuePerYear();
  return sum;
}

double Animal::totalEdibleKcalPerYear() const {
  double sum = 0.0;
  for (const auto& p : products) sum += p.kcalPerYear();
  return sum;
}

std::optional<std::string> Animal::imageCreditLine() const {
  if (!metadata || !metadata->is_object()) return std::nullopt;
  std::string license = textEntry(*metadata, "image_license");
  std::string upper = license;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (license.empty() || upper.find("BY") == std::string::npos) return std::nullopt;
  std::vector<std::string> parts;
  if (auto credit = textEntry(*metadata, "image_credit"); !credit.empty()) parts.push_back(credit);
  parts.push_back(license);
  if (textEntry(*metadata, "image_source") == "wikimedia") parts.emplace_back("Wikimedia Commons");
  std::string line = "📷 ";
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) line += " · ";
    line += parts[i];
  }
  return line;
}

std::string Animal::primaryImageUrl() const {
  for (const auto* candidate : {&image_user, &image_card, &image_habitat})
    if (*candidate && !(*candidate)->empty()) return **candidate;
  return {};
}

std::string Animal::getWeightTxt() const {
  if (!weight_kg) return {};
  double w = *weight_kg;
  std::string number = (std::isfinite(w) && std::fmod(w, 1.0) == 0.0 && std::fabs(w) < 9e18)
                           ? std::to_string(static_cast<long long>(w))
                           : shortestText(w);
  return number + " kg";
}

std::string Animal::getAgeTxt() const {
  if (age_max == 0) return {};
  // g++ 12 reports an impossible memcpy size and overlap inside the inlined string concatenation here
  // (false positives of its string inlining).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wstringop-overflow"
#pragma GCC diagnostic ignored "-Wrestrict"
  return "*" + std::to_string(age_max) + "†";
#pragma GCC diagnostic pop
}

std::string Animal::getFrostrangeTxt() const {
  return std::to_string(frostresistance_min) + "-" + std::to_string(frostresistance_max);
}

std::string Animal::getFrostRangeLocalized(const TranslationLookup& lookup, TemperatureUnit unit,
                                           const std::function<std::string(std::int64_t)>& zoneDisplayRange) const {
  static constexpr std::string_view kKey = "tUSDAFROSTRANGE";
  TranslationArgs args{
      {"zoneMin", std::to_string(frostresistance_min)},
      {"zoneMax", std::to_string(frostresistance_max)},
      {"celsiusMin", zoneDisplayRange ? zoneDisplayRange(frostresistance_min) : std::string()},
      {"celsiusMax", zoneDisplayRange ? zoneDisplayRange(frostresistance_max) : std::string()},
      {"unit", TemperatureDisplay::symbol(unit)},
  };
  std::string text = translate(lookup, kKey, args);
  if (text == kKey) return getFrostrangeTxt();
  return text;
}

std::vector<std::uint32_t> Animal::getClimatezoneColorRange() const {
  std::vector<std::uint32_t> colors;
  // Only zones the table holds can add a colour, so the walk is bounded to 1..13.
  for (std::int64_t zone = std::max<std::int64_t>(frostresistance_min, 1);
       zone <= std::min<std::int64_t>(frostresistance_max, 13); ++zone)
    colors.push_back(kZoneColors[static_cast<std::size_t>(zone - 1)]);
  if (colors.empty()) {
    colors = {0xFF80CBC4, 0xFF26A69A};
  } else if (colors.size() == 1) {
    colors.push_back(colors.front());
  }
  std::reverse(colors.begin(), colors.end());
  return colors;
}

}  // namespace grv
