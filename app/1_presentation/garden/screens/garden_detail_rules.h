#pragma once
// The garden detail page's rules, as pure functions of the states it reads: which garden it
// shows, when its body is built again, and how the garden roadmap gates its tabs, header buttons,
// panels and menu entries.
//
// The roadmap gates the page only for a user whose garden list holds exactly this one garden
// ("single garden"); a visited garden (GardenLoaded) and a user with two or more gardens see
// everything, and so does a retired roadmap.
#include <cstdint>
#include <optional>
#include <vector>

#include "app/2_application/garden_bloc/garden_state.h"
#include "app/2_application/garden_roadmap/garden_roadmap_cubit.h"

namespace grv {

// The header buttons that the gated level lets appear (add photo and the level badge do not
// depend on it; the gallery needs photos).
struct GardenHeaderButtons {
  bool map = false;     // level 2
  bool swipe = false;   // level 3
  bool exportButton = false;  // level 8
  bool futureToggle = false;  // level 8
  bool operator==(const GardenHeaderButtons&) const = default;
};

struct GardenDetailRules {
  // The page's garden in a GardenBloc state: GardenLoaded with that id, or the first garden of
  // GardenListLoaded with that id; none otherwise.
  static std::optional<Garden> currentGarden(const GardenState& state, std::int64_t gardenId);
  // GardenListLoaded with exactly one garden.
  static bool isSingleGarden(const GardenState& state);

  // The roadmap's level while it gates the page (single garden, hydrated, not retired), else none.
  static std::optional<int> gatedLevel(const GardenRoadmapState& roadmap, bool singleGarden);
  // Whether a panel gated by `quest` is shown: always unless single garden and not retired;
  // then once the quest is done (also while the roadmap is not hydrated).
  static bool unlocked(const GardenRoadmapState& roadmap, GardenQuest quest, bool singleGarden);
  // All four tabs unless the roadmap gates the page; then the dashboard and the tabs whose quest is
  // done (plants: plants, notes: realityCheck, tasks: explore), in this order.
  static std::vector<GardenTabId> computeVisibleTabs(const GardenRoadmapState& roadmap, bool singleGarden);
  // The index to open when the tabs change from `shown` (open at `index`) to `next`: the open tab's
  // new position, else 0 (the dashboard). None when the lists are equal (nothing to change).
  static std::optional<int> applyVisibleTabs(const std::vector<GardenTabId>& shown, int index,
                                             const std::vector<GardenTabId>& next);
  // The quest that unlocks a tab (none for the dashboard), and the tab a quest unlocks.
  static std::optional<GardenQuest> questOfTab(GardenTabId tab);
  static std::optional<GardenTabId> tabOfQuest(GardenQuest quest);
  static GardenHeaderButtons headerButtons(std::optional<int> gatedLevel);

  // Whether the page body is built again for a new GardenBloc state: never for a failure or a
  // created garden; always when the kind changes or either state lacks the garden; else when the
  // plant count, any plant's catalogue id, the award count, the name, the public and active flags,
  // the size, the pH, the zone, the garden type or the soil type differ.
  static bool shouldRebuildForGarden(const GardenState& previous, const GardenState& next, std::int64_t gardenId);

  // The dashboard follows the gating (hydrated, retired, vision, plants, explore); the header, the
  // level badge, the menu and the roadmap section follow the visuals (hydrated, retired, level).
  static bool roadmapGatingChanged(const GardenRoadmapState& a, const GardenRoadmapState& b);
  static bool roadmapVisualsChanged(const GardenRoadmapState& a, const GardenRoadmapState& b);

  // The quests done in `roadmap` that are neither in `seen` nor celebrated; of these the furthest
  // in quest order is the one celebrated with a sheet.
  static GardenQuestSet newlyDoneQuests(const GardenRoadmapState& roadmap, const GardenQuestSet& seen);
  // Gardens made before the roadmap's launch get the intro once and no level-up sheets.
  static bool createdBeforeRoadmap(const Garden& garden);
};

}  // namespace grv
