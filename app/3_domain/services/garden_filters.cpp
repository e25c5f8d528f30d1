#include "app/3_domain/services/garden_filters.h"

#include <algorithm>
#include <cstdint>
#include <map>

#include "app/3_domain/core/text_util.h"
#include "app/3_domain/entities/garden.h"
#include "platform/text/letter_case.h"

namespace grv {

namespace {

// The integers of a list value, other elements dropped; empty for anything else.
std::vector<std::int64_t> filterIntList(const Json& value) {
  std::vector<std::int64_t> out;
  if (!value.is_array()) return out;
  for (const auto& v : value)
    if (v.is_number_integer()) out.push_back(v.get<std::int64_t>());
  return out;
}

std::vector<std::string> filterTextList(const Json& value) {
  std::vector<std::string> out;
  for (const auto& v : value)
    if (v.is_string()) out.push_back(v.get<std::string>());
  return out;
}

// The month numbers of a season text: pieces split at ",", trimmed, read as whole numbers.
std::vector<std::int64_t> filterMonthNumbers(const std::optional<std::string>& text) {
  std::vector<std::int64_t> out;
  if (!text) return out;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= text->size(); ++i) {
    if (i < text->size() && (*text)[i] != ',') continue;
    const std::string piece = text::trim(std::string_view(*text).substr(start, i - start));
    start = i + 1;
    if (piece.empty() || piece.size() > 12) continue;
    std::size_t k = piece[0] == '-' || piece[0] == '+' ? 1 : 0;
    if (k == piece.size()) continue;
    bool digits = true;
    std::int64_t n = 0;
    for (std::size_t j = k; j < piece.size(); ++j) {
      if (piece[j] < '0' || piece[j] > '9') {
        digits = false;
        break;
      }
      n = n * 10 + (piece[j] - '0');
    }
    if (digits) out.push_back(piece[0] == '-' ? -n : n);
  }
  return out;
}

bool listHasJsonValue(const Json& list, const Json& value) {
  return std::any_of(list.begin(), list.end(), [&](const Json& v) { return v == value; });
}

bool anyListed(const std::vector<std::int64_t>& have, const std::vector<std::int64_t>& wanted) {
  return std::any_of(have.begin(), have.end(),
                     [&](std::int64_t n) { return std::find(wanted.begin(), wanted.end(), n) != wanted.end(); });
}

bool matchesRootType(const std::string& roottype, const std::vector<std::string>& codes) {
  return std::any_of(codes.begin(), codes.end(), [&](const std::string& code) {
    return text::contains(roottype, code) || (code == "F" && text::contains(roottype, "A"));
  });
}

bool filterMatches(const GardenPlant& gp, const Json& filters) {
  const Plant& p = gp.plant.get();
  for (auto it = filters.begin(); it != filters.end(); ++it) {
    const std::string& key = it.key();
    const Json& value = it.value();
    if (key == "onlyWithGeoData") {
      if (value.is_boolean() && value.get<bool>() && gp.geoLatLngPoints().empty()) return false;
      continue;
    }
    if (!value.is_array()) continue;
    if (key == "layer") {
      if (!listHasJsonValue(value, gp.layer ? Json(std::string(toCode(*gp.layer))) : Json())) return false;
    } else if (key == "status") {
      if (!listHasJsonValue(value, Json(std::string(toCode(gp.plantStatus))))) return false;
    } else if (key == "type") {
      if (!listHasJsonValue(value, Json(p.growtype))) return false;
    } else if (key == "planted") {
      std::vector<bool> flags;
      for (const auto& v : value)
        if (v.is_boolean()) flags.push_back(v.get<bool>());
      if (!flags.empty() && std::find(flags.begin(), flags.end(), gp.isPlanted) == flags.end()) return false;
    } else if (key == "blossom_months" || key == "fruit_months") {
      const auto wanted = filterIntList(value);
      if (!wanted.empty() &&
          !anyListed(filterMonthNumbers(key == "blossom_months" ? p.blossom_months : p.harvestmonth_fruit), wanted))
        return false;
    } else if (key == "growrate" || key == "shadow") {
      const auto wanted = filterIntList(value);
      const std::int64_t have = key == "growrate" ? p.growrate : p.shadowtolerance;
      if (!wanted.empty() && std::find(wanted.begin(), wanted.end(), have) == wanted.end()) return false;
    } else if (key == "roottype") {
      const auto codes = filterTextList(value);
      if (!codes.empty() && !matchesRootType(p.roottype, codes)) return false;
    } else if (key == "blossom_color") {
      const auto wanted = filterTextList(value);
      if (wanted.empty()) continue;
      const auto colours = blossomColorsOf(p.blossom_color);
      if (std::none_of(wanted.begin(), wanted.end(), [&](const std::string& c) { return colours.contains(c); }))
        return false;
    } else if (key == "pollination") {
      const auto wanted = filterTextList(value);
      if (!wanted.empty() && std::none_of(wanted.begin(), wanted.end(),
                                          [&](const std::string& c) { return text::contains(p.pollination, c); }))
        return false;
    }
  }
  return true;
}

bool emptyFilterMap(const Json& filters) { return !filters.is_object() || filters.empty(); }

}  // namespace

std::set<std::string> blossomColorsOf(const std::optional<std::string>& blossomColor) {
  static const std::map<std::string, std::string> kSynonyms = {
      {"weiss", "weiß"}, {"white", "weiß"},  {"violett", "lila"},     {"violet", "lila"},
      {"purple", "lila"}, {"gruen", "grün"}, {"hellgruen", "hellgrün"}};
  std::set<std::string> out;
  if (!blossomColor || text::isBlank(*blossomColor)) return out;
  const std::string lowered = unicodeLower(*blossomColor);
  std::size_t start = 0;
  for (std::size_t i = 0; i <= lowered.size(); ++i) {
    if (i < lowered.size() && lowered[i] != ',') continue;
    std::string word = text::trim(std::string_view(lowered).substr(start, i - start));
    start = i + 1;
    if (word.empty()) continue;
    auto synonym = kSynonyms.find(word);
    out.insert(synonym == kSynonyms.end() ? word : synonym->second);
  }
  return out;
}

std::vector<GardenPlant> filterGardenPlants(const std::vector<GardenPlant>& plants, const Json& filters) {
  if (emptyFilterMap(filters)) return plants;
  std::vector<GardenPlant> out;
  for (const auto& gp : plants)
    if (filterMatches(gp, filters)) out.push_back(gp);
  return out;
}

Garden applyGardenFilters(const Garden& garden, const Json& filters) {
  if (emptyFilterMap(filters)) return garden;
  Garden copy = garden;
  copy.gardenPlants = filterGardenPlants(garden.gardenPlants, filters);
  return copy;
}

}  // namespace grv
