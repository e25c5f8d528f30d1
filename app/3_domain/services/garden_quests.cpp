#include "app/3_domain/services/garden_quests.h"

#include <algorithm>
#include <utility>

namespace grv {

namespace {

bool gardenHasLayerType(const Garden& garden, std::string_view type) {
  if (!garden.layers) return false;
  return std::any_of(garden.layers->begin(), garden.layers->end(),
                     [type](const GardenLayer& layer) { return layer->type == type; });
}

}  // namespace

std::string_view gardenQuestId(GardenQuest quest) {
  switch (quest) {
    case GardenQuest::vision: return "vision";
    case GardenQuest::realityCheck: return "reality_check";
    case GardenQuest::house: return "house";
    case GardenQuest::entry: return "entry";
    case GardenQuest::paths: return "paths";
    case GardenQuest::plants: return "plants";
    case GardenQuest::explore: return "explore";
    case GardenQuest::publish: return "publish";
  }
  return "vision";
}

std::string celebratedFlagFor(GardenQuest quest) { return "celebrated_" + std::string(gardenQuestId(quest)); }

DateTime gardenRoadmapLaunch() { return DateTime::utc(2026, 7, 16); }

bool gardenRoadmapFlagSet(const Json& flags, std::string_view key) {
  if (!flags.is_object()) return false;
  const auto it = flags.find(std::string(key));
  return it != flags.end() && it->is_boolean() && it->get<bool>();
}

// house: "house_skipped" or a "structures" layer; entry: "entry_skipped" or an "entry" layer;
// paths: "entry_skipped", "paths_skipped" or a "pathes" layer; plants: a garden plant. The
// garden is established with a plant and house, entry or paths done: then vision and the
// reality check count as done without their flags. explore: three plants and either
// "explored_panels" or (created before the launch and established). publish: not private, or
// "publish_declined".
GardenQuestSet deriveGardenQuests(const Garden& garden) {
  const Json& flags = garden.roadmap;
  const auto flag = [&flags](std::string_view key) { return gardenRoadmapFlagSet(flags, key); };
  const std::size_t plantCount = garden.gardenPlants.size();

  const bool house = flag("house_skipped") || gardenHasLayerType(garden, "structures");
  const bool entry = flag("entry_skipped") || gardenHasLayerType(garden, "entry");
  const bool paths = flag("entry_skipped") || flag("paths_skipped") || gardenHasLayerType(garden, "pathes");
  const bool plants = plantCount > 0;
  const bool established = plants && (house || entry || paths);
  const bool createdBeforeLaunch = garden.creationDate && *garden.creationDate < gardenRoadmapLaunch();

  GardenQuestSet done;
  if (flag("vision") || established) done.insert(GardenQuest::vision);
  if (flag("reality_check") || established) done.insert(GardenQuest::realityCheck);
  if (house) done.insert(GardenQuest::house);
  if (entry) done.insert(GardenQuest::entry);
  if (paths) done.insert(GardenQuest::paths);
  if (plants) done.insert(GardenQuest::plants);
  if (plantCount >= 3 && (flag("explored_panels") || (createdBeforeLaunch && established)))
    done.insert(GardenQuest::explore);
  if (garden.publicVisibility != "private" || flag("publish_declined")) done.insert(GardenQuest::publish);
  return done;
}

std::vector<GardenQuest> gardenQuestOrderFor(std::optional<GardenType> type) {
  std::vector<GardenQuest> order = {GardenQuest::vision, GardenQuest::realityCheck, GardenQuest::house,
                                    GardenQuest::entry,  GardenQuest::paths,        GardenQuest::plants,
                                    GardenQuest::explore, GardenQuest::publish};
  if (!type) return order;
  switch (*type) {
    case GardenType::market:
    case GardenType::agroforest:
    case GardenType::woods:
    case GardenType::nursery:
    case GardenType::orchard:
    case GardenType::extensive:
      order.erase(order.begin());
      break;
    default:
      break;
  }
  return order;
}

bool gardenAllowsQuestSkips(std::optional<GardenType> type) {
  return !type || (*type != GardenType::private_ && *type != GardenType::front);
}

bool GardenUnlocks::mapButtonUnlocked(std::string_view buttonId, const GardenQuestSet& done) {
  static const std::pair<std::string_view, GardenQuest> gates[] = {
      {"layerPanel", GardenQuest::house},  {"measure", GardenQuest::house},     {"labels", GardenQuest::entry},
      {"terrain", GardenQuest::entry},     {"grid", GardenQuest::entry},        {"dronePhoto", GardenQuest::entry},
      {"pathTime", GardenQuest::paths},    {"plantMode", GardenQuest::paths},   {"contour", GardenQuest::plants},
      {"wetness", GardenQuest::plants},    {"geoOverlays", GardenQuest::plants}, {"shadow", GardenQuest::plants},
      {"pdfSnapshot", GardenQuest::plants},
  };
  for (const auto& [id, quest] : gates)
    if (id == buttonId) return done.contains(quest);
  return true;
}

}  // namespace grv
