#pragma once
// The garden roadmap's view on the garden detail page and its level badge.
#include <functional>

#include "app/2_application/garden_roadmap/garden_roadmap_cubit.h"
#include "app/3_domain/entities/garden_enums.h"

class QWidget;

namespace grv {

struct GardenRoadmapViewCallbacks {
  std::function<void(GardenQuest)> onQuestTap;
  std::function<void()> onLearnMore;
  std::function<void()> onRetire;
  std::function<void()> onSkip;
};

QWidget* createGardenRoadmapView(const GardenRoadmapState& state, GardenType gardenType,
                                 GardenRoadmapViewCallbacks callbacks, int rewardAmount, bool singleGarden,
                                 QWidget* parent);
QWidget* createGardenLevelBadge(const GardenRoadmapState& state, std::function<void()> onTap, QWidget* parent);

}  // namespace grv
