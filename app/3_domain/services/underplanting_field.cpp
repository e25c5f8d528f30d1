#include "app/3_domain/services/underplanting_field.h"

#include <algorithm>
#include <cmath>

#include "app/3_domain/entities/garden.h"
#include "app/3_domain/services/guild_partners.h"
#include "app/3_domain/services/safe_num.h"

namespace grv {

std::string toString(UnderplantShadeHorizon horizon) {
  return horizon == UnderplantShadeHorizon::today ? "UnderplantShadeHorizon.today" : "UnderplantShadeHorizon.mature";
}

std::string toString(UnderplantView view) {
  return view == UnderplantView::suitability ? "UnderplantView.suitability" : "UnderplantView.shade";
}

double UnderplantingField::cellSizeFor(double radiusM) { return safe_num::clamp(radiusM / 30.0, 0.2, 0.5); }

std::vector<LatLng> UnderplantingField::cellCenters(const LatLng& centre, double radiusM, double cellM) {
  std::vector<LatLng> out;
  if (!std::isfinite(radiusM) || radiusM < 0 || !std::isfinite(cellM) || !(cellM > 0)) return out;
  const int n = static_cast<int>(std::min(std::ceil(radiusM / cellM), 500.0));
  constexpr double kPi = 3.14159265358979323846;
  const double metresPerDegLng = std::max(std::fabs(std::cos(centre.latitude * kPi / 180.0)), 0.000001) * 111320.0;
  for (int i = -n; i <= n; ++i) {
    const double north = -i * cellM;
    for (int j = -n; j <= n; ++j) {
      const double east = j * cellM;
      if (north * north + east * east > radiusM * radiusM) continue;
      out.push_back(LatLng{centre.latitude + north / 111320.0, centre.longitude + east / metresPerDegLng});
    }
  }
  return out;
}

GardenPlant UnderplantingField::shadeCaster(const GardenPlant& anchor, const LatLng& centre,
                                            UnderplantShadeHorizon horizon) {
  GardenPlant caster = anchor;
  caster.geoData = Json{{"type", "Point"}, {"coordinates", Json::array({centre.longitude, centre.latitude})}};
  if (horizon == UnderplantShadeHorizon::mature) {
    caster.diameter = 2.0 * GuildPartners::maxCrownRadiusM(anchor);
    const double height = anchor.maxHeight ? *anchor.maxHeight : anchor.plant->height;
    if (height > 0) caster.height = height;
  }
  return caster;
}

GardenPlant UnderplantingField::purchasedCandidate(std::int64_t gardenId, const Plant& plant) {
  GardenPlant g;
  g.gardenId = gardenId;
  g.plant = PlantRef(plant);
  g.germYear = DateTime::now().year() - GuildPartners::purchaseAgeOf(plant);
  g.diameter = GuildPartners::purchaseWidthM(plant);
  g.sublayerPossible = false;
  g.isPlanted = true;
  g.isHedge = false;
  g.copies = 1;
  g.plantStatus = PlantStatus::idea;
  g.quantityInCache = 1;
  return g;
}

UnderplantCell UnderplantingField::evaluate(const LatLng& centre, const GardenPlant& candidate, const SpotShade& shade,
                                            const Garden& garden, std::span<const SuitabilityNeighbor> neighbors,
                                            std::optional<double> siteMoisture) {
  const SuitabilityResult suitability =
      evaluatePlantingSuitability(centre, garden, candidate, neighbors, siteMoisture);
  UnderplantCell cell;
  cell.point = centre;
  cell.shadeLevel = shade.level;
  cell.shadeExcess = shade.level - shade.toleratedLevel;
  const double penalty = cell.shadeExcess <= 0 ? 0.0 : cell.shadeExcess == 1 ? 0.45 : cell.shadeExcess == 2 ? 0.75 : 1.0;
  cell.severity = std::max(suitability.severity(), penalty);
  cell.worst = suitability.worst();
  return cell;
}

}  // namespace grv
