#include "app/3_domain/services/garden_plant_event_cache.h"

#include <string>

#include "app/3_domain/core/domain_log.h"

namespace grv {

GardenPlantEventCache& GardenPlantEventCache::instance() {
  static GardenPlantEventCache cache;
  return cache;
}

void GardenPlantEventCache::setEvents(std::int64_t gardenPlantId, std::vector<GardenPlantEvent> events) {
  domainLog(DomainLogLevel::debug,
            "Cache events for GP=" + std::to_string(gardenPlantId) + " (" + std::to_string(events.size()) + ")");
  std::lock_guard lock(mutex_);
  events_[gardenPlantId] = std::move(events);
}

std::optional<std::vector<GardenPlantEvent>> GardenPlantEventCache::events(std::int64_t gardenPlantId) const {
  std::lock_guard lock(mutex_);
  auto it = events_.find(gardenPlantId);
  if (it == events_.end()) return std::nullopt;
  return it->second;
}

}  // namespace grv
