#include "app/3_domain/services/garden_projection.h"

#include <algorithm>

namespace grv {

std::vector<int> GardenProjection::years() const {
  std::vector<int> out;
  out.reserve(points.size());
  for (const auto& p : points) out.push_back(p.year);
  return out;
}

bool GardenProjection::isEmpty() const {
  return std::all_of(points.begin(), points.end(), [](const GardenProjectionPoint& p) { return p.plantCount == 0; });
}

GardenProjectionPoint GardenProjection::first() const { return points.empty() ? GardenProjectionPoint{} : points.front(); }

}  // namespace grv
