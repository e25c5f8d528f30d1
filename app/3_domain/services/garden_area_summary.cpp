// stand-in: the area summary comes with the garden dashboard's work.
#include "app/3_domain/services/garden_area_summary.h"

namespace grv {

GardenAreaSummary GardenAreaSummary::from(const Garden& garden, const std::vector<GardenLayer>&) {
  GardenAreaSummary summary;
  summary.gardenSize = static_cast<double>(garden.size.value_or(0));
  return summary;
}

}  // namespace grv
