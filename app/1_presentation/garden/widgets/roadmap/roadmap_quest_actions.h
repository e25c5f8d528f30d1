#pragma once
// What the garden roadmap does when the user acts on it: the action of a tapped quest (the vision
// wizard, a reality-check note, the map, possibly after asking whether there is a house, an entry
// or paths at all, adding plants, publishing the garden), the skip confirmation, the level-up
// sheet after a quest and the one-time introduction. Each completes when what it opened has
// closed; a dismissed dialog or sheet changes nothing.
//
// Semantics ids: the question dialogs "roadmap.ask.house" / ".entry" / ".paths" with the buttons
// "<id>.skip" and "<id>.draw"; the publish sheet "roadmap.publish-sheet" with the shared
// visibility tiles "garden.visibility.tile.<option>" and "roadmap.publish-sheet.later"; "roadmap.skip-dialog" with
// ".yes" and ".no"; "roadmap.levelup-sheet" with ".continue"; "roadmap.intro-sheet" with
// ".confirm".
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/async/task.h"

class QWidget;

namespace grv {

enum class GardenQuest;
struct Garden;
struct GardenRoadmapState;
class GardenRoadmapCubit;
class Router;

Task<void> runGardenQuestAction(QWidget* context, GardenQuest quest, std::shared_ptr<GardenRoadmapCubit> cubit, Garden garden,
                                std::optional<std::string> userId);
Task<void> showGardenLevelUpSheet(QWidget* context, int level, GardenQuest quest);
Task<void> showRoadmapIntroSheet(QWidget* context, GardenRoadmapState state);
Task<bool> showRoadmapSkipDialog(QWidget* context, int rewardAmount);

// What a quest action reaches beyond its context; an empty field takes the app's: the router
// that shows the context, and the view tree's GardenBloc for a changed garden (EditGardenEvent).
struct RoadmapQuestDeps {
  Router* router = nullptr;
  std::function<void(Garden)> saveGarden;
};
Task<void> runGardenQuestAction(QWidget* context, GardenQuest quest, std::shared_ptr<GardenRoadmapCubit> cubit, Garden garden,
                                std::optional<std::string> userId, RoadmapQuestDeps deps);

}  // namespace grv
