#include "app/2_application/garden_area/garden_area_cache.h"

namespace grv {

// stand-in: the cache comes with its own work.
void GardenAreaCache::put(int gardenId, GardenAreaSummary summary) { summaries_[gardenId] = summary; }

std::optional<GardenAreaSummary> GardenAreaCache::get(int gardenId) const {
  auto it = summaries_.find(gardenId);
  if (it == summaries_.end()) return std::nullopt;
  return it->second;
}

std::optional<double> GardenAreaCache::referenceArea(int gardenId) const {
  auto summary = get(gardenId);
  if (!summary) return std::nullopt;
  return summary->gardenArea;
}

}  // namespace grv
