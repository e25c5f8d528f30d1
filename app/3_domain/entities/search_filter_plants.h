#pragma once
// SearchFilterPlants: every criterion of a plant search, as one immutable value, and its building
// blocks: seven flag sets, the slider ranges and the forest-layer helpers.
//
// The blocks turn their state into the codes the catalogue stores (growth-form codes, garden-type
// codes, German colour words, climate letters, open upper bounds); the local and the remote
// catalogue queries read exactly these derived values.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/3_domain/entities/garden_plant.h"
#include "app/3_domain/entities/plant_region.h"
#include "platform/json/json.h"

namespace grv {

// "Open top" of a range: no upper limit.
inline constexpr std::int64_t kRangeOpenTop = 100'000'000;

// The growth forms.
struct AppearanceList {
  bool tree = false, bush = false, vine = false, perennial = false, herb = false, waterplant = false,
       stapleCrop = false;
  // "B", "S", "K", "PP", "PA" and "PB", "W" of the set flags; stapleCrop gives no code.
  std::vector<std::string> asList() const;
  Json toMap() const;
  std::string toJson() const;
  bool operator==(const AppearanceList&) const = default;
};

struct BiomeList {
  bool forest = false, steppe = false, montan = false, openland = false, wetland = false, edge = false,
       urban = false, culture = false, coast = false;
  Json toMap() const;
  std::string toJson() const;
  bool operator==(const BiomeList&) const = default;
};

struct BlossomColorList {
  bool blue = false, brown = false, yellow = false, green = false, lightYellow = false, purple = false, pink = false,
       rose = false, red = false, white = false, orange = false;
  // The catalogue's colour words of the set flags: "blau", "braun", "gelb", "grün", "hellgelb",
  // "lila", "pink", "rosa", "rot", "weiß", "orange".
  std::vector<std::string> asList() const;
  Json toMap() const;
  std::string toJson() const;
  bool operator==(const BlossomColorList&) const = default;
};

// Carried in the filter; nothing sets it.
struct EdiblesList {
  bool fruit = false, seed = false, sap = false, bark = false, leaves = false, flower = false, root = false,
       raw = false, juice = false, flour = false, oil = false, nuts = false, storage = false, spices = false,
       sugar = false, stimulants = false;
  Json toMap() const;
  std::string toJson() const;
  bool operator==(const EdiblesList&) const = default;
};

struct GardenTypeList {
  bool snack = false, house = false, forestgarden = false, agroforst = false, forest = false, wintergarden = false,
       indoor = false, roof = false, herbgarden = false, wildherbs = false, orchard = false, extensive = false;
  // "Na", "Ha", "Fg", "Af", "Wo", "Wi", "In", "Dg", "Kg", "Wk", "Ea", "Sw" of the set flags.
  std::vector<std::string> asList() const;
  Json toMap() const;  // keyed "gardentype_snack", ...
  std::string toJson() const;
  bool operator==(const GardenTypeList&) const = default;
};

struct SpecialtyList {
  bool evergreen = false, leafs = false, spikes = false, hedge = false, groundcoverer = false, runners = false,
       nitrogenbinding = false, nutripump = false, wind = false, marine = false, slope = false, pioneer = false,
       scented = false, wildlifefood = false, wildlifeshelter = false, coppicing = false;
  // Part of the value; nothing sets them.
  bool propagationCuttings = false, propagationSeeds = false, propagationDivision = false,
       propagationSinker = false, propagationGrafting = false, readPermission = false;
  Json toMap() const;
  std::string toJson() const;
  bool operator==(const SpecialtyList&) const = default;
};

struct WildlifeFilter {
  bool insectFriendly = false, caterpillarHost = false, birdFood = false, nativeDach = false,
       hideEuInvasive = false;
  Json toMap() const;
  bool operator==(const WildlifeFilter&) const = default;
};

// [true] for a set flag (it demands true), [true, false] otherwise (it admits both).
std::vector<bool> allowedFlagValues(bool set);

// Two slider positions, lower then upper.
struct RangeObject {
  std::array<double, 2> values{0.0, 0.0};
  RangeObject() = default;
  RangeObject(double low, double high) : values{low, high} {}
  double low() const { return values[0]; }
  double high() const { return values[1]; }
  // Rounded to the nearest whole number, halves away from zero.
  std::int64_t lower() const;
  std::int64_t upper() const;
  Json toMap() const;  // {"values": [low, high]}
  std::string toString() const;
  bool operator==(const RangeObject&) const = default;
};

// A range whose upper end opens at a threshold: upperMaximum is kRangeOpenTop from the threshold
// on, else the rounded upper value.
template <int Threshold>
struct OpenTopRange : RangeObject {
  using RangeObject::RangeObject;
  static constexpr int kThreshold = Threshold;
  std::int64_t upperMaximum() const { return high() >= Threshold ? kRangeOpenTop : upper(); }
};
using HeightRange = OpenTopRange<21>;
using WidthRange = OpenTopRange<30>;
using AgeRange = OpenTopRange<501>;
using UsageRatingRange = OpenTopRange<9>;
using OverallRatingRange = OpenTopRange<33>;
using RatingRangeNectarPollen = OpenTopRange<6>;

// Climate zones 1 rough "R", 2 moderate "M", 3 warm "W", 4 subtropical "S", 5 tropical "T".
struct ClimatezoneRange : RangeObject {
  using RangeObject::RangeObject;
  // The letter of zone n (1..5) when lower() <= n <= upper(), else none.
  std::optional<std::string> letter(int zone) const;
  std::optional<std::string> R() const { return letter(1); }
  std::optional<std::string> M() const { return letter(2); }
  std::optional<std::string> W() const { return letter(3); }
  std::optional<std::string> S() const { return letter(4); }
  std::optional<std::string> T() const { return letter(5); }
  // The letters inside the range, in zone order.
  std::vector<std::string> letters() const;
  std::string toString() const;  // "RMWST" for 1 to 5
};

struct ForestLayerFilter {
  // Each layer's letter, in the list's order.
  static std::vector<std::string> codes(const std::vector<PlantLayer>& layers);
  // Names read as layer letters (trimmed, upper-cased); unknown names dropped, duplicates merged,
  // sorted in the layers' own order (A, B, C, D, E, F, H, G, K, W).
  static std::vector<PlantLayer> fromNames(const std::vector<std::string>& names);
  static std::vector<PlantLayer> sorted(std::vector<PlantLayer> layers);
};

// The display colour (0xAARRGGBB) of a catalogue colour word; a translucent beige for others.
std::uint32_t colorFromName(const std::string& word);

struct SearchFilterPlantsPatch;

struct SearchFilterPlants {
  bool onlyWithPhotos = true;
  std::string plantname;
  ClimatezoneRange climateZoneRange{1.0, 5.0};
  RangeObject frostResistanceRange{1.0, 13.0};
  AppearanceList appearanceList;
  std::vector<PlantLayer> layerList;
  GardenTypeList gardentypeList;
  SpecialtyList specialtyList;
  HeightRange heightRange{0.0, 21.0};
  WidthRange widthRange{0.0, 30.0};
  AgeRange ageRange{0.0, 501.0};
  std::vector<std::int64_t> growrate;
  std::vector<std::int64_t> shadowTolerance;
  BiomeList biomeList;
  std::vector<PlantRegion> regionList;
  WildlifeFilter wildlifeFilter{.hideEuInvasive = true};
  RangeObject waterRange{1.0, 9.0};
  std::vector<std::string> roottype;
  std::vector<std::string> soiltype;  // "L", "M", "S", "T"
  EdiblesList ediblesList;
  std::vector<std::string> ediblePartsSelected;
  std::vector<std::string> medicinalUsesSelected;
  std::vector<std::string> otherUsesSelected;
  RangeObject pHRange{3.0, 9.5};
  std::vector<std::string> fertilization;
  std::vector<std::string> pollination;
  BlossomColorList blossomColorList;
  std::vector<std::int64_t> blossom_months;
  std::vector<std::int64_t> fruitTimeList;
  RatingRangeNectarPollen nectarRatingRange{0.0, 5.0};
  RatingRangeNectarPollen pollenRatingRange{0.0, 5.0};
  std::vector<std::string> lime_stone_tolerant{""};  // "R", "K", "S", "P"; by default one empty text
  UsageRatingRange edibleRatingRange{0.0, 9.0};
  UsageRatingRange medicinalRatingRange{0.0, 9.0};
  UsageRatingRange otherUsageRatingRange{0.0, 9.0};
  OverallRatingRange overallRatingRange{0.0, 33.0};

  // The default filter (the values above).
  static SearchFilterPlants init() { return SearchFilterPlants{}; }
  SearchFilterPlants copyWith(const SearchFilterPlantsPatch& patch) const;

  // "P", "S", "K", "R" when the tolerance list holds the code, else "".
  std::string lime_stone_tolerant_pollution() const;
  std::string lime_stone_tolerant_salt() const;
  std::string lime_stone_tolerant_lime() const;
  std::string lime_stone_tolerant_stone() const;
  // "T", "S", "M", "L" when the soil list holds the code, else none.
  std::optional<std::string> soiltype_clay() const;
  std::optional<std::string> soiltype_heavy() const;
  std::optional<std::string> soiltype_medium() const;
  std::optional<std::string> soiltype_light() const;

  Json toMap() const;
  std::string toJson() const;
  bool operator==(const SearchFilterPlants&) const = default;
};

// The replaceable fields of SearchFilterPlants::copyWith; ediblesList, fertilization and
// pollination are always carried over.
struct SearchFilterPlantsPatch {
  std::optional<bool> onlyWithPhotos;
  std::optional<WildlifeFilter> wildlifeFilter;
  std::optional<std::string> plantname;
  std::optional<ClimatezoneRange> climateZoneRange;
  std::optional<RangeObject> frostResistanceRange;
  std::optional<AppearanceList> appearanceList;
  std::optional<std::vector<PlantLayer>> layerList;
  std::optional<GardenTypeList> gardentypeList;
  std::optional<std::vector<std::string>> lime_stone_tolerant;
  std::optional<SpecialtyList> specialtyList;
  std::optional<HeightRange> heightRange;
  std::optional<WidthRange> widthRange;
  std::optional<AgeRange> ageRange;
  std::optional<std::vector<std::int64_t>> growrate;
  std::optional<std::vector<std::int64_t>> shadowTolerance;
  std::optional<BiomeList> biomeList;
  std::optional<std::vector<PlantRegion>> regionList;
  std::optional<RangeObject> waterRange;
  std::optional<RangeObject> pHRange;
  std::optional<std::vector<std::string>> roottype;
  std::optional<std::vector<std::string>> soiltype;
  std::optional<std::vector<std::string>> ediblePartsSelected;
  std::optional<std::vector<std::string>> medicinalUsesSelected;
  std::optional<std::vector<std::string>> otherUsesSelected;
  std::optional<UsageRatingRange> edibleRatingRange;
  std::optional<UsageRatingRange> medicinalRatingRange;
  std::optional<UsageRatingRange> otherUsageRatingRange;
  std::optional<OverallRatingRange> overallRatingRange;
  std::optional<std::vector<std::int64_t>> blossom_months;
  std::optional<std::vector<std::int64_t>> fruitTimeList;
  std::optional<BlossomColorList> blossomColorList;
  std::optional<RatingRangeNectarPollen> pollenRatingRange;
  std::optional<RatingRangeNectarPollen> nectarRatingRange;
};

}  // namespace grv
