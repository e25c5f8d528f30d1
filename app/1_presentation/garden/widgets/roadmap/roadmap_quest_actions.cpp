#include "app/1_presentation/garden/widgets/roadmap/roadmap_quest_actions.h"

namespace grv {

// stand-in: the quest actions and the roadmap's sheets come with their own work.
Task<void> runGardenQuestAction(QWidget*, GardenQuest, std::shared_ptr<GardenRoadmapCubit>, Garden,
                                std::optional<std::string>) {
  co_return;
}
Task<void> showGardenLevelUpSheet(QWidget*, int, GardenQuest) { co_return; }
Task<void> showRoadmapIntroSheet(QWidget*, GardenRoadmapState) { co_return; }
Task<bool> showRoadmapSkipDialog(QWidget*, int) { co_return false; }

}  // namespace grv
