#pragma once
// GardenPlantEventCache: the app-wide cache of the events of each garden plant, filled by the
// plant-event state holder after every load or change of a plant's events. Entries are only
// replaced, never expired or removed.
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

#include "app/3_domain/entities/gardenplant_event.h"

namespace grv {

class GardenPlantEventCache {
 public:
  // The one instance, created on first use.
  static GardenPlantEventCache& instance();

  // Stores the list under the garden plant id, replacing an earlier list.
  void setEvents(std::int64_t gardenPlantId, std::vector<GardenPlantEvent> events);
  // The cached list of a garden plant; nullopt when none was stored.
  std::optional<std::vector<GardenPlantEvent>> events(std::int64_t gardenPlantId) const;

 private:
  mutable std::mutex mutex_;
  std::map<std::int64_t, std::vector<GardenPlantEvent>> events_;
};

}  // namespace grv
