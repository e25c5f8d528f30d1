#include "app/2_application/garden_area/garden_area_cache.h"

#include "app/3_domain/entities/garden.h"

namespace grv {

void GardenAreaCache::put(int gardenId, GardenAreaSummary summary) { put(static_cast<std::int64_t>(gardenId), std::move(summary)); }

void GardenAreaCache::put(std::int64_t gardenId, GardenAreaSummary summary) {
  summaries_.insert_or_assign(gardenId, std::move(summary));
}

std::optional<GardenAreaSummary> GardenAreaCache::get(int gardenId) const { return get(static_cast<std::int64_t>(gardenId)); }

std::optional<GardenAreaSummary> GardenAreaCache::get(std::int64_t gardenId) const {
  const auto it = summaries_.find(gardenId);
  if (it == summaries_.end()) return std::nullopt;
  return it->second;
}

std::optional<double> GardenAreaCache::plantableAreaOf(std::int64_t gardenId) const {
  const auto it = summaries_.find(gardenId);
  if (it == summaries_.end()) return std::nullopt;
  return it->second.plantableArea();
}

std::optional<double> GardenAreaCache::referenceArea(int gardenId) const { return plantableAreaOf(gardenId); }
std::optional<double> GardenAreaCache::referenceArea(std::int64_t gardenId) const { return plantableAreaOf(gardenId); }

double GardenAreaCache::referenceArea(const Garden& garden) const {
  if (garden.id)
    if (auto plantable = plantableAreaOf(*garden.id)) return *plantable;
  return static_cast<double>(garden.size.value_or(0));
}

double GardenAreaCache::remainingMeadowFor(const Garden& garden) const {
  if (garden.id)
    if (auto summary = get(*garden.id)) return summary->remainingMeadow();
  return GardenAreaSummary::from(garden.gardenPlants, garden.size.value_or(0), {}).remainingMeadow();
}

}  // namespace grv
