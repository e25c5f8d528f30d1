#include "app/3_domain/services/garden_future_projection.h"

#include <cmath>
#include <numbers>

#include "app/3_domain/core/text_util.h"
#include "app/3_domain/entities/garden.h"
#include "app/3_domain/entities/garden_simulation.h"
#include "app/3_domain/services/garden_growth_rules.h"
#include "app/3_domain/services/garden_planning_baseline.h"
#include "app/3_domain/services/safe_num.h"

namespace grv {

namespace {

constexpr int kProjectionHorizons[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 14, 16, 18, 20};

// The number when finite and above 0, else 0.
double projectionPositive(double x) { return std::isfinite(x) && x > 0 ? x : 0.0; }

GardenProjectionPoint projectionSum(int year, const std::vector<GardenPlant>& plants,
                                    std::optional<double> referenceAreaM2) {
  GardenProjectionPoint p;
  p.year = year;
  for (const GardenPlant& gp : plants) {
    const double harvest = gp.yieldByArea().value_or(gp.yieldByAge().value_or(0));
    p.kcal += projectionPositive(harvest * gp.calPerGram());
    p.carbsG += projectionPositive(gp.carbohydrates());
    p.fatG += projectionPositive(gp.fat());
    p.proteinG += projectionPositive(gp.protein());
    p.yieldKg += projectionPositive(harvest);
    p.honeyKg += estimatedHoneyKg(gp);
    p.firewoodRm += estimatedFirewoodRmPerYear(gp);
    const double area = projectionPositive(gp.occupiedSpace().value_or(0));
    p.areaM2 += area;
    const double nectar = safe_num::clamp(static_cast<double>(gp.plant->nectar.value_or(0)), 0, 5);
    const double pollen = safe_num::clamp(static_cast<double>(gp.plant->pollen.value_or(0)), 0, 5);
    p.nectarAreaM2 += area * nectar / 5;
    p.pollenAreaM2 += area * pollen / 5;
  }
  if (referenceAreaM2) p.areaPercent = p.areaM2 / *referenceAreaM2 * 100;
  p.plantCount = static_cast<std::int64_t>(plants.size());
  return p;
}

}  // namespace

double estimatedFirewoodRmPerYear(const GardenPlant& plant) {
  const Plant& species = *plant.plant;
  const std::string growtype = text::upper(species.growtype);
  if (!(growtype.starts_with("B") || growtype.starts_with("S") || growtype.starts_with("K"))) return 0;
  const std::int64_t age = plant.gpAge().value_or(0);
  if (age <= 0) return 0;
  auto firstPositive = [](std::optional<double> own, std::optional<double> mature, double catalogue) {
    if (own && *own > 0) return *own;
    if (mature && *mature > 0) return *mature;
    return catalogue;
  };
  const double width = firstPositive(plant.diameter, plant.maxWidth, species.width);
  const double height = firstPositive(plant.height, plant.maxHeight, species.height);
  if (!(width > 0) || !(height > 0)) return 0;
  const double radius = safe_num::clamp(width / 8, 0, 1.5);
  const double volume = std::numbers::pi * radius * radius * height;
  if (!(volume > 0)) return 0;
  const double ageMax = species.age_max < 1 ? 80.0 : static_cast<double>(species.age_max);
  const double vigour = 1 - safe_num::clamp(static_cast<double>(age) / ageMax, 0, 0.7);
  return projectionPositive(volume * 0.01 / 0.7 * vigour * static_cast<double>(plant.copies));
}

double estimatedHoneyKg(const GardenPlant& plant) {
  const double nectar = static_cast<double>(plant.plant->nectar.value_or(0));
  if (!(nectar > 0)) return 0;
  const double area = plant.occupiedSpace().value_or(0);
  if (!(area > 0)) return 0;
  const double age = static_cast<double>(plant.gpAge().value_or(1));
  const double firstFruit = plant.plant->fruits_after_years < 1 ? 10.0 : static_cast<double>(plant.plant->fruits_after_years);
  const double maturity = safe_num::clamp((age - firstFruit + 1) / firstFruit, 0, 1);
  return projectionPositive(nectar * nectar * nectar * 0.00015 * area * maturity);
}

GardenProjection projectGarden(const Garden& garden, std::optional<double> referenceAreaM2) {
  GardenProjection projection;
  if (referenceAreaM2 && *referenceAreaM2 > 0 && std::isfinite(*referenceAreaM2)) {
    projection.areaM2 = referenceAreaM2;
  } else if (garden.size && *garden.size >= 1) {
    projection.areaM2 = static_cast<double>(*garden.size);
  }
  // The simulation reads only the site of the garden: hand it a copy without the plant list.
  Garden site = garden;
  site.gardenPlants.clear();
  const auto rules = GrowthModelRules::shared();
  const bool contest = garden.isContestGarden();
  for (int h : kProjectionHorizons) {
    std::vector<GardenPlant> taking;
    for (const GardenPlant& gp : garden.gardenPlants) {
      if (gp.plantStatus == PlantStatus::dead || gp.plantStatus == PlantStatus::transplanted) continue;
      if (h == 0 && !countsForGardenAnalysis(gp, contest)) continue;
      GardenPlant projected = SimulatedPlant::fromGardenPlant(gp, h, site, rules).toGardenPlant();
      if (h > 0) {
        if (gp.plantStatus == PlantStatus::idea && !gp.gpAge() && gp.futureEvent.value_or(0) <= h)
          projected.plantStatus = PlantStatus::planted;
        if (!countsForGardenAnalysis(projected, contest)) continue;
      }
      taking.push_back(std::move(projected));
    }
    projection.points.push_back(projectionSum(h, taking, projection.areaM2));
  }
  return projection;
}

}  // namespace grv
