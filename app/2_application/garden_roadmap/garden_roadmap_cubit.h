#pragma once
// GardenRoadmapCubit: one garden's roadmap for the garden detail page (a factory of the service
// locator; closed with its page). hydrate(garden) derives the quests from the garden with the
// holder's own flags written over the garden's (a flag set here is never lost because an older
// garden value arrives); setFlag shows a flag at once, then stores it through the garden
// repository (merged locally and on the backend) and tracks "garden_quest_flag". A flag whose
// write failed stays for the life of the page. Flags only accumulate.
//
// reportGardenQuestFlag stores one flag without a state holder (the vision wizard, the map's
// quest skip).
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/2_application/core/awaitable_cubit.h"
#include "app/2_application/garden_roadmap/garden_quests.h"

namespace grv {

class GardenRepository;
class ServiceLocator;

struct GardenRoadmapState {
  bool loaded = false;
  GardenQuestSet done;
  bool canSkipHouse = false;
  bool canSkipEntry = false;
  bool canSkipPaths = false;
  std::set<std::string> celebrated;  // quest ids whose "celebrated_" flag is set
  std::vector<GardenQuest> order = gardenQuestOrderFor(std::nullopt);
  bool retired = false;
  bool skipped = false;
  bool rewardClaimed = false;

  // The number of quests of `order` that are done.
  int level() const;
  bool allDone() const { return level() >= static_cast<int>(order.size()); }
  // level / quests in order; 1 for an empty order.
  double overallFraction() const;
  // The first quest of `order` not done.
  std::optional<GardenQuest> nextQuest() const;

  bool operator==(const GardenRoadmapState&) const = default;
};

class GardenRoadmapCubit : public AwaitableCubit<GardenRoadmapState> {
 public:
  // Analytics events (event, metadata); the app's queue when not given.
  using Tracker = std::function<void(std::string event, Json metadata)>;

  explicit GardenRoadmapCubit(std::shared_ptr<GardenRepository> gardens, Tracker track = {});

  void hydrate(const Garden& garden);
  // Nothing without a stored garden or when the flag is set already.
  Task<void> setFlag(std::string flag);
  bool hasFlag(const std::string& flag) const { return gardenRoadmapFlagSet(flags_, flag); }
  Task<void> markCelebrated(GardenQuest quest);
  // Fetches the stored flags and hydrates again with the own flags over them.
  Task<void> reloadFlags();
  // Sets "roadmap_skipped", then "roadmap_retired".
  Task<void> skip();
  // Sets "roadmap_retired".
  Task<void> retire();

 private:
  Task<void> storeFlag(std::string flag, std::int64_t gardenId, Emitter<GardenRoadmapState>& emit);
  Task<void> fetchAndHydrate(std::int64_t gardenId, Emitter<GardenRoadmapState>& emit);
  void track(std::string event, Json metadata) const;

  std::shared_ptr<GardenRepository> gardens_;
  Tracker track_;
  std::optional<Garden> garden_;
  Json flags_ = Json::object();
};

// Stores one roadmap flag for a garden through the locator's GardenRepository (the process
// locator by default); failures are only logged.
Task<void> reportGardenQuestFlag(std::int64_t gardenId, std::string flag);
Task<void> reportGardenQuestFlag(std::int64_t gardenId, std::string flag, ServiceLocator& locator);

}  // namespace grv
