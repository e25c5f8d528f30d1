#include "app/3_domain/services/plants_by_footprint.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "app/3_domain/entities/garden.h"
#include "app/3_domain/services/geodesic_distance.h"
#include "app/3_domain/services/growth_model.h"

namespace grv {

std::string toString(FootprintHorizon horizon) {
  static constexpr const char* kNames[] = {"any", "mature", "y10", "y20"};
  return std::string("FootprintHorizon.") + kNames[static_cast<int>(horizon)];
}

std::vector<FootprintCandidate> findPlantsByFootprint(const LatLng& point, const Garden& garden,
                                                      FootprintHorizon horizon,
                                                      std::span<const FootprintCandidateInput> candidates,
                                                      std::span<const SuitabilityNeighbor> neighbors,
                                                      std::optional<double> siteMoisture, double diameterM,
                                                      double tolerance) {
  std::vector<FootprintCandidate> out;
  const bool any = horizon == FootprintHorizon::any;
  if (!any && !(diameterM > 0 && std::isfinite(diameterM))) return out;
  const double allowed = tolerance >= 0 ? tolerance : 0.0;  // a negative or NaN tolerance counts as 0
  std::unordered_set<std::string> seen;
  for (const auto& input : candidates) {
    const Plant& plant = input.plant.get();
    // g++ 12 at -O3 takes the prefix concatenation for an impossible copy (a false positive).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wstringop-overflow"
#pragma GCC diagnostic ignored "-Wrestrict"
    const std::string key = input.existing && input.existing->id ? "g" + std::to_string(*input.existing->id)
                                                                 : "p" + std::to_string(plant.id);
#pragma GCC diagnostic pop
    if (!seen.insert(key).second) continue;
    if (!any && garden.hardinessZone && plant.frostresistance_min <= plant.frostresistance_max) {
      const std::int64_t z = *garden.hardinessZone;
      if (!(plant.frostresistance_min <= z + 1 && plant.frostresistance_max >= z - 1)) continue;
    }
    double w = 0;
    if (horizon == FootprintHorizon::y10) w = GrowthModel::estimatedWidthAtAge(10, plant);
    else if (horizon == FootprintHorizon::y20) w = GrowthModel::estimatedWidthAtAge(20, plant);
    else w = plant.width > 0 ? plant.width : 0.0;
    double deviation = 0;
    if (!any) {
      if (!(w > 0)) continue;
      deviation = std::fabs(w - diameterM) / diameterM;
      if (deviation > allowed) continue;
    }
    const GardenPlant probe = GardenPlant::fromPlant(garden.id.value_or(0), plant);
    FootprintCandidate c{input.plant, input.existing, w, deviation, {}};
    c.suitabilityResult = evaluatePlantingSuitability(point, garden, probe, neighbors, siteMoisture,
                                                      w > 0 ? std::optional<double>(w / 2.0) : std::nullopt);
    out.push_back(std::move(c));
  }
  std::stable_sort(out.begin(), out.end(), [](const FootprintCandidate& a, const FootprintCandidate& b) {
    if (a.suitabilityResult.score != b.suitabilityResult.score) return a.suitabilityResult.score < b.suitabilityResult.score;
    return a.sizeDeviation < b.sizeDeviation;
  });
  return out;
}

double footprintDiameterFromRing(const LatLng& centre, std::span<const LatLng> ring) {
  if (ring.empty()) return 0;
  double sum = 0;
  for (const LatLng& p : ring) {
    const double d = geodesicDistanceM(centre, p);
    if (std::isfinite(d)) sum += d;
  }
  return 2.0 * (sum / static_cast<double>(ring.size()));
}

}  // namespace grv
