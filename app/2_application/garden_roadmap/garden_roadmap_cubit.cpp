#include "app/2_application/garden_roadmap/garden_roadmap_cubit.h"

#include <algorithm>

#include "app/3_domain/repositories/garden_repository.h"
#include "app/core/analytics_bridge.h"
#include "platform/async/completer.h"
#include "platform/di/service_locator.h"
#include "platform/log/logger.h"

namespace grv {

namespace {

constexpr std::string_view kCelebratedPrefix = "celebrated_";

Task<Result<void, DBFailure>> storeRoadmapPatch(std::shared_ptr<GardenRepository> gardens, std::int64_t gardenId,
                                                std::string flag) {
  Json patch = Json::object();
  patch[flag] = true;
  std::function<void(Completion<Result<void, DBFailure>>)> call = [gardens, gardenId, patch](auto done) {
    gardens->updateGardenRoadmap(gardenId, patch, std::move(done));
  };
  co_return co_await awaitCallback(std::move(call));
}

Task<void> reportGardenQuestFlagTo(std::shared_ptr<GardenRepository> gardens, std::int64_t gardenId, std::string flag) {
  if (!gardens) co_return;
  try {
    (void)co_await storeRoadmapPatch(std::move(gardens), gardenId, flag);
    logger().debug("Garden roadmap: flag " + flag + " reported for garden " + std::to_string(gardenId));
  } catch (...) {
    logger().debug("Garden roadmap: reporting flag " + flag + " failed: " + describeException(std::current_exception()));
  }
}

GardenRoadmapState deriveGardenRoadmapState(const Garden& garden) {
  const Json& flags = garden.roadmap;
  const auto flag = [&flags](std::string_view key) { return gardenRoadmapFlagSet(flags, key); };
  GardenRoadmapState next;
  next.loaded = true;
  next.done = deriveGardenQuests(garden);
  const bool skips = gardenAllowsQuestSkips(garden.gardenType) || flag("house_skipped");
  next.canSkipHouse = next.canSkipEntry = next.canSkipPaths = skips;
  if (flags.is_object())
    for (const auto& [key, value] : flags.items())
      if (key.starts_with(kCelebratedPrefix) && value.is_boolean() && value.get<bool>())
        next.celebrated.insert(key.substr(kCelebratedPrefix.size()));
  next.order = gardenQuestOrderFor(garden.gardenType);
  next.retired = flag("roadmap_retired");
  next.skipped = flag("roadmap_skipped");
  next.rewardClaimed = flag("reward_claimed");
  return next;
}

}  // namespace

int GardenRoadmapState::level() const {
  return static_cast<int>(std::count_if(order.begin(), order.end(), [this](GardenQuest q) { return done.contains(q); }));
}

double GardenRoadmapState::overallFraction() const {
  if (order.empty()) return 1.0;
  return static_cast<double>(level()) / static_cast<double>(order.size());
}

std::optional<GardenQuest> GardenRoadmapState::nextQuest() const {
  for (GardenQuest quest : order)
    if (!done.contains(quest)) return quest;
  return std::nullopt;
}

GardenRoadmapCubit::GardenRoadmapCubit(std::shared_ptr<GardenRepository> gardens, Tracker track)
    : AwaitableCubit(GardenRoadmapState{}), gardens_(std::move(gardens)), track_(std::move(track)) {}

void GardenRoadmapCubit::track(std::string event, Json metadata) const {
  if (track_) return track_(std::move(event), std::move(metadata));
  trackEvent(std::move(event), std::move(metadata));
}

void GardenRoadmapCubit::hydrate(const Garden& garden) {
  if (isClosed()) return;
  Json merged = garden.roadmap.is_object() ? garden.roadmap : Json::object();
  for (const auto& [key, value] : flags_.items()) merged[key] = value;
  flags_ = merged;
  GardenPatch patch;
  patch.roadmap = std::move(merged);
  garden_ = garden.copyWith(patch);
  emit(deriveGardenRoadmapState(*garden_));
}

Task<void> GardenRoadmapCubit::setFlag(std::string flag) {
  if (isClosed() || !garden_ || !garden_->id || hasFlag(flag)) return run({});
  const std::int64_t gardenId = *garden_->id;
  GardenPatch patch;
  Json flags = flags_;
  flags[flag] = true;
  patch.roadmap = std::move(flags);
  hydrate(garden_->copyWith(patch));
  return run([this, flag, gardenId](Emitter<GardenRoadmapState>& emit) { return storeFlag(flag, gardenId, emit); });
}

Task<void> GardenRoadmapCubit::storeFlag(std::string flag, std::int64_t gardenId, Emitter<GardenRoadmapState>& emit) {
  const Result<void, DBFailure> stored = co_await storeRoadmapPatch(gardens_, gardenId, flag);
  if (emit.isDone()) co_return;
  if (stored)
    logger().debug("Garden roadmap: flag " + flag + " stored for garden " + std::to_string(gardenId));
  else
    logger().debug("Garden roadmap: flag " + flag + " not stored: " + stored.error().debugLabel());
  Json metadata = {{"garden_id", gardenId}, {"flag", flag}};
  track("garden_quest_flag", std::move(metadata));
}

Task<void> GardenRoadmapCubit::markCelebrated(GardenQuest quest) {
  if (state().celebrated.contains(std::string(gardenQuestId(quest)))) return run({});
  return setFlag(celebratedFlagFor(quest));
}

Task<void> GardenRoadmapCubit::reloadFlags() {
  if (isClosed() || !garden_ || !garden_->id) return run({});
  const std::int64_t gardenId = *garden_->id;
  return run([this, gardenId](Emitter<GardenRoadmapState>& emit) { return fetchAndHydrate(gardenId, emit); });
}

Task<void> GardenRoadmapCubit::fetchAndHydrate(std::int64_t gardenId, Emitter<GardenRoadmapState>& emit) {
  std::function<void(Completion<Json>)> call = [gardens = gardens_, gardenId](auto done) {
    gardens->fetchGardenRoadmap(gardenId, std::move(done));
  };
  Json fetched = co_await awaitCallback(std::move(call));
  if (emit.isDone() || isClosed() || !garden_) co_return;
  if (!fetched.is_object()) fetched = Json::object();
  if (fetched.empty() && flags_.empty()) co_return;
  GardenPatch patch;
  patch.roadmap = std::move(fetched);
  hydrate(garden_->copyWith(patch));
}

Task<void> GardenRoadmapCubit::skip() {
  return run([this](Emitter<GardenRoadmapState>&) -> Task<void> {
    co_await setFlag("roadmap_skipped");
    co_await setFlag("roadmap_retired");
  });
}

Task<void> GardenRoadmapCubit::retire() { return setFlag("roadmap_retired"); }

Task<void> reportGardenQuestFlag(std::int64_t gardenId, std::string flag, ServiceLocator& locator) {
  std::shared_ptr<GardenRepository> gardens;
  try {
    gardens = locator.get<GardenRepository>();
  } catch (...) {
    logger().debug("Garden roadmap: reporting flag " + flag + " failed: " + describeException(std::current_exception()));
  }
  return reportGardenQuestFlagTo(std::move(gardens), gardenId, std::move(flag));
}

Task<void> reportGardenQuestFlag(std::int64_t gardenId, std::string flag) {
  return reportGardenQuestFlag(gardenId, std::move(flag), sl());
}

}  // namespace grv
