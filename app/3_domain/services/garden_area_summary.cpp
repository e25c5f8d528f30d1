#include "app/3_domain/services/garden_area_summary.h"

namespace grv {

// stand-in: the area rules come with their own work.
GardenAreaSummary GardenAreaSummary::from(const Garden& garden, const std::vector<GardenLayer>&) {
  GardenAreaSummary summary;
  summary.gardenArea = static_cast<double>(garden.size.value_or(0));
  return summary;
}

}  // namespace grv
