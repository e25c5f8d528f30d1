#include "app/2_application/garden/public_garden_stats_publisher.h"

#include "app/3_domain/services/public_garden_stats.h"
#include "app/core/services/device_info_cache.h"
#include "platform/json/json.h"
#include "platform/log/logger.h"

namespace grv {

PublicGardenStatsPublisher::PublicGardenStatsPublisher(std::shared_ptr<PublicGardenStatsRepository> repository,
                                                       Options options)
    : repository_(std::move(repository)),
      options_(std::move(options)),
      scheduler_(options_.scheduler ? *options_.scheduler : scheduler()) {
  if (!options_.build) options_.build = buildPublicGardenStats;
  if (!options_.appVersion)
    options_.appVersion = []() -> std::optional<std::string> {
      if (!DeviceInfoCache::isResolved()) return std::nullopt;
      return DeviceInfoCache::appVersion();
    };
}

PublicGardenStatsPublisher::~PublicGardenStatsPublisher() {
  *alive_ = false;
  for (auto& [id, timer] : timers_) timer.cancel();
}

void PublicGardenStatsPublisher::schedule(Garden garden, std::optional<double> referenceArea,
                                          ScoreWeightMap scoreWeights) {
  if (!garden.id || *garden.id <= 0 || garden.publicVisibility == "private" || garden.isContestGarden()) return;
  const std::int64_t id = *garden.id;
  if (auto it = timers_.find(id); it != timers_.end()) it->second.cancel();
  std::weak_ptr<bool> alive = alive_;
  timers_[id] = scheduler_.after(kDebounce, [this, alive, id, garden = std::move(garden), referenceArea,
                                             scoreWeights = std::move(scoreWeights)] {
    if (alive.expired()) return;
    timers_.erase(id);
    publish(garden, referenceArea, scoreWeights);
  });
}

void PublicGardenStatsPublisher::publish(const Garden& garden, std::optional<double> referenceArea,
                                         const ScoreWeightMap& scoreWeights) {
  const std::int64_t id = *garden.id;
  std::optional<Json> stats;
  try {
    stats = options_.build(garden, referenceArea, scoreWeights);
  } catch (...) {
    logger().debug("Public garden stats: snapshot failed for garden " + std::to_string(id));
    return;
  }
  auto& last = *lastPayload_;
  if (!stats) {
    if (auto it = last.find(id); it != last.end() && it->second.empty()) return;
    last[id] = "";
    repository_->deleteStats(id, [](Result<void, content::Failure>) {});
    return;
  }
  std::string payload = toJsonText(*stats);
  if (auto it = last.find(id); it != last.end() && it->second == payload) {
    logger().debug("Public garden stats for " + std::to_string(id) + " unchanged — skipped");
    return;
  }
  auto kept = lastPayload_;
  repository_->upsertStats(options_.appVersion(), id, std::move(*stats),
                           [kept, id, payload](Result<void, content::Failure> written) {
                             // A garden the user may not write is not tried again with the same summary.
                             if (written || written.error().is(content::Failure::Kind::PermissionFailure))
                               (*kept)[id] = payload;
                           });
}

}  // namespace grv
