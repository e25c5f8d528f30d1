#pragma once
// The process-wide cache of gardens' area summaries, by garden id.
#include <map>
#include <optional>

#include "app/3_domain/services/garden_area_summary.h"

namespace grv {

class GardenAreaCache {
 public:
  void put(int gardenId, GardenAreaSummary summary);
  std::optional<GardenAreaSummary> get(int gardenId) const;
  // The garden's reference area in square metres, when its summary is known.
  std::optional<double> referenceArea(int gardenId) const;

 private:
  std::map<int, GardenAreaSummary> summaries_;
};

}  // namespace grv
