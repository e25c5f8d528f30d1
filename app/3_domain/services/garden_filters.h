#pragma once
// Garden filters: the plant filter of the garden map, the 2.5D view and the dashboard keeps the
// garden plants that match a filter map built by the filter panel.
//
// The filter map is a JSON object; the panel sets a key only when something is selected, and the
// plant must pass every key, in the map's order:
//   "layer"            list of layer letters ("B"; null for no layer)   the plant's layer is listed
//   "status"           list of status names ("idea")                    its status is listed
//   "type"             list of growth type codes                         its species' growtype is listed
//   "planted"          list of booleans                                  its isPlanted is listed
//   "onlyWithGeoData"  true                                              it has at least one position
//   "blossom_months"   list of integers                                  one of its blossom month numbers is listed
//   "fruit_months"     list of integers                                  one of its fruit month numbers is listed
//   "growrate"         list of integers                                  its growrate is listed
//   "shadow"           list of integers                                  its shadowtolerance is listed
//   "roottype"         list of texts                                     its root type contains one ("F" also matches "A")
//   "blossom_color"    list of colour words                              one of its normalised blossom colours is listed
//   "pollination"      list of texts                                     its pollination text contains one
// A key whose value is not a list does not filter ("onlyWithGeoData" aside), nor does an unknown
// key. From "planted" on, only the values of the expected kind count, and a list left with none
// does not filter. A filter value that is no JSON object counts as an empty map.
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/3_domain/entities/garden_plant.h"
#include "platform/json/json.h"

namespace grv {

struct Garden;

// The garden itself for an empty map, else a copy with only the matching plants.
Garden applyGardenFilters(const Garden& garden, const Json& filters);
// The plants themselves for an empty map, else the matching ones in order.
std::vector<GardenPlant> filterGardenPlants(const std::vector<GardenPlant>& plants, const Json& filters);
// The normalised colour words of a blossom colour text: lower-cased, split at ",", trimmed,
// synonyms mapped ("white" and "weiss" to "weiß", "violet", "violett" and "purple" to "lila",
// "gruen" to "grün", "hellgruen" to "hellgrün").
std::set<std::string> blossomColorsOf(const std::optional<std::string>& blossomColor);

}  // namespace grv
