#include "app/1_presentation/garden/screens/garden_detail_rules.h"

#include <algorithm>

namespace grv {

namespace {

const Garden* findDetailGarden(const GardenState& state, std::int64_t gardenId) {
  if (const auto* loaded = std::get_if<GardenLoaded>(&state)) {
    return loaded->garden.id == gardenId ? &loaded->garden : nullptr;
  }
  if (const auto* list = std::get_if<GardenListLoaded>(&state)) {
    for (const Garden& garden : list->gardens)
      if (garden.id == gardenId) return &garden;
  }
  return nullptr;
}

bool gatesDetailPage(const GardenRoadmapState& roadmap, bool singleGarden) {
  return singleGarden && roadmap.loaded && !roadmap.retired;
}

}  // namespace

std::optional<Garden> GardenDetailRules::currentGarden(const GardenState& state, std::int64_t gardenId) {
  if (const Garden* garden = findDetailGarden(state, gardenId)) return *garden;
  return std::nullopt;
}

bool GardenDetailRules::isSingleGarden(const GardenState& state) {
  const auto* list = std::get_if<GardenListLoaded>(&state);
  return list && list->gardens.size() == 1;
}

std::optional<int> GardenDetailRules::gatedLevel(const GardenRoadmapState& roadmap, bool singleGarden) {
  if (!gatesDetailPage(roadmap, singleGarden)) return std::nullopt;
  return roadmap.level();
}

bool GardenDetailRules::unlocked(const GardenRoadmapState& roadmap, GardenQuest quest, bool singleGarden) {
  if (!singleGarden || roadmap.retired) return true;
  return roadmap.done.contains(quest);
}

std::vector<GardenTabId> GardenDetailRules::computeVisibleTabs(const GardenRoadmapState& roadmap, bool singleGarden) {
  if (!gatesDetailPage(roadmap, singleGarden))
    return {GardenTabId::dashboard, GardenTabId::plants, GardenTabId::notes, GardenTabId::tasks};
  std::vector<GardenTabId> tabs{GardenTabId::dashboard};
  for (GardenTabId tab : {GardenTabId::plants, GardenTabId::notes, GardenTabId::tasks})
    if (roadmap.done.contains(*questOfTab(tab))) tabs.push_back(tab);
  return tabs;
}

std::optional<int> GardenDetailRules::applyVisibleTabs(const std::vector<GardenTabId>& shown, int index,
                                                       const std::vector<GardenTabId>& next) {
  if (shown == next) return std::nullopt;
  const GardenTabId open =
      index >= 0 && index < static_cast<int>(shown.size()) ? shown[static_cast<std::size_t>(index)] : GardenTabId::dashboard;
  const auto at = std::find(next.begin(), next.end(), open);
  return at == next.end() ? 0 : static_cast<int>(at - next.begin());
}

std::optional<GardenQuest> GardenDetailRules::questOfTab(GardenTabId tab) {
  switch (tab) {
    case GardenTabId::dashboard: return std::nullopt;
    case GardenTabId::plants: return GardenQuest::plants;
    case GardenTabId::notes: return GardenQuest::realityCheck;
    case GardenTabId::tasks: return GardenQuest::explore;
  }
  return std::nullopt;
}

std::optional<GardenTabId> GardenDetailRules::tabOfQuest(GardenQuest quest) {
  if (quest == GardenQuest::plants) return GardenTabId::plants;
  if (quest == GardenQuest::realityCheck) return GardenTabId::notes;
  return std::nullopt;
}

GardenHeaderButtons GardenDetailRules::headerButtons(std::optional<int> gatedLevel) {
  const auto reached = [&gatedLevel](int level) { return !gatedLevel || *gatedLevel >= level; };
  GardenHeaderButtons buttons;
  buttons.map = reached(2);
  buttons.swipe = reached(3);
  buttons.exportButton = reached(8);
  buttons.futureToggle = reached(8);
  return buttons;
}

bool GardenDetailRules::shouldRebuildForGarden(const GardenState& previous, const GardenState& next,
                                               std::int64_t gardenId) {
  if (std::holds_alternative<GardenFailure>(next) || std::holds_alternative<GardenCreatedSuccessfully>(next)) return false;
  const Garden* a = findDetailGarden(previous, gardenId);
  const Garden* b = findDetailGarden(next, gardenId);
  if (previous.index() != next.index() || !a || !b) return true;
  if (a->gardenPlants.size() != b->gardenPlants.size()) return true;
  for (std::size_t i = 0; i < a->gardenPlants.size(); ++i) {
    if (a->gardenPlants[i].plant->id != b->gardenPlants[i].plant->id) return true;
  }
  return a->unlockedAwards.size() != b->unlockedAwards.size() || a->name != b->name || a->isPublic != b->isPublic ||
         a->isActive != b->isActive || a->size != b->size || a->phValue != b->phValue ||
         a->hardinessZone != b->hardinessZone || a->gardenType != b->gardenType || a->soilType != b->soilType;
}

bool GardenDetailRules::roadmapGatingChanged(const GardenRoadmapState& a, const GardenRoadmapState& b) {
  const auto done = [](const GardenRoadmapState& s, GardenQuest q) { return s.done.contains(q); };
  return a.loaded != b.loaded || a.retired != b.retired || done(a, GardenQuest::vision) != done(b, GardenQuest::vision) ||
         done(a, GardenQuest::plants) != done(b, GardenQuest::plants) ||
         done(a, GardenQuest::explore) != done(b, GardenQuest::explore);
}

bool GardenDetailRules::roadmapVisualsChanged(const GardenRoadmapState& a, const GardenRoadmapState& b) {
  return a.loaded != b.loaded || a.retired != b.retired || a.level() != b.level();
}

GardenQuestSet GardenDetailRules::newlyDoneQuests(const GardenRoadmapState& roadmap, const GardenQuestSet& seen) {
  GardenQuestSet newly;
  for (GardenQuest quest : roadmap.done)
    if (!seen.contains(quest) && !roadmap.celebrated.contains(std::string(gardenQuestId(quest)))) newly.insert(quest);
  return newly;
}

bool GardenDetailRules::createdBeforeRoadmap(const Garden& garden) {
  return garden.creationDate && garden.creationDate->toUtc() < gardenRoadmapLaunch().toUtc();
}

}  // namespace grv
