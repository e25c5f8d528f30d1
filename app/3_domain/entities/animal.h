#pragma once
// Animal: one species (or breed group) of the shared animal catalogue, with husbandry figures,
// products, use ratings, texts, images and the range of hardiness zones it can be kept in.
// AnimalProduct: one product of a catalogue animal per animal and year.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/3_domain/core/parse_failure.h"
#include "app/3_domain/core/translation_lookup.h"
#include "app/3_domain/services/temperature_display.h"
#include "platform/json/json.h"

namespace grv {

struct AnimalProduct {
  std::string type;                    // "type"; translation key "tPRODUCT_" + upper-case type
  std::optional<double> amountPerYear;  // "amount_per_year"
  std::optional<std::string> unit;     // "unit": "kg", "liter", "pieces", ...
  std::optional<double> gramPerUnit;   // "gram_per_unit"
  std::optional<double> calPerG;       // "cal_per_g"
  std::optional<double> protein;       // "protein", grams per 100 g
  std::optional<double> fat;           // "fat", grams per 100 g
  std::optional<double> carbs;         // "carbs", grams per 100 g
  std::optional<double> valuePerUnit;  // "value_per_unit", money per unit
  std::optional<double> nitrogenPct;   // "nitrogen_pct"
  bool edible = true;                  // "edible"; true when the row has no value

  // Reads one entry of an animal's "products" list; a value of the wrong kind fails the read.
  static ParseResult<AnimalProduct> fromMap(const Json& map);

  // Grams per unit: the product's own figure, else 1000 for "kg" and 1030 for "liter".
  std::optional<double> effectiveGramPerUnit() const;
  // amount per year × value per unit; 0 when either is absent.
  double valuePerYear() const;
  // amount × grams per unit × calories per gram for an edible product; 0 when a figure is missing.
  double kcalPerYear() const;

  bool operator==(const AnimalProduct&) const = default;
};

struct Animal {
  Animal(std::int64_t id, std::string name_common, std::string name_latin)
      : id(id), name_latin(std::move(name_latin)), name_common(std::move(name_common)) {}

  std::int64_t id;
  std::string animal_type = "U";
  std::string name_latin;
  std::string name_common;
  std::optional<std::string> subtitle_common;
  std::string family = "Unknown";
  std::optional<std::string> region;
  std::optional<std::string> distribution;
  std::string language = "D";
  std::optional<std::string> author;
  std::optional<std::string> slug;
  std::string read_permission = "ALL";
  std::string climatezone = "M";
  std::int64_t frostresistance_min = 0;
  std::int64_t frostresistance_max = 0;
  std::int64_t age_max = 0;  // 0: no figure
  std::optional<std::int64_t> productive_from_months;
  std::optional<double> productive_years;
  std::optional<std::int64_t> slaughter_age_months;
  std::optional<double> weight_kg;
  std::optional<double> dressing_pct;
  std::optional<double> offspring_per_year;
  std::optional<std::string> sex_ratio;
  std::optional<double> feed_kg_per_year;
  std::optional<double> water_l_per_day;
  std::optional<double> feed_cost_per_year;
  std::vector<std::string> feed_plants;
  std::optional<std::int64_t> labor_minutes_per_year;       // per animal, base share included
  std::optional<std::int64_t> labor_base_minutes_per_year;  // spent once per group
  std::optional<double> stable_size_m2;
  std::optional<double> range_size_m2;
  std::optional<std::int64_t> min_group_size;
  std::optional<std::string> housing_text;
  std::vector<AnimalProduct> products;
  std::optional<double> overall_rating_zd;
  std::optional<double> edibility_rating_zd;
  std::optional<double> edibility_rating_user;
  std::optional<std::string> edible_use;
  std::optional<std::string> edible_text;
  std::optional<std::string> edible_text_long;
  std::optional<double> medicine_rating_zd;
  std::optional<double> medicine_rating_user;
  std::optional<std::string> medicine_use;
  std::optional<std::string> medicine_text;
  std::optional<std::string> medicine_text_long;
  std::optional<double> otheruse_rating_zd;
  std::optional<double> otheruse_rating_user;
  std::optional<std::string> otheruse;
  std::optional<std::string> other_text;
  std::optional<std::string> specificuse;
  std::optional<std::string> specialty_text;
  std::optional<double> harvest_ton_per_ha;
  std::optional<double> kcal_per_m2;
  std::optional<double> kcal_per_m2_max;
  std::optional<std::string> image_card;
  std::optional<std::string> image_habitat;
  std::optional<std::string> image_user;
  std::optional<Json> metadata;  // "image_license", "image_credit", "image_source", ...

  // All 58 fields, maps and lists by content.
  bool operator==(const Animal& other) const;
  std::size_t hash() const;

  // Catalogue ratings truncated to an integer, as text; empty when absent.
  std::string getOverallRating() const;
  std::string getEdibleRating() const;
  std::string getMedicinalRating() const;
  std::string getOtheruseRating() const;

  // Per animal and year.
  double totalValuePerYear() const;
  double totalEdibleKcalPerYear() const;

  std::optional<std::string> imageCreditLine() const;
  std::string primaryImageUrl() const;
  bool hasImage() const { return !primaryImageUrl().empty(); }

  std::string getWeightTxt() const;     // "12 kg", "2.5 kg"; empty without a weight
  std::string getAgeTxt() const;        // "*8†"; empty for 0
  std::string getFrostrangeTxt() const;  // "5-9"
  // "tUSDAFROSTRANGE" with zoneMin, zoneMax, celsiusMin, celsiusMax and unit; the frost range
  // text when there is no translation. zoneDisplayRange gives the temperature range of a zone
  // in the chosen unit.
  std::string getFrostRangeLocalized(const TranslationLookup& lookup, TemperatureUnit unit,
                                     const std::function<std::string(std::int64_t zone)>& zoneDisplayRange) const;
  // One colour (0xAARRGGBB) per hardiness zone of the range, highest zone first.
  std::vector<std::uint32_t> getClimatezoneColorRange() const;
};

}  // namespace grv

template <>
struct std::hash<grv::Animal> {
  std::size_t operator()(const grv::Animal& a) const { return a.hash(); }
};
