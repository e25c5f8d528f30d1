#include "app/4_infrastructure/mappers/ai_search_filter_mapper.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <initializer_list>
#include <stdexcept>
#include <string_view>

#include "app/3_domain/core/map_reader.h"
#include "app/3_domain/core/text_util.h"
#include "platform/json/json.h"

namespace grv {

namespace {

// Each element's text form ("null" for null), trimmed; empty texts dropped. Not a list: none.
std::vector<std::string> aiTextList(const Json* value) {
  std::vector<std::string> out;
  if (!value || !value->is_array()) return out;
  for (const auto& element : *value) {
    std::string t = text::trim(element.is_null() ? std::string("null") : MapReader::textFormOf(element));
    if (!t.empty()) out.push_back(std::move(t));
  }
  return out;
}

// A whole decimal integer (optional sign), surrounding blanks allowed.
std::optional<std::int64_t> aiParseInt(const std::string& raw) {
  std::string t = text::trim(raw);
  std::string_view v = t;
  if (v.starts_with('+')) v.remove_prefix(1);
  std::int64_t out = 0;
  auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), out);
  if (v.empty() || ec != std::errc() || end != v.data() + v.size()) return std::nullopt;
  return out;
}

// Numbers truncated; other elements parsed from their text form, dropped when that fails.
std::vector<std::int64_t> aiIntList(const Json* value) {
  std::vector<std::int64_t> out;
  if (!value || !value->is_array()) return out;
  for (const auto& element : *value) {
    std::optional<std::int64_t> n;
    if (element.is_number_integer()) n = element.get<std::int64_t>();
    else if (element.is_number()) n = truncateToInt64(element.get<double>());
    else n = aiParseInt(element.is_null() ? std::string("null") : MapReader::textFormOf(element));
    if (n) out.push_back(*n);
  }
  return out;
}

// A number as it is; a text read as a number with a decimal point ("1,5" does not read).
std::optional<double> aiNumber(const Json& value) {
  if (value.is_number()) {
    const double d = value.get<double>();
    return std::isfinite(d) ? std::optional<double>(d) : std::nullopt;
  }
  if (value.is_null()) return std::nullopt;
  std::string t = text::trim(MapReader::textFormOf(value));
  std::string_view v = t;
  if (v.starts_with('+')) v.remove_prefix(1);
  double out = 0;
  auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), out);
  if (v.empty() || ec != std::errc() || end != v.data() + v.size() || !std::isfinite(out)) return std::nullopt;
  return out;
}

// The first two elements as (smaller, larger), each clamped to min..max; none otherwise.
std::optional<std::array<double, 2>> aiPair(const Json* value, double min, double max) {
  if (!value || !value->is_array() || value->size() < 2) return std::nullopt;
  const auto a = aiNumber((*value)[0]);
  const auto b = aiNumber((*value)[1]);
  if (!a || !b) return std::nullopt;
  return std::array<double, 2>{std::clamp(std::min(*a, *b), min, max), std::clamp(std::max(*a, *b), min, max)};
}

bool aiHasAny(const std::vector<std::string>& words, std::initializer_list<std::string_view> wanted) {
  return std::any_of(words.begin(), words.end(), [&](const std::string& w) {
    return std::find(wanted.begin(), wanted.end(), std::string_view(w)) != wanted.end();
  });
}

}  // namespace

SearchFilterPlants AiSearchFilterMapper::fromAiFilters(const Json& filters) {
  SearchFilterPlantsPatch patch;
  patch.onlyWithPhotos = false;
  if (!filters.is_object()) return SearchFilterPlants::init().copyWith(patch);
  auto at = [&](const char* key) { return field(filters, key); };

  if (const Json* name = at("plantname")) {
    if (!name->is_string() && !name->is_null())
      throw std::invalid_argument("plantname must be a text, not " + kindName(*name));
    if (name->is_string())
      if (std::string t = text::trim(name->get<std::string>()); !t.empty()) patch.plantname = std::move(t);
  }

  auto textList = [&](const char* key, std::optional<std::vector<std::string>>& f) {
    if (const Json* v = at(key)) f = aiTextList(v);
  };
  auto intList = [&](const char* key, std::optional<std::vector<std::int64_t>>& f) {
    if (const Json* v = at(key)) f = aiIntList(v);
  };
  textList("soiltype", patch.soiltype);
  textList("roottype", patch.roottype);
  textList("limeStoneTolerant", patch.lime_stone_tolerant);
  intList("shadowTolerance", patch.shadowTolerance);
  intList("growrate", patch.growrate);
  textList("medicinalUses", patch.medicinalUsesSelected);
  textList("otherUses", patch.otherUsesSelected);
  textList("ediblePartsSelected", patch.ediblePartsSelected);
  intList("blossomTime", patch.blossom_months);
  intList("fruitTime", patch.fruitTimeList);
  if (const Json* v = at("region")) {
    Json names = Json::array();
    for (auto& n : aiTextList(v)) names.push_back(std::move(n));
    patch.regionList = plantRegionsFromNames(names);
  }
  if (const Json* v = at("layer")) patch.layerList = ForestLayerFilter::fromNames(aiTextList(v));

  if (const Json* v = at("appearance")) {
    const auto w = aiTextList(v);
    AppearanceList a;
    a.tree = aiHasAny(w, {"tree"});
    a.bush = aiHasAny(w, {"bush"});
    a.vine = aiHasAny(w, {"vine"});
    a.perennial = aiHasAny(w, {"perennial", "plant"});
    a.herb = aiHasAny(w, {"herb", "plant"});
    a.waterplant = aiHasAny(w, {"waterplant"});
    a.stapleCrop = aiHasAny(w, {"stapleCrop", "crop"});
    patch.appearanceList = a;
  }
  if (const Json* v = at("gardentype")) {
    const auto w = aiTextList(v);
    GardenTypeList g;
    g.snack = aiHasAny(w, {"snack"});
    g.house = aiHasAny(w, {"house"});
    g.forestgarden = aiHasAny(w, {"forestgarden"});
    g.agroforst = aiHasAny(w, {"agroforst"});
    g.forest = aiHasAny(w, {"forest"});
    g.wintergarden = aiHasAny(w, {"wintergarden"});
    g.indoor = aiHasAny(w, {"indoor"});
    g.roof = aiHasAny(w, {"roof"});
    g.herbgarden = aiHasAny(w, {"herbgarden"});
    g.wildherbs = aiHasAny(w, {"wildherbs"});
    g.orchard = aiHasAny(w, {"orchard"});
    g.extensive = aiHasAny(w, {"extensive"});
    patch.gardentypeList = g;
  }
  if (const Json* v = at("biome")) {
    const auto w = aiTextList(v);
    BiomeList b;
    b.forest = aiHasAny(w, {"forest"});
    b.steppe = aiHasAny(w, {"steppe"});
    b.montan = aiHasAny(w, {"montan"});
    b.openland = aiHasAny(w, {"openland"});
    b.wetland = aiHasAny(w, {"wetland"});
    b.edge = aiHasAny(w, {"edge"});
    b.urban = aiHasAny(w, {"urban"});
    b.culture = aiHasAny(w, {"culture"});
    b.coast = aiHasAny(w, {"coast"});
    patch.biomeList = b;
  }
  if (const Json* v = at("blossomColor")) {
    const auto w = aiTextList(v);
    BlossomColorList c;
    c.blue = aiHasAny(w, {"blue"});
    c.brown = aiHasAny(w, {"brown"});
    c.yellow = aiHasAny(w, {"yellow"});
    c.green = aiHasAny(w, {"green"});
    c.lightYellow = aiHasAny(w, {"lightYellow"});
    c.purple = aiHasAny(w, {"purple"});
    c.pink = aiHasAny(w, {"pink"});
    c.rose = aiHasAny(w, {"rose"});
    c.red = aiHasAny(w, {"red"});
    c.white = aiHasAny(w, {"white"});
    c.orange = aiHasAny(w, {"orange"});
    patch.blossomColorList = c;
  }
  if (const Json* v = at("specialty")) {
    const auto w = aiTextList(v);
    SpecialtyList s;  // the propagation and read-permission flags stay false
    s.evergreen = aiHasAny(w, {"evergreen"});
    s.leafs = aiHasAny(w, {"leafs"});
    s.spikes = aiHasAny(w, {"spikes"});
    s.hedge = aiHasAny(w, {"hedge"});
    s.groundcoverer = aiHasAny(w, {"groundcoverer"});
    s.runners = aiHasAny(w, {"runners"});
    s.nitrogenbinding = aiHasAny(w, {"nitrogenbinding"});
    s.nutripump = aiHasAny(w, {"nutripump"});
    s.wind = aiHasAny(w, {"wind"});
    s.marine = aiHasAny(w, {"marine"});
    s.slope = aiHasAny(w, {"slope"});
    s.pioneer = aiHasAny(w, {"pioneer"});
    s.scented = aiHasAny(w, {"scented"});
    s.wildlifefood = aiHasAny(w, {"wildlifefood"});
    s.wildlifeshelter = aiHasAny(w, {"wildlifeshelter"});
    s.coppicing = aiHasAny(w, {"coppicing"});
    patch.specialtyList = s;
  }

  // The bounds are the default filter's, the ends of the search form's sliders.
  auto range = [&](const char* key, double min, double max, auto& f) {
    using R = typename std::remove_reference_t<decltype(f)>::value_type;
    if (auto pair = aiPair(at(key), min, max)) f = R((*pair)[0], (*pair)[1]);
  };
  range("climateZoneRange", 1, 5, patch.climateZoneRange);
  range("frostResistanceRange", 1, 13, patch.frostResistanceRange);
  range("heightRange", 0, 21, patch.heightRange);
  range("ageRange", 0, 501, patch.ageRange);
  range("waterRange", 1, 9, patch.waterRange);
  range("pHRange", 3, 9.5, patch.pHRange);
  range("nectarRating", 0, 5, patch.nectarRatingRange);
  range("pollenRating", 0, 5, patch.pollenRatingRange);
  range("edibleRating", 0, 9, patch.edibleRatingRange);
  range("medicinalRating", 0, 9, patch.medicinalRatingRange);
  range("otherUsageRating", 0, 9, patch.otherUsageRatingRange);
  range("overallRating", 0, 33, patch.overallRatingRange);
  return SearchFilterPlants::init().copyWith(patch);
}

}  // namespace grv
