#include "app/3_domain/entities/garden_plant_group.h"

#include <map>
#include "app/3_domain/core/map_reader.h"

namespace grv {

namespace {


const std::map<std::string, std::uint32_t, std::less<>>& colorTable() {
  static const std::map<std::string, std::uint32_t, std::less<>> table{
      {"row", 0xFFA5D6A7},  {"guild", 0xFF90CAF9}, {"area", 0xFFFFCC80},  {"zone", 0xFFCE93D8},
      {"type", 0xFF80CBC4}, {"needs", 0xFFEF9A9A}, {"other", 0xFFE0E0E0},
  };
  return table;
}

constexpr std::uint32_t kOtherColor = 0xFFE0E0E0;
constexpr std::uint32_t kHalfAlpha = 0x80000000;  // alpha 0.5 (round(127.5) = 128)

}  // namespace

Json GardenPlantGroup::toJson() const {
  Json m = Json::object();
  m["id"] = id;
  m["name"] = name;
  m["gardenid"] = gardenid ? Json(*gardenid) : Json();
  m["type"] = orNull(type);
  m["note"] = orNull(note);
  return m;
}

GardenPlantGroup GardenPlantGroup::copyWith(std::int64_t newId) const {
  GardenPlantGroup g = *this;
  g.id = newId;
  return g;
}

GroupIcon GardenPlantGroup::icon() const {
  const std::string_view t = type ? std::string_view(*type) : std::string_view();
  if (t == "row") return GroupIcon::viewColumn;
  if (t == "guild") return GroupIcon::peopleOutline;
  if (t == "area") return GroupIcon::cropSquare;
  if (t == "zone") return GroupIcon::gridView;
  if (t == "type") return GroupIcon::category;
  if (t == "needs") return GroupIcon::helpingHand;
  return GroupIcon::folderOpen;
}

std::uint32_t GardenPlantGroup::color() const {
  std::uint32_t opaque = kOtherColor;
  if (type) {
    const auto& table = colorTable();
    if (auto it = table.find(*type); it != table.end()) opaque = it->second;
  }
  return (opaque & 0x00FFFFFF) | kHalfAlpha;
}

}  // namespace grv
