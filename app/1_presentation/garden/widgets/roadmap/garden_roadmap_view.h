#pragma once
// The garden roadmap on the garden detail page: a card with a header (the level, the title, the
// progress and, for a user with one garden whose roadmap was not skipped, the completion reward
// to come), one node per quest of the garden's type and, below them, the skip link or, once every
// quest is done, the finished card. The level badge sits in the page header.
//
// A quest is locked unless it is the vision or the reality check or every quest before it in the
// garden's list is done; only a quest neither done nor locked can be tapped. Semantics ids:
// "garden.roadmap" (the card), "garden.roadmap.level", "garden.roadmap.progress" (property
// "value"), "garden.roadmap.reward-hint", "garden.roadmap.quest.<quest id>" (properties "done",
// "locked", "active"), "roadmap.skipLink", "garden.roadmap.finished", "garden.roadmap.videos",
// "garden.roadmap.finish", "garden.roadmap.reward-granted"; the badge "garden.level-badge".
#include <functional>

#include "app/3_domain/entities/garden_enums.h"

class QWidget;

namespace grv {

enum class GardenQuest;
struct GardenRoadmapState;

struct GardenRoadmapViewCallbacks {
  std::function<void(GardenQuest)> onQuestTap;
  std::function<void()> onLearnMore;
  std::function<void()> onRetire;
  std::function<void()> onSkip;
};

// `rewardAmount` is shown in the header only when `singleGarden` holds and the roadmap was not
// skipped, and in the finished card once the reward was claimed.
QWidget* createGardenRoadmapView(const GardenRoadmapState& state, GardenType gardenType, GardenRoadmapViewCallbacks callbacks,
                                 int rewardAmount, bool singleGarden, QWidget* parent);
QWidget* createGardenLevelBadge(const GardenRoadmapState& state, std::function<void()> onTap, QWidget* parent);

// Whether `quest` is locked in the state's quest list (a quest missing from the list is).
bool gardenQuestLocked(const GardenRoadmapState& state, GardenQuest quest);

}  // namespace grv
