#pragma once
// The last area summary of each garden, for screens that need a garden's reference area.
#include <map>
#include <optional>

#include "app/3_domain/services/garden_area_summary.h"

namespace grv {

class GardenAreaCache {
 public:
  void put(int gardenId, GardenAreaSummary summary);
  std::optional<GardenAreaSummary> get(int gardenId) const;
  std::optional<double> referenceArea(int gardenId) const;

 private:
  std::map<int, GardenAreaSummary> summaries_;
};

}  // namespace grv
