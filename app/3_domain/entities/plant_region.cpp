#include "app/3_domain/entities/plant_region.h"
#include "app/3_domain/core/text_util.h"
#include "platform/json/json.h"

#include <algorithm>
#include <cctype>
#include <unordered_map>

namespace grv {

namespace {

using text::trim;
using text::upper;
using text::lower;

using R = PlantRegion;

struct Code {
  std::vector<PlantRegion> regions;
  const char* label;
};

const std::unordered_map<std::string, Code>& exactCodes() {
  static const std::unordered_map<std::string, Code> codes = {
      {"WNA", {{R::wna}, "tREGION_WNA"}},
      {"ENA", {{R::ena}, "tREGION_ENA"}},
      {"NAM", {{R::wna, R::ena, R::mam}, "tREGION_NAM"}},
      {"MAM", {{R::mam}, "tREGION_MAM"}},
      {"KARI", {{R::mam}, "tREGION_KARI"}},
      {"MEXIKO", {{R::mam}, "tREGION_MEXICO"}},
      {"MEXICO", {{R::mam}, "tREGION_MEXICO"}},
      {"SAM", {{R::sam}, "tREGION_SAM"}},
      {"CHILE", {{R::sam}, "tREGION_CHILE"}},
      {"EUR", {{R::eur}, "tREGION_EUR"}},
      {"WEUR", {{R::eur}, "tREGION_WEUR"}},
      {"SEUR", {{R::eur}, "tREGION_SEUR"}},
      {"S.EUR", {{R::eur}, "tREGION_SEUR"}},
      {"EURA", {{R::eur, R::asia}, "tREGION_EURA"}},
      {"SEURA", {{R::eur, R::asia}, "tREGION_SEURA"}},
      {"ASIA", {{R::asia}, "tREGION_ASIA"}},
      {"ASIA.", {{R::asia}, "tREGION_ASIA"}},
      {"EASIA", {{R::asia}, "tREGION_EASIA"}},
      {"SASIA", {{R::asia}, "tREGION_SASIA"}},
      {"CHINA", {{R::asia}, "tREGION_CHINA"}},
      {"INDIEN", {{R::asia}, "tREGION_INDIA"}},
      {"INDIA", {{R::asia}, "tREGION_INDIA"}},
      {"HIMALAYA", {{R::asia}, "tREGION_HIMALAYA"}},
      {"AFR", {{R::afr}, "tREGION_AFR"}},
      {"NAFR", {{R::afr}, "tREGION_NAFR"}},
      {"NAFRA", {{R::afr}, "tREGION_NAFR"}},
      {"SAFR", {{R::afr}, "tREGION_SAFR"}},
      {"SEURAF", {{R::eur, R::afr}, "tREGION_SEURAF"}},
      {"ARAB", {{R::asia}, "tREGION_ARAB"}},
      {"AUST", {{R::oze}, "tREGION_AUST"}},
      {"AUS", {{R::oze}, "tREGION_AUST"}},
      {"OZA", {{R::oze}, "tREGION_OZE"}},
      {"OZEA", {{R::oze}, "tREGION_OZE"}},
      {"NZ", {{R::oze}, "tREGION_NZ"}},
  };
  return codes;
}

bool hasAny(const std::string& text, std::initializer_list<std::string_view> words) {
  return std::any_of(words.begin(), words.end(), [&](std::string_view w) { return text.find(w) != std::string::npos; });
}

std::vector<PlantRegion> wordHeuristic(const std::string& trimmed) {
  std::string t = lower(trimmed);
  if (t.find("cosmopolitan") != std::string::npos) return {std::begin(kAllPlantRegions), std::end(kAllPlantRegions)};
  std::vector<PlantRegion> out;
  auto add = [&](PlantRegion r) {
    if (std::find(out.begin(), out.end(), r) == out.end()) out.push_back(r);
  };
  if (hasAny(t, {"w. asia", "western asia", "e. asia", "eastern asia", "c. asia", "central asia", "s. asia",
                 "southern asia", "asia", "china", "japan", "korea", "siberia", "caucasus", "himalaya"}))
    add(R::asia);
  if (hasAny(t, {"europe", "britain", "scandanavia", "scandinavia", "spain", "sicily", "greece", "france",
                 "mediterranean"}))
    add(R::eur);
  if (hasAny(t, {"n. africa", "north africa", "africa"})) add(R::afr);
  if (hasAny(t, {"n. america", "north america", "nova scotia", "greenland", "new york", "florida", "texas", "alabama",
                 "georgia"}))
    add(R::ena);
  if (hasAny(t, {"s. america", "south america", "peru", "chile"})) add(R::sam);
  if (hasAny(t, {"mexico", "mexiko"})) add(R::mam);
  if (hasAny(t, {"new zealand", "australia"})) add(R::oze);
  if (hasAny(t, {"zirkumpolar", "circumpolar"})) {
    add(R::ena);
    add(R::wna);
    add(R::eur);
    add(R::asia);
  }
  if (hasAny(t, {"tropics"})) {
    add(R::afr);
    add(R::sam);
    add(R::asia);
  }
  return out;
}

}  // namespace

std::string_view toCode(PlantRegion region) {
  switch (region) {
    case R::wna: return "wna";
    case R::ena: return "ena";
    case R::mam: return "mam";
    case R::sam: return "sam";
    case R::eur: return "eur";
    case R::afr: return "afr";
    case R::asia: return "asia";
    case R::oze: return "oze";
  }
  return "";
}

std::string toString(PlantRegion region) { return "PlantRegion." + std::string(toCode(region)); }

std::optional<PlantRegion> plantRegionFromName(const std::optional<std::string>& name) {
  if (!name) return std::nullopt;
  std::string key = lower(trim(*name));
  for (auto r : kAllPlantRegions)
    if (toCode(r) == key) return r;
  return std::nullopt;
}

std::vector<PlantRegion> plantRegionsFromNames(const Json& names) {
  std::vector<PlantRegion> out;
  if (!names.is_array()) return out;
  for (const auto& e : names) {
    if (e.is_null()) continue;
    auto r = plantRegionFromName(e.is_string() ? e.get<std::string>() : toJsonText(e));
    if (r) out.push_back(*r);
  }
  return out;
}

PlantRegionMatch PlantRegionClassifier::classify(std::string_view text) {
  const PlantRegionMatch unknown{{}, "", std::nullopt, true, false};
  const PlantRegionMatch cultivated{{}, "", std::nullopt, false, true};
  std::string trimmed = trim(text);
  if (trimmed.empty()) return unknown;
  std::string up = upper(trimmed);
  if (up == "CULT" || up.find("GARDEN ORIGIN") != std::string::npos) return cultivated;
  if (up == "U" || up == "UNKNOWN") return unknown;
  const auto& codes = exactCodes();
  if (auto it = codes.find(up); it != codes.end()) return {it->second.regions, it->second.label, std::nullopt, false, false};
  return {wordHeuristic(trimmed), "", trimmed, false, false};
}

std::vector<PlantRegion> PlantRegionClassifier::regionsOf(std::string_view text) { return classify(text).regions; }

}  // namespace grv
