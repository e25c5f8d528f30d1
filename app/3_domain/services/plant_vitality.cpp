#include "app/3_domain/services/plant_vitality.h"

#include "app/3_domain/entities/garden.h"
#include "app/3_domain/services/safe_num.h"

namespace grv {

std::optional<PlantVitality> plantVitalityToday(const GardenPlant& plant, const Garden& garden,
                                                std::optional<SpotShade> shade) {
  const auto point = plant.firstGeoPoint();
  if (!point) return std::nullopt;
  PlantVitality v;
  v.suitability = evaluatePlantingSuitability(*point, garden, plant);
  v.shade = shade;
  const double site = safe_num::clamp(1.0 - 0.7 * v.suitability.severity(), 0.3, 1.0);
  double shadeFactor = 1.0;
  if (shade && shade->tooShady()) shadeFactor = safe_num::clamp(1.0 - shade->share, 0.3, 1.0);
  v.vitality = safe_num::clamp(site * shadeFactor, 0.3, 1.0);
  return v;
}

}  // namespace grv
