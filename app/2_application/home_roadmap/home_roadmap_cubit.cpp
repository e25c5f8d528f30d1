#include "app/2_application/home_roadmap/home_roadmap_cubit.h"

#include <algorithm>

#include "app/3_domain/repositories/user_repository.h"
#include "app/core/analytics_bridge.h"
#include "app/core/user_preferences.h"
#include "platform/di/service_locator.h"
#include "platform/json/json.h"
#include "platform/log/logger.h"

namespace grv {

namespace {

constexpr const char* kHomeRoadmapScreen = "home_roadmap";

std::map<std::string, std::int64_t> encodeRoadmapProgress(const std::map<RoadmapTask, int>& progress) {
  std::map<std::string, std::int64_t> out;
  for (const auto& [task, count] : progress) out.emplace(std::string(RoadmapTaskX::id(task)), count);
  return out;
}

// A preview starts hydrated; the real roadmap waits for its user.
HomeRoadmapState startingRoadmapState(bool preview) {
  HomeRoadmapState start;
  start.hydrated = preview;
  return start;
}

bool allRoadmapTasksDone(const HomeRoadmapState& state) { return state.remaining() == 0; }

void noteRoadmapPrefsWrite(const PrefsWrite& written, const char* what) {
  if (!written) logger().error(std::string("Home roadmap: ") + what + " could not be stored", written.error().message);
}

}  // namespace

std::string_view RoadmapTaskX::id(RoadmapTask task) {
  switch (task) {
    case RoadmapTask::searchPlants: return "search_plants";
    case RoadmapTask::createGarden: return "create_garden";
    case RoadmapTask::addPlant: return "add_plant";
    case RoadmapTask::openMap: return "open_map";
    case RoadmapTask::placePlant: return "place_plant";
    case RoadmapTask::playGame: return "play_game";
    case RoadmapTask::claimAchievement: return "claim_achievement";
    case RoadmapTask::viewCommunityMap: return "view_community_map";
    case RoadmapTask::likeGarden: return "like_garden";
  }
  return "search_plants";
}

int RoadmapTaskX::target(RoadmapTask task) { return task == RoadmapTask::searchPlants ? 3 : 1; }

std::optional<RoadmapTask> RoadmapTaskX::fromId(std::string_view id) {
  for (RoadmapTask task : kAllRoadmapTasks)
    if (RoadmapTaskX::id(task) == id) return task;
  return std::nullopt;
}

HomeRoadmapState HomeRoadmapState::copyWith(std::optional<bool> newCelebrating,
                                            std::optional<std::map<RoadmapTask, int>> newProgress) const {
  HomeRoadmapState next = *this;
  if (newCelebrating) next.celebrating = *newCelebrating;
  if (newProgress) next.progress = std::move(*newProgress);
  return next;
}

int HomeRoadmapState::progressFor(RoadmapTask task) const {
  const auto it = progress.find(task);
  return it == progress.end() ? 0 : it->second;
}

bool HomeRoadmapState::isDone(RoadmapTask task) const { return progressFor(task) >= RoadmapTaskX::target(task); }

int HomeRoadmapState::completedCount() const {
  return static_cast<int>(std::count_if(kAllRoadmapTasks.begin(), kAllRoadmapTasks.end(),
                                        [this](RoadmapTask task) { return isDone(task); }));
}

HomeRoadmapCubit::HomeRoadmapCubit(std::shared_ptr<UserRepository> users, Tracker track)
    : HomeRoadmapCubit(std::move(users), std::move(track), false) {}

HomeRoadmapCubit::HomeRoadmapCubit(std::shared_ptr<UserRepository> users, Tracker track, bool preview)
    : Cubit(startingRoadmapState(preview)), users_(std::move(users)), track_(std::move(track)), preview_(preview) {}

std::shared_ptr<HomeRoadmapCubit> HomeRoadmapCubit::preview(std::shared_ptr<UserRepository> users) {
  return std::shared_ptr<HomeRoadmapCubit>(new HomeRoadmapCubit(std::move(users), Tracker(), true));
}

void HomeRoadmapCubit::track(std::string event, Json metadata) const {
  if (track_) return track_(std::move(event), kHomeRoadmapScreen, std::move(metadata));
  trackEvent(std::move(event), std::move(metadata), std::string(kHomeRoadmapScreen));
}

void HomeRoadmapCubit::storeProgress(const std::map<RoadmapTask, int>& progress) const {
  noteRoadmapPrefsWrite(UserPreferences::instance().setRoadmapProgress(encodeRoadmapProgress(progress)), "the progress");
}

void HomeRoadmapCubit::hydrate(const std::vector<Garden>& gardens, const std::optional<CustomUser>& user) {
  if (preview_ || hydratedOnce_ || !user || user->id.empty()) return;
  auto& prefs = UserPreferences::instance();
  hydratedOnce_ = true;
  userId_ = user->id;

  if (user->homeRoadmapDone || prefs.getRoadmapDoneLocal()) {
    HomeRoadmapState finished;
    finished.hydrated = true;
    finished.done = true;
    finished.celebrating = prefs.getRoadmapCelebratePending();
    emit(std::move(finished));
    return;
  }

  std::map<RoadmapTask, int> progress;
  for (const auto& [id, count] : prefs.getRoadmapProgress()) {
    const auto task = RoadmapTaskX::fromId(id);
    if (!task) continue;
    progress[*task] = static_cast<int>(std::clamp<std::int64_t>(count, 0, RoadmapTaskX::target(*task)));
  }

  if (!prefs.getRoadmapSeeded()) {
    const bool hasGarden = !gardens.empty();
    bool hasPlant = false;
    bool placed = false;
    for (const Garden& garden : gardens) {
      if (!garden.gardenPlants.empty()) hasPlant = true;
      for (const GardenPlant& plant : garden.gardenPlants)
        if (plant.geoData && !plant.geoData->is_null()) placed = true;
    }
    if (hasGarden) progress[RoadmapTask::createGarden] = 1;
    if (hasPlant) progress[RoadmapTask::addPlant] = 1;
    if (placed) progress[RoadmapTask::placePlant] = 1;
    if (user->playedGames > 0) progress[RoadmapTask::playGame] = 1;
    noteRoadmapPrefsWrite(prefs.setRoadmapSeeded(), "the seeding mark");
    if (hasGarden && hasPlant) {
      finish(std::move(progress), false, false);
      return;
    }
    storeProgress(progress);
  }

  HomeRoadmapState running;
  running.hydrated = true;
  running.progress = std::move(progress);
  if (allRoadmapTasksDone(running)) {
    finish(std::move(running.progress), false, false);
    return;
  }
  emit(std::move(running));
}

void HomeRoadmapCubit::report(RoadmapTask task, int amount) {
  const HomeRoadmapState& current = state();
  if (!current.hydrated || current.done || current.isDone(task)) return;
  const int target = RoadmapTaskX::target(task);
  const int value = static_cast<int>(std::clamp<std::int64_t>(std::int64_t{current.progressFor(task)} + amount, 0, target));
  auto progress = current.progress;
  progress[task] = value;
  if (!preview_) {
    storeProgress(progress);
    track("roadmap_task_progress",
          Json{{"task", std::string(RoadmapTaskX::id(task))}, {"value", value}, {"target", target}});
  }
  HomeRoadmapState next = current.copyWith(std::nullopt, progress);
  if (allRoadmapTasksDone(next)) return finish(std::move(progress), true, false);
  emit(std::move(next));
}

void HomeRoadmapCubit::finish(std::map<RoadmapTask, int> progress, bool celebrate, bool skipped) {
  const std::size_t entries = progress.size();
  HomeRoadmapState finished;
  finished.hydrated = true;
  finished.done = true;
  finished.celebrating = celebrate;
  finished.progress = std::move(progress);
  emit(std::move(finished));
  if (preview_) return;

  auto& prefs = UserPreferences::instance();
  if (celebrate) noteRoadmapPrefsWrite(prefs.setRoadmapCelebratePending(true), "the pending celebration");
  noteRoadmapPrefsWrite(prefs.setRoadmapDoneLocal(), "the done mark");
  track(skipped ? "roadmap_skipped" : "roadmap_completed", Json{{"completed", entries}});

  if (userId_.empty() || !users_) return;
  users_->updateUserPartial(userId_, Json{{"home_roadmap_done", true}}, [](std::exception_ptr error) {
    if (error)
      logger().debug("Failed to persist home_roadmap_done (will retry next finish): " + describeException(error));
  });
}

void HomeRoadmapCubit::skip() {
  if (!state().canSkip() || state().done || !state().hydrated) return;
  finish(state().progress, false, true);
}

void HomeRoadmapCubit::acknowledgeCelebration() {
  if (!preview_)
    noteRoadmapPrefsWrite(UserPreferences::instance().setRoadmapCelebratePending(false), "the acknowledged celebration");
  emit(state().copyWith(false, std::nullopt));
}

void HomeRoadmapCubit::resetLocal() {
  const PrefsWrite cleared = UserPreferences::instance().clearRoadmapState();
  hydratedOnce_ = false;
  userId_.clear();
  emit(HomeRoadmapState{});
  if (!cleared) throw std::runtime_error("Home roadmap: clearing the stored state failed: " + cleared.error().message);
}

void HomeRoadmapCubit::resetLocal(Completion<std::exception_ptr> done) {
  std::exception_ptr error;
  try {
    resetLocal();
  } catch (...) {
    error = std::current_exception();
  }
  if (done) done(error);
}

void reportRoadmapTask(RoadmapTask task, ServiceLocator& locator) {
  try {
    locator.get<HomeRoadmapCubit>()->report(task, 1);
  } catch (const std::exception& error) {
    logger().debug("reportRoadmapTask(" + std::string(RoadmapTaskX::id(task)) + ") skipped: " + error.what());
  } catch (...) {
    logger().debug("reportRoadmapTask(" + std::string(RoadmapTaskX::id(task)) + ") skipped");
  }
}

void reportRoadmapTask(RoadmapTask task) { reportRoadmapTask(task, sl()); }

}  // namespace grv
