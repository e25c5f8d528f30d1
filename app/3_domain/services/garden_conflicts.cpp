#include "app/3_domain/services/garden_conflicts.h"

#include <algorithm>

#include "app/3_domain/entities/garden.h"
#include "app/3_domain/services/crowding_timeline.h"
#include "app/3_domain/services/plant_vitality.h"

namespace grv {

std::string toString(GardenConflictKind kind) {
  switch (kind) {
    case GardenConflictKind::crowdedNow: return "GardenConflictKind.crowdedNow";
    case GardenConflictKind::crowdingSoon: return "GardenConflictKind.crowdingSoon";
    case GardenConflictKind::weak: break;
  }
  return "GardenConflictKind.weak";
}

int GardenConflicts::count(GardenConflictKind kind) const {
  return static_cast<int>(
      std::count_if(conflicts.begin(), conflicts.end(), [&](const GardenConflict& c) { return c.kind == kind; }));
}

GardenConflicts gardenConflicts(const Garden& garden, int horizonYears, const PlantShadeLookup& shadeOf) {
  GardenConflicts out;
  const CrowdingTimeline timeline = crowdingTimeline(garden.gardenPlants, horizonYears);
  out.horizonYears = timeline.horizonYears;
  for (const auto& tip : timeline.crowdedNow)
    out.conflicts.push_back(GardenConflict{GardenConflictKind::crowdedNow, tip.position, tip.plantA, tip.plantB, 0, {}});
  for (const auto& tip : timeline.tips) {
    if (tip.year > timeline.horizonYears) continue;
    out.conflicts.push_back(
        GardenConflict{GardenConflictKind::crowdingSoon, tip.position, tip.plantA, tip.plantB, tip.year, {}});
  }
  for (const auto& gp : garden.gardenPlants) {
    if (gp.plantStatus == PlantStatus::dead || gp.plantStatus == PlantStatus::transplanted) continue;
    const auto point = gp.firstGeoPoint();
    if (!point) continue;
    const auto vitality = plantVitalityToday(gp, garden, shadeOf ? shadeOf(gp) : std::nullopt);
    if (vitality && vitality->vitality < 0.6)
      out.conflicts.push_back(GardenConflict{GardenConflictKind::weak, *point, gp, std::nullopt, 0, vitality->vitality});
  }
  return out;
}

}  // namespace grv
