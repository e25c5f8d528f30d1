#pragma once
// GardenAreaCache: the newest area summary of each garden, by garden id, so that every screen
// that measures against a garden's area reads the same numbers. One per process, a lazy
// singleton of the service locator; the garden detail page writes it whenever it has read the
// garden's layers (or the plant count or size changed), the others read it. Entries are never
// removed; a put replaces the garden's summary. Runs on the loop only: a plain map.
#include <cstdint>
#include <map>
#include <optional>

#include "app/3_domain/services/garden_area_summary.h"

namespace grv {

struct Garden;

class GardenAreaCache {
 public:
  void put(int gardenId, GardenAreaSummary summary);
  void put(std::int64_t gardenId, GardenAreaSummary summary);
  std::optional<GardenAreaSummary> get(int gardenId) const;
  std::optional<GardenAreaSummary> get(std::int64_t gardenId) const;
  std::optional<GardenAreaSummary> of(std::int64_t gardenId) const { return get(gardenId); }
  // The plantable area of the stored summary; none without one (not 0).
  std::optional<double> plantableAreaOf(std::int64_t gardenId) const;
  // The same as plantableAreaOf.
  std::optional<double> referenceArea(int gardenId) const;
  std::optional<double> referenceArea(std::int64_t gardenId) const;
  // The area other screens measure against: the stored plantable area when the garden has an id
  // and a summary, else its stored size, else 0.
  double referenceArea(const Garden& garden) const;
  // The stored summary's remaining meadow, else that of a summary of the garden's plants and
  // size without layers.
  double remainingMeadowFor(const Garden& garden) const;

 private:
  std::map<std::int64_t, GardenAreaSummary> summaries_;
};

}  // namespace grv
