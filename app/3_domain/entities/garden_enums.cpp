#include "app/3_domain/entities/garden_enums.h"

#include <array>
#include <cctype>

#include "platform/json/json.h"

namespace grv {

namespace {

constexpr std::array<std::string_view, 16> kGardenTypes{
    "open",   "private", "snack", "market",       "agroforest", "front",   "public",  "winter",
    "indoor", "herbal",  "woods", "forestgarden", "community",  "nursery", "orchard", "extensive"};
constexpr std::array<std::string_view, 4> kSoilTypes{"L", "M", "S", "T"};
constexpr std::array<std::string_view, 6> kSoilConditions{"S", "K", "R", "P", "W", "D"};
constexpr std::array<std::string_view, 9> kEcosystems{"F", "S", "M", "O", "W", "E", "U", "C", "K"};
constexpr std::array<std::string_view, 9> kEcosystemLong{"FOREST", "STEPPE",  "MONTANE", "OPENLAND", "WETLAND",
                                                         "EDGE",   "URBAN",   "CULTURE", "COAST"};
constexpr std::array<std::string_view, 2> kScopes{"own", "adminAll"};

template <std::size_t N>
std::optional<std::size_t> indexOf(const std::array<std::string_view, N>& names, std::string_view text) {
  for (std::size_t i = 0; i < N; ++i)
    if (names[i] == text) return i;
  return std::nullopt;
}

std::string upperTrimmed(std::string_view s) {
  const auto first = s.find_first_not_of(" \t\r\n\f\v");
  if (first == std::string_view::npos) return {};
  const auto last = s.find_last_not_of(" \t\r\n\f\v");
  std::string out(s.substr(first, last - first + 1));
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

std::string_view toCode(GardenType v) { return kGardenTypes[static_cast<std::size_t>(v)]; }
std::string_view toCode(SoilType v) { return kSoilTypes[static_cast<std::size_t>(v)]; }
std::string_view toCode(SoilConditions v) { return kSoilConditions[static_cast<std::size_t>(v)]; }
std::string_view toCode(Ecosystem v) { return kEcosystems[static_cast<std::size_t>(v)]; }
std::string_view toCode(GardenAccessScope v) { return kScopes[static_cast<std::size_t>(v)]; }
std::string toString(GardenType v) { return "GardenType." + std::string(toCode(v)); }
std::string toString(SoilType v) { return "SoilType." + std::string(toCode(v)); }
std::string toString(SoilConditions v) { return "SoilConditions." + std::string(toCode(v)); }
std::string toString(Ecosystem v) { return "Ecosystem." + std::string(toCode(v)); }
std::string toString(GardenAccessScope v) { return "GardenAccessScope." + std::string(toCode(v)); }
std::string_view longName(Ecosystem v) { return kEcosystemLong[static_cast<std::size_t>(v)]; }

std::string gardenTypeLabelKey(GardenType v) { return "tGARDEN_TYPE_" + upperTrimmed(toCode(v)); }

GardenType gardenTypeFromString(std::optional<std::string_view> text) {
  if (!text) return GardenType::open;
  auto i = indexOf(kGardenTypes, *text);
  return i ? static_cast<GardenType>(*i) : GardenType::open;
}

SoilType soilTypeFromString(std::optional<std::string_view> text) {
  if (!text) return SoilType::M;
  auto i = indexOf(kSoilTypes, *text);
  return i ? static_cast<SoilType>(*i) : SoilType::M;
}

std::vector<SoilConditions> soilConditionsFromList(const Json& value) {
  std::vector<SoilConditions> out;
  if (!value.is_array()) return out;
  for (const Json& e : value) {
    if (!e.is_string()) continue;
    if (auto i = indexOf(kSoilConditions, e.get_ref<const std::string&>())) out.push_back(static_cast<SoilConditions>(*i));
  }
  return out;
}

std::vector<Ecosystem> ecosystemsFromList(const Json& value) {
  std::vector<Ecosystem> out;
  if (!value.is_array()) return out;
  for (const Json& e : value) {
    if (!e.is_string()) continue;
    const std::string key = upperTrimmed(e.get_ref<const std::string&>());
    if (auto i = indexOf(kEcosystems, key)) {
      out.push_back(static_cast<Ecosystem>(*i));
    } else if (auto j = indexOf(kEcosystemLong, key)) {
      out.push_back(static_cast<Ecosystem>(*j));
    }
  }
  return out;
}

}  // namespace grv
