#pragma once
// The garden roadmap's quests: up to eight steps from the first idea to a planted and published
// garden, derived from the garden's data (drawn layers, plants, visibility) and from the named
// flags stored with the garden (Garden::roadmap). Pure rules; the garden map page uses them
// directly, GardenRoadmapCubit holds them for the garden detail page, and the backend's roadmap
// reward derives them on the stored rows of a garden.
//
// A flag is set when the roadmap map holds the value true under its key; any other value counts
// as not set. Flags: "vision", "reality_check", "house_skipped", "entry_skipped",
// "paths_skipped", "explored_calendar", "explored_selfsuff", "explored_panels",
// "publish_declined", "roadmap_intro_seen", "roadmap_skipped", "roadmap_retired",
// "reward_claimed" and "celebrated_<quest id>".
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "app/3_domain/entities/garden.h"
#include "platform/time/date_time.h"

namespace grv {

enum class GardenQuest { vision, realityCheck, house, entry, paths, plants, explore, publish };
using GardenQuestSet = std::set<GardenQuest>;  // iterates in quest order

// The garden detail page's tabs.
enum class GardenTabId { dashboard, plants, notes, tasks };

// "vision", "reality_check", "house", "entry", "paths", "plants", "explore", "publish".
std::string_view gardenQuestId(GardenQuest quest);
// "celebrated_" followed by the quest's id.
std::string celebratedFlagFor(GardenQuest quest);

// 2026-07-16 00:00 UTC: gardens created before it get the explore quest once they are
// established and have three plants.
DateTime gardenRoadmapLaunch();

// True when `flags` (an object) holds the value true under `key`.
bool gardenRoadmapFlagSet(const Json& flags, std::string_view key);

// The quests done for the garden (see the rules in garden_quests.cpp).
GardenQuestSet deriveGardenQuests(const Garden& garden);
// All eight quests in order; without vision for market, agroforest, woods, nursery, orchard and
// extensive gardens. No type: all eight.
std::vector<GardenQuest> gardenQuestOrderFor(std::optional<GardenType> type);
// False for private and front gardens, true otherwise (also without a type).
bool gardenAllowsQuestSkips(std::optional<GardenType> type);

struct GardenUnlocks {
  // A map button gated by a quest is unlocked once that quest is done; other buttons always are.
  // "layerPanel", "measure": house; "labels", "terrain", "grid", "dronePhoto": entry;
  // "pathTime", "plantMode": paths; "contour", "wetness", "geoOverlays", "shadow",
  // "pdfSnapshot": plants.
  static bool mapButtonUnlocked(std::string_view buttonId, const GardenQuestSet& done);
};

}  // namespace grv
