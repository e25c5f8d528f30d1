#pragma once
// GardenBloc: the signed-in user's gardens as the pages see them. It waits at most 4 s for the
// garden repository's first sync and then follows the stored gardens; it keeps which garden is
// selected and which gardens are expanded in the overview, and the results of the in-garden
// plant filter; it writes gardens and garden plants through the repository and shows each write
// at once (the garden stream's next list settles it).
//
// The service locator makes a new one on each request: the root view provides one to all pages;
// the authentication state holder resets one of its own. It keeps nothing on disk: selection,
// expansion and filter results start empty at every launch.
//
// Rules the handlers follow:
//   - one watch loop at a time (load or watch event); a reset ends the running loop, so only
//     the loop started after it emits;
//   - a design-contest garden is a play field: plants added to it or edited in it get fixed
//     defaults, an add over the contest's budget is refused, the garden itself cannot be edited;
//   - a simulated garden or garden plant is never saved (a garden only when the user confirmed
//     replacing the real one);
//   - the task reminders of a garden plant's (or garden's) notes are cancelled before it is
//     removed;
//   - a garden edit made while user and session are gone is parked (PendingGardenEdit) and sent
//     again once both are back and the garden is in the list, within 2 hours.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/2_application/garden_bloc/garden_state.h"
#include "app/2_application/garden_bloc/pending_garden_edit.h"
#include "app/3_domain/core/translation_lookup.h"
#include "app/3_domain/intents/app_intents.h"
#include "app/3_domain/repositories/design_contest_repository.h"
#include "app/3_domain/repositories/garden_repository.h"
#include "app/3_domain/repositories/note_repository.h"
#include "app/3_domain/repositories/plant_repository.h"
#include "platform/async/scheduler.h"
#include "platform/async/stream.h"
#include "platform/async/task.h"
#include "platform/state/bloc.h"

namespace grv {

class ServiceLocator;
class UserCubit;

// Cancels the reminders of a note's task (the notification service's cancelTaskReminders).
class TaskReminderCanceller {
 public:
  virtual ~TaskReminderCanceller() = default;
  virtual Task<void> cancelTaskReminders(std::string taskId) = 0;
};

// What the holder reaches besides its four services. Unset members take the process's.
struct GardenBlocServices {
  std::shared_ptr<DesignContestRepository> contests;  // none: no contest budget is checked
  std::shared_ptr<UserCubit> users;                   // none: looked up in the locator when needed
  ServiceLocator* locator = nullptr;                  // default: sl()
  std::function<bool()> hasSession;                   // default: SessionGuard::hasSession
  std::function<std::string()> describeSession;       // the no-user line's "auth session" part
  std::function<void(const std::string& task)> reportRoadmapTask;  // the home roadmap, by task id ("add_plant"); none: skipped
  TranslationLookup translate;                        // default: the app's translations
  WidthAtAgeFn widthAtAge;                            // default: GrowthModel::estimatedWidthAtAge
  Scheduler* scheduler = nullptr;                     // default: the process scheduler
};

class GardenBloc : public Bloc<GardenEvent, GardenState>, public ActiveGardenAccess {
 public:
  static constexpr Duration kFirstSyncWait = std::chrono::seconds(4);

  GardenBloc(std::shared_ptr<GardenRepository> gardens, std::shared_ptr<PlantRepository> plants,
             std::shared_ptr<NoteRepository> notes, std::shared_ptr<TaskReminderCanceller> reminders,
             GardenBlocServices services = {});

  // The newest stored copy of a garden (from the last list either loop delivered); none for a
  // missing id or a garden not in that list.
  std::optional<Garden> latestStoredGarden(std::optional<std::int64_t> gardenId) const;

  // Drops a parked edit, stops listening for the sign-in, ends the watch loop, then closes.
  void close();

  // ---- ActiveGardenAccess: the garden of a GardenLoaded, or the selected garden of a list ----
  std::optional<ActiveGarden> activeGarden() const override;
  void addGardenPlant(GardenPlant plant) override;
  void removeGardenPlants(std::vector<std::int64_t> gardenPlantIds) override;

  const std::string& instanceTag() const { return instanceTag_; }
  const PendingGardenEdit& pendingEdit() const { return pendingEdit_; }
  bool watchingForSignIn() const { return signInSubscription_.isActive(); }

 protected:
  void onChange(const GardenState& current, const GardenState& next) override;

 private:
  struct WatchLoop;

  // ---- loading and watching ----
  Task<void> onLoadGardens(Emitter<GardenState>& emit);
  Task<void> onWatchAllGardens(WatchAllGardensEvent event, Emitter<GardenState>& emit);
  Task<void> onLoadGardenById(LoadGardenByIdEvent event, Emitter<GardenState>& emit);
  void onSetSelectedGardenById(std::int64_t gardenId, Emitter<GardenState>& emit);
  void onClearSelectedGarden(Emitter<GardenState>& emit);
  void onToggleGardenExpansion(std::int64_t gardenId, Emitter<GardenState>& emit);
  void onReset(Emitter<GardenState>& emit);
  Task<bool> waitForFirstSync();
  std::shared_ptr<WatchLoop> openWatch(GardenAccessScope scope, std::optional<std::int64_t> specificGardenId);
  void endWatch(const std::shared_ptr<WatchLoop>& loop);

  // ---- garden plants ----
  Task<void> onAddGardenPlant(AddGardenPlantEvent event, Emitter<GardenState>& emit);
  Task<void> onEditGardenPlant(EditGardenPlantEvent event, Emitter<GardenState>& emit);
  Task<void> onRemoveGardenPlant(RemoveGardenPlantEvent event, Emitter<GardenState>& emit);
  Task<void> onRemoveGardenPlants(RemoveGardenPlantsEvent event, Emitter<GardenState>& emit);
  void onUpdateGardenPlants(const UpdateGardenPlantsEvent& event, Emitter<GardenState>& emit);
  Task<void> onSearchFilter(GardenPlantSearchFilterEvent event, Emitter<GardenState>& emit);
  GardenPlant applyContestDefaults(GardenPlant gardenPlant) const;
  Task<std::optional<std::string>> contestBudgetDenial(Garden garden, GardenPlant gardenPlant);
  // Cancels the reminders of the tasks of the user's own notes that the filter finds.
  Task<void> cancelNoteReminders(NotesFilter filter, std::string what);

  // ---- gardens ----
  Task<void> onCreateGarden(CreateGardenEvent event, Emitter<GardenState>& emit);
  Task<void> onEditGarden(EditGardenEvent event, Emitter<GardenState>& emit);
  Task<void> onRemoveGarden(RemoveGardenEvent event, Emitter<GardenState>& emit);
  Task<void> onUpdateGardenAwards(UpdateGardenAwardsEvent event, Emitter<GardenState>& emit);

  // ---- parked edits ----
  void watchForSignIn();
  void replayParkedEdit();
  void logNoUser(const std::string& operation, std::optional<std::int64_t> gardenId) const;
  bool hasUser() const;
  std::shared_ptr<UserCubit> userCubit() const;

  // ---- shared by the write handlers ----
  std::optional<Garden> gardenById(std::optional<std::int64_t> id) const;
  std::vector<Garden> freshestGardens(const std::vector<Garden>& fallback) const;
  void restoreOrRewatch(const GardenState& previous, Emitter<GardenState>& emit);
  void reportRoadmap(const std::string& task) const;
  void logState(const std::string& label, const GardenState& state);

  std::shared_ptr<GardenRepository> gardens_;
  std::shared_ptr<PlantRepository> plants_;
  std::shared_ptr<NoteRepository> notes_;
  std::shared_ptr<TaskReminderCanceller> reminders_;
  GardenBlocServices services_;
  Scheduler& scheduler_;

  std::string instanceTag_;
  bool isWatching_ = false;
  std::shared_ptr<WatchLoop> watchLoop_;
  std::uint64_t resets_ = 0;
  std::vector<Garden> lastGardens_;
  std::optional<std::int64_t> pendingSelectedGardenId_;
  std::optional<SearchFilterPlants> pendingSearchFilter_;
  std::optional<GardenListLoaded> lastListState_;
  bool failureShown_ = false;
  PendingGardenEdit pendingEdit_;
  Subscription signInSubscription_;
  std::optional<GardenState> lastLoggedState_;
};

// The ids of the gardens the overview shows expanded at first: all of fewer than 4 gardens,
// else only the first one (gardens without id are left out).
std::set<std::int64_t> initialExpandedGardenIds(const std::vector<Garden>& gardens);

// The name of the operating system the program runs on ("Debian GNU/Linux 12 (bookworm)").
std::string runningPlatformName();

}  // namespace grv
