#pragma once
// Plant: one species of the shared plant catalogue, with its 168 attributes.
//
// Attribute names are the keys of the plant's key/value form (the one exception, cardCredit,
// has no key). A plant is an immutable value: every attribute is set once, at construction or
// by the reader that builds it; copyWith gives a changed copy. Besides the attributes, a plant
// keeps the last pH colour band it was asked for; that cache takes no part in equality and is
// never copied.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/3_domain/core/parse_failure.h"
#include "platform/json/json.h"

namespace grv {

struct PlantPhotoCredit;

// A colour as 0xAARRGGBB.
using ArgbColor = std::uint32_t;

// The last pH colour band a plant was asked for. Copies start empty: every new plant value
// begins without a cached band.
class PhColorCache {
 public:
  PhColorCache() = default;
  PhColorCache(const PhColorCache&) {}
  PhColorCache& operator=(const PhColorCache&) { return *this; }
  PhColorCache(PhColorCache&&) noexcept {}
  PhColorCache& operator=(PhColorCache&&) noexcept { return *this; }

  mutable std::vector<ArgbColor> colors;
  mutable double min = 0.0;
  mutable double max = 0.0;
};

// The replaceable attributes of Plant::copyWith. A value that is not given keeps the old one;
// none of these attributes can be reset to none by a copy.
struct PlantPatch {
  std::optional<std::int64_t> age_max;
  std::optional<std::string> alternation_from;
  std::optional<std::string> author;
  std::optional<std::string> blossom_color;
  std::optional<std::string> blossom_months;
  std::optional<std::string> cal_per_g;
  std::optional<std::string> carbohydrates;
  std::optional<std::shared_ptr<const PlantPhotoCredit>> cardCredit;
  std::optional<std::string> category;
  std::optional<std::string> climatezone;
  std::optional<bool> coast;
  std::optional<std::string> cultivation_text;
  std::optional<bool> culture;
  std::optional<std::string> cuttings_month;
  std::optional<std::string> distribution;
  std::optional<bool> edge;
  std::optional<double> edibility_rating_user;
  std::optional<double> edibility_rating_zd;
  std::optional<std::string> edible_parts;
  std::optional<std::string> edible_raw;
  std::optional<std::string> edible_text;
  std::optional<std::string> edible_use;
  std::optional<std::string> family;
  std::optional<std::string> fat;
  std::optional<bool> forest;
  std::optional<std::int64_t> frostresistance_max;
  std::optional<std::int64_t> frostresistance_min;
  std::optional<std::int64_t> fruits_after_years;
  std::optional<std::int64_t> growrate;
  std::optional<std::string> growtype;
  std::optional<std::string> habitat;
  std::optional<double> harvest_level1;
  std::optional<double> harvest_level2;
  std::optional<double> harvest_level3;
  std::optional<double> harvest_level4;
  std::optional<double> harvest_level5;
  std::optional<std::string> harvest_max_kg;
  std::optional<std::string> harvest_ton_per_ha;
  std::optional<std::string> harvestmonth_fruit;
  std::optional<std::string> harvestmonth_leafs;
  std::optional<std::string> harvestmonth_other;
  std::optional<std::string> hazards;
  std::optional<double> height;
  std::optional<std::vector<std::string>> image_card_url;
  std::optional<std::vector<std::string>> image_fruit_tree_url;
  std::optional<std::string> kcal_per_m2;
  std::optional<std::string> language;
  std::optional<std::string> lime_stone_tolerant;
  std::optional<bool> lopping;
  std::optional<double> medicine_rating_user;
  std::optional<double> medicine_rating_zd;
  std::optional<std::string> medicine_text;
  std::optional<std::string> medicine_use;
  std::optional<std::int64_t> moisttolerance_max;
  std::optional<std::int64_t> moisttolerance_min;
  std::optional<bool> montan;
  std::optional<std::string> name_common;
  std::optional<std::string> name_latin;
  std::optional<std::int64_t> nectar;
  std::optional<std::string> nitrogenbinder;
  std::optional<std::string> nut_fruit;
  std::optional<bool> openland;
  std::optional<std::string> other_text;
  std::optional<double> otheruse_rating_user;
  std::optional<double> otheruse_rating_zd;
  std::optional<double> overall_rating_zd;
  std::optional<double> phvalue_max;
  std::optional<double> phvalue_min;
  std::optional<std::string> poison_parts;
  std::optional<std::int64_t> pollen;
  std::optional<std::string> pollination;
  std::optional<std::string> productive_period_years;
  std::optional<std::string> propagation_text;
  std::optional<std::string> protein;
  std::optional<std::string> read_permission;
  std::optional<std::string> region;
  std::optional<std::string> roottype;
  std::optional<std::string> seeds_month;
  std::optional<std::string> selffertilization;
  std::optional<std::int64_t> shadowtolerance;
  std::optional<std::int64_t> soilfertility;
  std::optional<std::string> soiltype;
  std::optional<std::string> specialty_text;
  std::optional<std::string> specificuse;
  std::optional<std::string> sprig_month;
  std::optional<bool> steppe;
  std::optional<std::string> storable;
  std::optional<std::string> stratification;
  std::optional<std::string> subtitle_common;
  std::optional<std::int64_t> sunlover;
  std::optional<std::string> synonyme;
  std::optional<bool> urban;
  std::optional<bool> wetland;
  std::optional<double> width;
  std::optional<std::string> wildlife_text;
};

// One layer of the blossom-with-pollination picture: an asset drawn on a common centre,
// shifted offsetX logical pixels to the right.
struct PictureLayer {
  std::string assetPath;
  double offsetX = 0.0;
  bool operator==(const PictureLayer&) const = default;
};

struct Plant {
  Plant() = default;
  Plant(std::int64_t id, std::string name_common, std::string name_latin);

  std::int64_t id = 0;
  std::string category = "U";
  std::string language = "D";
  std::string read_permission = "P";
  std::string climatezone = "M";
  std::string growtype = "B";
  std::int64_t growsize = 3;
  std::string name_latin;
  std::string name_common;
  std::optional<std::string> subtitle_common;
  std::string family = "Unknown";
  bool evergreen = false;
  bool leafs = true;
  bool hedge = false;
  bool spikes = false;
  bool frostrisk = false;
  std::int64_t frostresistance_min = 1;
  std::int64_t frostresistance_max = 12;
  double height = 11.0;
  std::optional<double> height_extreme;
  double width = 11.0;
  std::optional<std::int64_t> sunlover;
  std::int64_t shadowtolerance = 1;
  std::optional<std::string> droughttolerance;
  std::optional<std::string> moisttolerability;
  std::int64_t moisttolerance_max = 1;
  std::int64_t moisttolerance_min = 9;
  std::string nut_fruit = "";
  std::string region = "";
  std::optional<std::string> distribution;
  std::optional<std::string> habitat;
  std::optional<std::string> habitat_category;
  std::string soiltype = "";
  std::int64_t soilfertility = 1;
  double phvalue_min = 7.0;
  double phvalue_max = 7.0;
  std::optional<std::string> lime_stone_tolerant;
  std::optional<std::string> salt_pollution_tolerant;
  std::string roottype = "";
  std::int64_t growrate = 7;
  std::string nitrogenbinder = "";
  std::optional<std::string> dynacc;
  std::optional<std::string> groundcoverer_type;
  bool groundcoverer = false;
  std::string selffertilization = "";
  std::string pollination = "";
  std::optional<std::int64_t> nectar;
  std::optional<std::int64_t> pollen;
  std::optional<std::string> blossom_color;
  std::optional<std::string> blossom_months;
  std::optional<std::string> storable;
  std::optional<std::string> harvestmonth_fruit;
  std::optional<std::string> harvestmonth_leafs;
  std::optional<std::string> harvestmonth_plantjuice;
  std::optional<std::string> harvestmonth_other;
  std::optional<double> overall_rating_zd;
  std::optional<double> edibility_rating_zd;
  std::optional<double> edibility_rating_user;
  std::optional<std::string> edible_parts;
  std::optional<std::string> edible_raw;
  std::optional<std::string> edible_use;
  std::optional<std::string> edible_text;
  std::optional<double> medicine_rating_zd;
  std::optional<double> medicine_rating_user;
  std::optional<std::string> medicine_use;
  std::optional<std::string> poison_parts;
  std::optional<std::string> medicine_text;
  std::optional<double> otheruse_rating_zd;
  std::optional<double> otheruse_rating_user;
  std::optional<std::string> otheruse;
  std::optional<std::string> specificuse;
  std::optional<std::string> other_text;
  std::optional<std::string> specialty_text;
  std::optional<std::string> management_from;
  std::optional<std::string> staple_crop;
  std::optional<std::string> industrial_crop;
  std::optional<std::string> agroforestry_services;
  std::optional<std::string> fodder;
  std::optional<std::string> loppingperiod;
  bool lopping = false;
  std::int64_t age_max = 111;
  std::optional<std::int64_t> maturity_years;
  std::int64_t fruits_after_years = 11;
  std::optional<double> harvest_level1;
  std::optional<double> harvest_level2;
  std::optional<double> harvest_level3;
  std::optional<double> harvest_level4;
  std::optional<double> harvest_level5;
  std::optional<std::string> harvestmaximum_after_years;
  std::optional<std::string> productive_period_years;
  std::optional<std::string> alternation_from;
  std::optional<std::string> harvest_max_kg;
  std::optional<std::string> cal_per_g;
  std::optional<std::string> carbohydrates;
  std::optional<std::string> fat;
  std::optional<std::string> protein;
  std::optional<std::string> harvest_ton_per_ha;
  std::optional<std::string> kcal_per_m2;
  std::optional<std::string> kcal_per_m2_max;
  std::optional<std::string> propagation_type;
  std::optional<std::string> propagation_text;
  std::optional<std::string> cuttings_month;
  std::optional<std::string> sprig_month;
  std::optional<std::string> seeds_month;
  std::optional<std::string> stratification;
  std::optional<std::string> cultivation_text;
  std::optional<std::string> garden_type;
  std::optional<std::string> marinewind;
  std::optional<std::string> slope;
  std::optional<std::string> pioneer;
  std::optional<std::string> wildlife;
  std::optional<std::string> wildlife_text;
  std::optional<std::string> invert_shelter;
  std::optional<std::string> hazards;
  bool scented = false;
  std::optional<std::string> synonyme;
  std::optional<std::string> author;
  bool forest = false;
  bool steppe = false;
  bool montan = false;
  bool openland = false;
  bool wetland = false;
  bool urban = false;
  bool edge = false;
  bool culture = false;
  bool coast = false;
  std::optional<std::string> image_card;
  std::optional<std::string> image_bark;
  std::optional<std::string> image_habitat;
  std::optional<std::string> image_leaf;
  std::optional<std::string> image_blossom_feminine;
  std::optional<std::string> image_blossom_masculine;
  std::optional<std::string> image_fruit;
  std::optional<std::string> image_fruit_tree;
  std::vector<std::string> image_card_url;
  std::vector<std::string> image_bark_url;
  std::vector<std::string> image_habitat_url;
  std::vector<std::string> image_leaf_url;
  std::vector<std::string> image_blossom_feminine_url;
  std::vector<std::string> image_blossom_masculine_url;
  std::vector<std::string> image_fruit_url;
  std::vector<std::string> image_fruit_tree_url;
  std::optional<Json> planning_images;
  bool has_photo = true;
  std::optional<double> price_per_kg = 11.0;
  std::int64_t kwh_per_rm = 1111;
  std::optional<std::int64_t> care_level;
  std::optional<double> fruit_weight;
  std::optional<Json> vitamins;
  std::optional<std::int64_t> wild_bee_species;
  std::optional<std::int64_t> butterfly_species;
  std::optional<std::int64_t> beetle_species;
  std::optional<bool> caterpillar_host;
  std::optional<std::int64_t> bird_value;
  std::optional<std::int64_t> wildlife_value;
  std::vector<std::string> native_regions;
  std::vector<std::string> introduced_regions;
  std::vector<std::string> invasive_regions;
  std::optional<bool> native_dach;
  bool eu_invasive_listed = false;
  std::optional<Json> wildlife_meta;
  std::vector<std::string> usage;
  std::optional<std::string> edible_text_long;
  std::optional<std::string> medicine_text_long;
  std::optional<std::string> blossom_span;
  std::optional<std::string> harvest_fruit_span;
  std::optional<std::string> mycorrhiza;
  std::shared_ptr<const PlantPhotoCredit> cardCredit;

  // ---- cache of getPhColorRange ----
  PhColorCache phColorCache;

  // ---- key/value form ----
  // Reads the form that toMap writes. A value of the wrong kind fails the whole read.
  static ParseResult<Plant> fromMap(const Json& map);
  // The key/value form: every attribute but planning_images, has_photo and cardCredit; "id" only
  // for a positive id; the agroforestry value under both of its spellings.
  Json toMap() const;
  std::string toJson() const;
  // A row of the local plants table, given as its column values keyed by SQL column name
  // ("name_latin", "image_card_url", ...). Never fails.
  static Plant fromDAO(const Json& row);

  Plant copyWith(const PlantPatch& patch) const;

  // Equal over every attribute except the eight picture file names.
  bool operator==(const Plant& other) const;
  std::size_t hash() const;

  // ---- derived values ----
  std::string getRootDeepImg() const;
  bool fixesNitrogen() const;
  static bool codeFixesNitrogen(std::string_view code);
  std::string getPriorityImageUrl() const;
  static bool isValidHttpImageUrl(std::string_view text);

  // ---- display values ----
  std::string getOverallRating() const;
  std::string getEdibleRating() const;
  std::string getMedicinalRating() const;
  std::string getOtheruseRating() const;

  std::string getGrowRateImg() const;
  std::string getShadowToleranceImg() const;
  std::string getSunImg() const;
  std::string getMoisttoleranceMinImg() const;
  std::string getMoisttoleranceMaxImg() const;
  std::string getSoilfertilityImg() const;

  std::string getRootHeartImg() const;
  std::string getRootFlatImg() const;
  std::string getWindImg() const;
  std::string getPollinatorAnimalImg() const;
  std::string getPollinationImg() const;
  std::string getGrowTypeImg() const;
  std::string getMandalaBgImg() const;
  std::string getLeaveImg() const;
  std::string getWaterloggImg() const;
  std::string getSoilstoneImg() const;
  std::string getSoilchalkImg() const;
  std::string getSoiltypeImg(std::string_view code) const;
  std::string getSoiltypeMediumImg() const;
  std::string getSoiltypeLightImg() const;
  std::string getSoiltypeHeavyImg() const;
  std::string getHarvestFruitTimeImg(int month) const;
  std::string getBlossomTimeImg(int month) const;

  std::string getpHImg3() const;
  std::string getpHImg4() const;
  std::string getpHImg5() const;
  std::string getpHImg6() const;
  std::string getpHImg7() const;
  std::string getpHImg8() const;
  std::string getpHImg9() const;

  std::string getCategoryTxt() const;
  std::string getWidthTxt() const;
  std::string getHeightTxt() const;
  std::string getAgeTxt() const;
  std::string getFrostrangeTxt() const;
  std::string getPollenTxt() const;
  std::string getNectarTxt() const;
  std::string getKwhPerRmText() const;
  std::string getFruitCycleTxt() const;
  std::string getLoppingperiodTxt() const;
  std::string getHarvestlvl1Txt() const;
  std::string getHarvestlvl2Txt() const;
  std::string getHarvestlvl3Txt() const;
  std::string getHarvestlvl4Txt() const;
  std::string getHarvestlvl5Txt() const;
  std::string getcaloriesTxt() const;

  bool sublayerPossible() const;
  bool hasImages() const;
  std::vector<PictureLayer> blossomWithPollinationLayers() const;
  ArgbColor getTransparentBlossomColor() const;

  std::vector<ArgbColor> getClimatezoneColorRange() const;
  std::vector<ArgbColor> getMoistColorRange() const;
  // Cached: the same range asked for again gives the very same list.
  const std::vector<ArgbColor>& getPhColorRange(double min, double max) const;
  static std::vector<ArgbColor> generatePhColorRange(double min, double max);
};

// A list of texts from a value that may be missing, a list or the JSON text of a list. Never fails.
std::vector<std::string> decodePlantStringList(const Json* value);
// A JSON object from a value that may be missing, an object or the JSON text of an object.
std::optional<Json> decodePlantJsonMap(const Json* value);

// The placeholder plant of a garden plant whose catalogue entry is missing (id 0, "Unknown").
const Plant& unknownPlant();

// The pollination picture of a self-fertility code and a blossom colour is chosen by the plant
// catalogue; it installs its chooser here at start-up. Without one, getPollinationImg is empty.
using PollinationAssetPathFn = std::string (*)(std::string_view selffertilization,
                                              const std::optional<std::string>& blossomColor);
void setPollinationAssetPathFn(PollinationAssetPathFn fn);

}  // namespace grv

template <>
struct std::hash<grv::Plant> {
  std::size_t operator()(const grv::Plant& p) const { return p.hash(); }
};
