#pragma once
// GardenPlantGroup: a user-defined group of garden plants in one garden (a row, guild, area,
// zone, ...). Its icon and colour follow its type.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/json/json_fwd.h"

namespace grv {

enum class GroupIcon { viewColumn, peopleOutline, cropSquare, gridView, category, helpingHand, folderOpen };

struct GardenPlantGroup {
  std::int64_t id = 0;  // negative for a group created offline until the backend assigns one
  std::string name;
  std::optional<std::int64_t> gardenid;
  std::optional<std::string> type;  // "row", "guild", "area", "zone", "type", "needs" or "other"
  std::optional<std::string> note;

  // {"id", "name", "gardenid", "type", "note"}
  Json toJson() const;
  // A copy with another id (the local or backend id of a group created offline).
  GardenPlantGroup copyWith(std::int64_t newId) const;

  GroupIcon icon() const;
  // The colour of the type at half opacity, as 0xAARRGGBB.
  std::uint32_t color() const;

  bool operator==(const GardenPlantGroup&) const = default;
};

}  // namespace grv
