#pragma once
// What a tapped roadmap quest does, and the roadmap's sheets and dialogs.
#include <memory>
#include <optional>
#include <string>

#include "app/2_application/garden_roadmap/garden_roadmap_cubit.h"
#include "platform/async/task.h"

class QWidget;

namespace grv {

Task<void> runGardenQuestAction(QWidget* context, GardenQuest quest, std::shared_ptr<GardenRoadmapCubit> cubit,
                                Garden garden, std::optional<std::string> userId);
Task<void> showGardenLevelUpSheet(QWidget* context, int level, GardenQuest quest);
Task<void> showRoadmapIntroSheet(QWidget* context, GardenRoadmapState state);
Task<bool> showRoadmapSkipDialog(QWidget* context, int rewardAmount);

}  // namespace grv
