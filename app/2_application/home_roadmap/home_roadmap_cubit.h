#pragma once
// HomeRoadmapCubit: the nine first steps a new user sees on the home screen (search plants,
// create a garden, add a plant, open the map, place a plant, play a game, claim an achievement,
// view the community map, like a garden). One instance lives for the process (a lazy singleton
// of the service locator, also registered as the accounts' HomeRoadmapReset); the places where a
// step happens report it through reportRoadmapTask.
//
// Progress is kept per device in the preferences through UserPreferences ("home_roadmap_progress",
// "home_roadmap_seeded", "home_roadmap_done_local", "home_roadmap_celebrate_pending"). The first
// hydrate of a user seeds the progress from what the user already has (gardens, plants, placed
// plants, played games) and finishes the roadmap silently for a user with a garden and a plant.
// Finishing (the last step reported, or a skip with one or two steps left) sets the device's
// done flag and marks "home_roadmap_done" on the user's backend row without waiting; a failed
// backend write is only logged and tried again by the next finish. A completion celebration
// stays pending, also across restarts, until acknowledged. A sign-out resets the local state.
//
// A preview instance (preview()) starts hydrated and only changes its own state: no
// preferences, analytics or backend.
#include <array>
#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/3_domain/entities/custom_user.h"
#include "app/3_domain/entities/garden.h"
#include "app/3_domain/repositories/account_services.h"
#include "platform/json/json_fwd.h"
#include "platform/state/cubit.h"

namespace grv {

class ServiceLocator;
class UserRepository;

enum class RoadmapTask {
  searchPlants,
  createGarden,
  addPlant,
  openMap,
  placePlant,
  playGame,
  claimAchievement,
  viewCommunityMap,
  likeGarden,
};
inline constexpr std::array kAllRoadmapTasks = {
    RoadmapTask::searchPlants,     RoadmapTask::createGarden,     RoadmapTask::addPlant,
    RoadmapTask::openMap,          RoadmapTask::placePlant,       RoadmapTask::playGame,
    RoadmapTask::claimAchievement, RoadmapTask::viewCommunityMap, RoadmapTask::likeGarden,
};

struct RoadmapTaskX {
  // The text id used in the preferences and analytics ("search_plants", ...).
  static std::string_view id(RoadmapTask task);
  // How often the step must happen: 3 for searchPlants, else 1.
  static int target(RoadmapTask task);
  // The task with that id; none for an unknown id.
  static std::optional<RoadmapTask> fromId(std::string_view id);
};

struct HomeRoadmapState {
  bool hydrated = false;     // belongs to a signed-in user
  bool done = false;         // completed or skipped
  bool celebrating = false;  // the completion celebration is to be shown
  std::map<RoadmapTask, int> progress;  // each 0..target; absent means 0

  HomeRoadmapState copyWith(std::optional<bool> newCelebrating, std::optional<std::map<RoadmapTask, int>> newProgress) const;
  int progressFor(RoadmapTask task) const;
  bool isDone(RoadmapTask task) const;
  int completedCount() const;
  int remaining() const { return static_cast<int>(kAllRoadmapTasks.size()) - completedCount(); }
  // One or two steps left.
  bool canSkip() const { return remaining() >= 1 && remaining() <= 2; }
  double overallFraction() const { return static_cast<double>(completedCount()) / kAllRoadmapTasks.size(); }

  bool operator==(const HomeRoadmapState&) const = default;
};

class HomeRoadmapCubit : public Cubit<HomeRoadmapState>, public HomeRoadmapReset {
 public:
  // Analytics events (event, screen, metadata); the app's queue when not given.
  using Tracker = std::function<void(std::string event, std::string screen, Json metadata)>;

  explicit HomeRoadmapCubit(std::shared_ptr<UserRepository> users, Tracker track = {});
  // The roadmap preview page's instance: hydrated, not done, no progress; changes its own state only.
  static std::shared_ptr<HomeRoadmapCubit> preview(std::shared_ptr<UserRepository> users);

  bool isPreview() const { return preview_; }

  // Once per user (until resetLocal): nothing without a user or with an empty id.
  void hydrate(const std::vector<Garden>& gardens, const std::optional<CustomUser>& user);
  // Adds `amount` to a step; ignored before hydration, after finishing and for a done step.
  void report(RoadmapTask task, int amount = 1);
  // Finishes without celebration when one or two steps are left.
  void skip();
  // Ends the celebration (the pending flag is cleared first).
  void acknowledgeCelebration();
  // Forgets the device's roadmap state and the hydrated user; back to the initial state.
  void resetLocal();
  // HomeRoadmapReset (sign-out, account deletion): resetLocal, its error handed to `done`.
  void resetLocal(Completion<std::exception_ptr> done) override;

 private:
  HomeRoadmapCubit(std::shared_ptr<UserRepository> users, Tracker track, bool preview);
  void finish(std::map<RoadmapTask, int> progress, bool celebrate, bool skipped);
  void track(std::string event, Json metadata) const;
  void storeProgress(const std::map<RoadmapTask, int>& progress) const;

  std::shared_ptr<UserRepository> users_;
  Tracker track_;
  bool preview_ = false;
  bool hydratedOnce_ = false;
  std::string userId_;
};

// Reports one step of the home roadmap to the locator's HomeRoadmapCubit (the process locator by
// default); any failure (no roadmap registered, preferences not open) is swallowed.
void reportRoadmapTask(RoadmapTask task);
void reportRoadmapTask(RoadmapTask task, ServiceLocator& locator);

}  // namespace grv
