#pragma once
// PlantRegion: the eight world regions of a plant's origin, and the classifier that reads a
// plant's free-text region (catalogue codes, markers or English words) into them.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/json/json_fwd.h"

namespace grv {

enum class PlantRegion { wna, ena, mam, sam, eur, afr, asia, oze };

inline constexpr PlantRegion kAllPlantRegions[] = {PlantRegion::wna, PlantRegion::ena, PlantRegion::mam,
                                                   PlantRegion::sam, PlantRegion::eur, PlantRegion::afr,
                                                   PlantRegion::asia, PlantRegion::oze};

std::string_view toCode(PlantRegion region);
// "PlantRegion.eur"
std::string toString(PlantRegion region);
// The region whose name equals the trimmed, lower-cased text; none otherwise.
std::optional<PlantRegion> plantRegionFromName(const std::optional<std::string>& name);
// Each element read by plantRegionFromName (numbers and other values by their text); unknown
// elements dropped; order kept.
std::vector<PlantRegion> plantRegionsFromNames(const Json& names);

struct PlantRegionMatch {
  std::vector<PlantRegion> regions;  // in the order found, each once
  std::string labelKey;              // translation key, "" when none
  std::optional<std::string> raw;    // the trimmed text; none for fixed results and exact codes
  bool isUnknown = false;
  bool isCultivated = false;
  bool operator==(const PlantRegionMatch&) const = default;
};

struct PlantRegionClassifier {
  static PlantRegionMatch classify(std::string_view text);
  static std::vector<PlantRegion> regionsOf(std::string_view text);
};

}  // namespace grv
