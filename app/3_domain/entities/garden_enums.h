#pragma once
// The stored enumerations of a garden: its type, main soil type, special soil conditions,
// surrounding landscape types, and the scope in which gardens are listed. Each is stored by
// its name (a letter for the soil and landscape codes); the text form is the enumeration's
// name, a dot and the value's name ("GardenType.open").
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/json/json_fwd.h"

namespace grv {

// The order is the index stored by the local database.
enum class GardenType {
  open, private_, snack, market, agroforest, front, public_, winter, indoor, herbal, woods, forestgarden,
  community, nursery, orchard, extensive
};
enum class SoilType { L, M, S, T };
enum class SoilConditions { S, K, R, P, W, D };
enum class Ecosystem { F, S, M, O, W, E, U, C, K };
enum class GardenAccessScope { own, adminAll };

std::string_view toCode(GardenType v);  // "private", "public", ...
std::string_view toCode(SoilType v);
std::string_view toCode(SoilConditions v);
std::string_view toCode(Ecosystem v);
std::string_view toCode(GardenAccessScope v);
std::string toString(GardenType v);  // "GardenType.open"
std::string toString(SoilType v);
std::string toString(SoilConditions v);
std::string toString(Ecosystem v);
std::string toString(GardenAccessScope v);
// "FOREST", "STEPPE", ...
std::string_view longName(Ecosystem v);

// The translation key that labels a garden type: "tGARDEN_TYPE_" + upper-case name.
std::string gardenTypeLabelKey(GardenType v);

// The type whose name equals the text exactly; open for anything else (also no text).
GardenType gardenTypeFromString(std::optional<std::string_view> text);
// The soil type whose letter equals the text exactly; M for anything else.
SoilType soilTypeFromString(std::optional<std::string_view> text);
// For a list: the conditions of the entries that equal a letter exactly, in order, others
// skipped; anything else gives an empty list.
std::vector<SoilConditions> soilConditionsFromList(const Json& value);
// For a list: each text entry trimmed, upper-cased and matched against the letters and long
// names; unknown and non-text entries skipped; anything else gives an empty list.
std::vector<Ecosystem> ecosystemsFromList(const Json& value);

inline constexpr GardenType kAllGardenTypes[] = {
    GardenType::open,   GardenType::private_, GardenType::snack,        GardenType::market,
    GardenType::agroforest, GardenType::front, GardenType::public_,     GardenType::winter,
    GardenType::indoor, GardenType::herbal,   GardenType::woods,        GardenType::forestgarden,
    GardenType::community, GardenType::nursery, GardenType::orchard,    GardenType::extensive};

}  // namespace grv
