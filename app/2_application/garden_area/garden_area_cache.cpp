// stand-in: the area cache comes with the garden dashboard's work.
#include "app/2_application/garden_area/garden_area_cache.h"

namespace grv {

void GardenAreaCache::put(int gardenId, GardenAreaSummary summary) { summaries_[gardenId] = summary; }

std::optional<GardenAreaSummary> GardenAreaCache::get(int gardenId) const {
  auto it = summaries_.find(gardenId);
  if (it == summaries_.end()) return std::nullopt;
  return it->second;
}

std::optional<double> GardenAreaCache::referenceArea(int gardenId) const {
  auto summary = get(gardenId);
  if (!summary || summary->gardenSize <= 0) return std::nullopt;
  return summary->gardenSize;
}

}  // namespace grv
