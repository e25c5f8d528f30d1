#include "app/3_domain/entities/search_filter_plants.h"

#include <algorithm>
#include <cmath>

#include "app/3_domain/core/text_util.h"

namespace grv {

namespace {

std::int64_t roundHalfAway(double v) { return std::isfinite(v) ? static_cast<std::int64_t>(std::llround(v)) : 0; }

template <class Pairs>
Json flagMap(const Pairs& pairs) {
  Json m = Json::object();
  for (const auto& [key, value] : pairs) m[key] = value;
  return m;
}

bool holdsCode(const std::vector<std::string>& list, const char* code) {
  return std::find(list.begin(), list.end(), code) != list.end();
}

}  // namespace

std::vector<bool> allowedFlagValues(bool set) { return set ? std::vector<bool>{true} : std::vector<bool>{true, false}; }

// ---- flag sets ----

std::vector<std::string> AppearanceList::asList() const {
  std::vector<std::string> out;
  if (tree) out.emplace_back("B");
  if (bush) out.emplace_back("S");
  if (vine) out.emplace_back("K");
  if (perennial) out.emplace_back("PP");
  if (herb) {
    out.emplace_back("PA");
    out.emplace_back("PB");
  }
  if (waterplant) out.emplace_back("W");
  return out;
}

Json AppearanceList::toMap() const {
  return flagMap(std::vector<std::pair<const char*, bool>>{{"tree", tree}, {"bush", bush}, {"vine", vine},
                                                            {"perennial", perennial}, {"herb", herb},
                                                            {"waterplant", waterplant}, {"stapleCrop", stapleCrop}});
}
std::string AppearanceList::toJson() const { return toMap().dump(); }

Json BiomeList::toMap() const {
  return flagMap(std::vector<std::pair<const char*, bool>>{{"forest", forest}, {"steppe", steppe}, {"montan", montan},
                                                            {"openland", openland}, {"wetland", wetland}, {"edge", edge},
                                                            {"urban", urban}, {"culture", culture}, {"coast", coast}});
}
std::string BiomeList::toJson() const { return toMap().dump(); }

std::vector<std::string> BlossomColorList::asList() const {
  std::vector<std::string> out;
  const std::pair<bool, const char*> words[] = {{blue, "blau"}, {brown, "braun"},       {yellow, "gelb"},
                                                {green, "grün"}, {lightYellow, "hellgelb"}, {purple, "lila"},
                                                {pink, "pink"}, {rose, "rosa"},         {red, "rot"},
                                                {white, "weiß"}, {orange, "orange"}};
  for (const auto& [set, word] : words)
    if (set) out.emplace_back(word);
  return out;
}

Json BlossomColorList::toMap() const {
  return flagMap(std::vector<std::pair<const char*, bool>>{
      {"blue", blue}, {"brown", brown}, {"yellow", yellow}, {"green", green}, {"lightYellow", lightYellow},
      {"purple", purple}, {"pink", pink}, {"rose", rose}, {"red", red}, {"white", white}, {"orange", orange}});
}
std::string BlossomColorList::toJson() const { return toMap().dump(); }

Json EdiblesList::toMap() const {
  return flagMap(std::vector<std::pair<const char*, bool>>{
      {"fruit", fruit}, {"seed", seed}, {"sap", sap}, {"bark", bark}, {"leaves", leaves}, {"flower", flower},
      {"root", root}, {"raw", raw}, {"juice", juice}, {"flour", flour}, {"oil", oil}, {"nuts", nuts},
      {"storage", storage}, {"spices", spices}, {"sugar", sugar}, {"stimulants", stimulants}});
}
std::string EdiblesList::toJson() const { return toMap().dump(); }

std::vector<std::string> GardenTypeList::asList() const {
  std::vector<std::string> out;
  const std::pair<bool, const char*> codes[] = {{snack, "Na"},     {house, "Ha"},        {forestgarden, "Fg"},
                                                {agroforst, "Af"}, {forest, "Wo"},       {wintergarden, "Wi"},
                                                {indoor, "In"},    {roof, "Dg"},         {herbgarden, "Kg"},
                                                {wildherbs, "Wk"}, {orchard, "Ea"},      {extensive, "Sw"}};
  for (const auto& [set, code] : codes)
    if (set) out.emplace_back(code);
  return out;
}

Json GardenTypeList::toMap() const {
  return flagMap(std::vector<std::pair<const char*, bool>>{
      {"gardentype_snack", snack},         {"gardentype_house", house},         {"gardentype_forestgarden", forestgarden},
      {"gardentype_agroforst", agroforst}, {"gardentype_forest", forest},       {"gardentype_wintergarden", wintergarden},
      {"gardentype_indoor", indoor},       {"gardentype_roof", roof},           {"gardentype_herbgarden", herbgarden},
      {"gardentype_wildherbs", wildherbs}, {"gardentype_orchard", orchard},     {"gardentype_extensive", extensive}});
}
std::string GardenTypeList::toJson() const { return toMap().dump(); }

Json SpecialtyList::toMap() const {
  // wildlifefood and wildlifeshelter stand before scented here.
  return flagMap(std::vector<std::pair<const char*, bool>>{
      {"evergreen", evergreen},
      {"leafs", leafs},
      {"spikes", spikes},
      {"hedge", hedge},
      {"groundcoverer", groundcoverer},
      {"runners", runners},
      {"nitrogenbinding", nitrogenbinding},
      {"nutripump", nutripump},
      {"wind", wind},
      {"marine", marine},
      {"slope", slope},
      {"pioneer", pioneer},
      {"wildlifefood", wildlifefood},
      {"wildlifeshelter", wildlifeshelter},
      {"scented", scented},
      {"coppicing", coppicing},
      {"propagation_cuttings", propagationCuttings},
      {"propagation_seeds", propagationSeeds},
      {"propagation_division", propagationDivision},
      {"propagation_sinker", propagationSinker},
      {"propagation_grafting", propagationGrafting},
      {"read_permission", readPermission}});
}
std::string SpecialtyList::toJson() const { return toMap().dump(); }

Json WildlifeFilter::toMap() const {
  return flagMap(std::vector<std::pair<const char*, bool>>{{"insectFriendly", insectFriendly},
                                                            {"caterpillarHost", caterpillarHost},
                                                            {"birdFood", birdFood},
                                                            {"nativeDach", nativeDach},
                                                            {"hideEuInvasive", hideEuInvasive}});
}

// ---- ranges ----

std::int64_t RangeObject::lower() const { return roundHalfAway(values[0]); }
std::int64_t RangeObject::upper() const { return roundHalfAway(values[1]); }
Json RangeObject::toMap() const { return Json{{"values", Json::array({values[0], values[1]})}}; }
std::string RangeObject::toString() const { return "RangeObject(values: " + Json::array({values[0], values[1]}).dump() + ")"; }

std::optional<std::string> ClimatezoneRange::letter(int zone) const {
  static const char* const kLetters[] = {"R", "M", "W", "S", "T"};
  if (zone < 1 || zone > 5) return std::nullopt;
  if (lower() <= zone && zone <= upper()) return std::string(kLetters[zone - 1]);
  return std::nullopt;
}

std::vector<std::string> ClimatezoneRange::letters() const {
  std::vector<std::string> out;
  for (int zone = 1; zone <= 5; ++zone)
    if (auto l = letter(zone)) out.push_back(*l);
  return out;
}

std::string ClimatezoneRange::toString() const {
  std::string out;
  for (const auto& l : letters()) out += l;
  return out;
}

// ---- forest layers ----

std::vector<std::string> ForestLayerFilter::codes(const std::vector<PlantLayer>& layers) {
  std::vector<std::string> out;
  out.reserve(layers.size());
  for (PlantLayer l : layers) out.emplace_back(toCode(l));
  return out;
}

std::vector<PlantLayer> ForestLayerFilter::sorted(std::vector<PlantLayer> layers) {
  std::sort(layers.begin(), layers.end());  // the enumeration's order is the layers' order
  layers.erase(std::unique(layers.begin(), layers.end()), layers.end());
  return layers;
}

std::vector<PlantLayer> ForestLayerFilter::fromNames(const std::vector<std::string>& names) {
  std::vector<PlantLayer> out;
  for (const auto& name : names)
    if (auto layer = plantLayerFromString(std::string_view(name))) out.push_back(*layer);
  return sorted(std::move(out));
}

std::uint32_t colorFromName(const std::string& word) {
  static const std::pair<const char*, std::uint32_t> kColors[] = {
      {"rot", 0xFFF44336},  {"rosa", 0xFFF8BBD0}, {"pink", 0xFFE91E63},     {"orange", 0xFFFF9800},
      {"gelb", 0xFFFFEB3B}, {"hellgelb", 0xFFFFF59D}, {"grün", 0xFF4CAF50}, {"blau", 0xFF2196F3},
      {"lila", 0xFF9C27B0}, {"braun", 0xFF795548}, {"weiß", 0xFFFFFFFF}};
  for (const auto& [name, color] : kColors)
    if (word == name) return color;
  return 0xCAE8E1AE;
}

// ---- the filter ----

SearchFilterPlants SearchFilterPlants::copyWith(const SearchFilterPlantsPatch& p) const {
  SearchFilterPlants f = *this;
#define GRV_SFP_TAKE(field) \
  if (p.field) f.field = *p.field;
  GRV_SFP_TAKE(onlyWithPhotos)
  GRV_SFP_TAKE(wildlifeFilter)
  GRV_SFP_TAKE(plantname)
  GRV_SFP_TAKE(climateZoneRange)
  GRV_SFP_TAKE(frostResistanceRange)
  GRV_SFP_TAKE(appearanceList)
  GRV_SFP_TAKE(layerList)
  GRV_SFP_TAKE(gardentypeList)
  GRV_SFP_TAKE(lime_stone_tolerant)
  GRV_SFP_TAKE(specialtyList)
  GRV_SFP_TAKE(heightRange)
  GRV_SFP_TAKE(widthRange)
  GRV_SFP_TAKE(ageRange)
  GRV_SFP_TAKE(growrate)
  GRV_SFP_TAKE(shadowTolerance)
  GRV_SFP_TAKE(biomeList)
  GRV_SFP_TAKE(regionList)
  GRV_SFP_TAKE(waterRange)
  GRV_SFP_TAKE(pHRange)
  GRV_SFP_TAKE(roottype)
  GRV_SFP_TAKE(soiltype)
  GRV_SFP_TAKE(ediblePartsSelected)
  GRV_SFP_TAKE(medicinalUsesSelected)
  GRV_SFP_TAKE(otherUsesSelected)
  GRV_SFP_TAKE(edibleRatingRange)
  GRV_SFP_TAKE(medicinalRatingRange)
  GRV_SFP_TAKE(otherUsageRatingRange)
  GRV_SFP_TAKE(overallRatingRange)
  GRV_SFP_TAKE(blossom_months)
  GRV_SFP_TAKE(fruitTimeList)
  GRV_SFP_TAKE(blossomColorList)
  GRV_SFP_TAKE(pollenRatingRange)
  GRV_SFP_TAKE(nectarRatingRange)
#undef GRV_SFP_TAKE
  return f;
}

std::string SearchFilterPlants::lime_stone_tolerant_pollution() const { return holdsCode(lime_stone_tolerant, "P") ? "P" : ""; }
std::string SearchFilterPlants::lime_stone_tolerant_salt() const { return holdsCode(lime_stone_tolerant, "S") ? "S" : ""; }
std::string SearchFilterPlants::lime_stone_tolerant_lime() const { return holdsCode(lime_stone_tolerant, "K") ? "K" : ""; }
std::string SearchFilterPlants::lime_stone_tolerant_stone() const { return holdsCode(lime_stone_tolerant, "R") ? "R" : ""; }

std::optional<std::string> SearchFilterPlants::soiltype_clay() const {
  return holdsCode(soiltype, "T") ? std::optional<std::string>("T") : std::nullopt;
}
std::optional<std::string> SearchFilterPlants::soiltype_heavy() const {
  return holdsCode(soiltype, "S") ? std::optional<std::string>("S") : std::nullopt;
}
std::optional<std::string> SearchFilterPlants::soiltype_medium() const {
  return holdsCode(soiltype, "M") ? std::optional<std::string>("M") : std::nullopt;
}
std::optional<std::string> SearchFilterPlants::soiltype_light() const {
  return holdsCode(soiltype, "L") ? std::optional<std::string>("L") : std::nullopt;
}

Json SearchFilterPlants::toMap() const {
  Json regions = Json::array();
  for (PlantRegion r : regionList) regions.push_back(std::string(toCode(r)));
  Json m = Json::object();
  m["onlyWithPhotos"] = onlyWithPhotos;
  m["wildlifeFilter"] = wildlifeFilter.toMap();
  m["plantname"] = plantname;
  m["climateZoneRange"] = climateZoneRange.toMap();
  m["frostResistanceRange"] = frostResistanceRange.toMap();
  m["appearanceList"] = appearanceList.toJson();
  m["layer"] = ForestLayerFilter::codes(layerList);
  m["gardentypeList"] = gardentypeList.toJson();
  m["specialtyList"] = specialtyList.toJson();
  m["heightRange"] = heightRange.toMap();
  m["widthRange"] = widthRange.toMap();
  m["ageRange"] = ageRange.toMap();
  m["growrate"] = growrate;
  m["shadowTolerance"] = shadowTolerance;
  m["biome"] = biomeList.toJson();
  m["region"] = std::move(regions);
  m["waterRange"] = waterRange.toMap();
  m["pHRange"] = pHRange.toMap();
  m["roottype"] = roottype;
  m["soiltype"] = soiltype;
  m["ediblesList"] = ediblesList.toJson();
  m["ediblePartsSelected"] = ediblePartsSelected;
  m["medicinalUsesSelected"] = medicinalUsesSelected;
  m["otherUsesSelected"] = otherUsesSelected;
  m["lime_stone_tolerant"] = lime_stone_tolerant;
  m["edibleRatingRange"] = edibleRatingRange.toMap();
  m["medicinalRatingRange"] = medicinalRatingRange.toMap();
  m["otherUsageRatingRange"] = otherUsageRatingRange.toMap();
  m["overallRatingRange"] = overallRatingRange.toMap();
  m["fruitTime"] = fruitTimeList;
  m["blossom_months"] = blossom_months;
  m["fertilization"] = fertilization;
  m["pollination"] = pollination;
  m["blossom_color"] = blossomColorList.toJson();
  m["pollen"] = pollenRatingRange.toMap();
  m["nectar"] = nectarRatingRange.toMap();
  return m;
}

std::string SearchFilterPlants::toJson() const { return toMap().dump(); }

}  // namespace grv
