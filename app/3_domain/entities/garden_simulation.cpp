#include "app/3_domain/entities/garden_simulation.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "app/3_domain/services/round_to.h"
#include "platform/time/date_time.h"

namespace grv {

SimulatedPlant::SimulatedPlant(GardenPlant gardenPlant, int years, Garden garden,
                               std::shared_ptr<const GardenGrowthRules> rules, TranslationLookup lookup)
    : gardenPlant_(std::move(gardenPlant)),
      years_(years),
      garden_(std::move(garden)),
      rules_(std::move(rules)),
      lookup_(std::move(lookup)) {}

SimulatedPlant SimulatedPlant::fromGardenPlant(GardenPlant gardenPlant, int years, Garden garden,
                                               std::shared_ptr<const GardenGrowthRules> rules,
                                               TranslationLookup lookup) {
  return SimulatedPlant(std::move(gardenPlant), years, std::move(garden), std::move(rules), std::move(lookup));
}

std::int64_t SimulatedPlant::age() const {
  auto present = gardenPlant_.gpAge();
  return present ? *present + years_ : static_cast<std::int64_t>(years_) + 1;
}

double SimulatedPlant::calculateFutureDiameterAnchored(const GardenPlant& gp, int years) const {
  const Plant& species = gp.plant.get();
  const double site = rules_->siteFactor(garden_, species);
  std::optional<double> widthOverride;
  if (gp.maxWidth && *gp.maxWidth > 0) widthOverride = *gp.maxWidth;
  const GrowthParams params = rules_->forPlant(species, site, widthOverride);
  double start = 0.0;
  if (gp.diameter && *gp.diameter > 0 && !std::isnan(*gp.diameter)) {
    start = *gp.diameter;
  } else {
    start = rules_->widthAtAge(static_cast<double>(gp.gpAge().value_or(1)), params);
  }
  return rules_->widthAfterYears(params, static_cast<double>(std::max(years, 0)), start);
}

double SimulatedPlant::futureHedgeThickness() const {
  const double start = gardenPlant_.diameter.value_or(1.0);
  const double grown = calculateFutureDiameterAnchored(gardenPlant_, years_) -
                       calculateFutureDiameterAnchored(gardenPlant_, 0);
  const double thickness = start + grown / 10.0;
  return thickness < 0 ? 0.0 : thickness;
}

std::optional<double> SimulatedPlant::futureDiameter() const {
  if (gardenPlant_.layer == PlantLayer::G) return gardenPlant_.diameter;
  if (gardenPlant_.isHedge && gardenPlant_.hedgeLength) return roundTo2(futureHedgeThickness());
  return roundTo2(calculateFutureDiameterAnchored(gardenPlant_, years_));
}

PlantStatus SimulatedPlant::projectedStatus() const {
  const auto presentAge = gardenPlant_.gpAge();
  const std::int64_t y = years_;
  const std::int64_t maxAge = gardenPlant_.plant->age_max;
  const std::int64_t event = gardenPlant_.futureEvent.value_or(0);
  const PlantStatus status = gardenPlant_.plantStatus;
  if (status == PlantStatus::idea && presentAge && *presentAge + y <= maxAge && y >= event) return PlantStatus::planted;
  if (status == PlantStatus::idea_of_removal && y >= event) return PlantStatus::transplanted;
  if (presentAge && *presentAge + y >= maxAge && gardenPlant_.layer != PlantLayer::G) return PlantStatus::dead;
  return status;
}

GardenPlant SimulatedPlant::toGardenPlant() const {
  const GardenPlant& gp = gardenPlant_;
  const DateTime now = DateTime::now();
  GardenPlant out;
  out.id = gp.id;
  out.gardenId = gp.gardenId;
  out.plant = gp.plant;
  out.addedOn = gp.addedOn;
  out.sublayerPossible = gp.sublayerPossible;
  out.isPlanted = gp.isPlanted;
  out.isHedge = gp.isHedge;
  out.hedgeLength = gp.hedgeLength;
  out.copies = gp.copies;
  out.layer = gp.layer;
  out.geoData = gp.geoData;
  out.groupIds = gp.groupIds;
  out.futureEvent = gp.futureEvent;
  out.variant = gp.variant.value_or(translate(lookup_, "tFUTUREPLANT")) + " in " + std::to_string(years_) + " " +
                translate(lookup_, "tYEARS");
  out.germYear = gp.germYear.value_or(now.year()) - years_;
  out.diameter = futureDiameter();
  out.lastEditOn = now;
  out.isSimulated = true;
  out.quantityInCache = 1;
  out.plantStatus = projectedStatus();
  return out;
}

GardenSimulation::GardenSimulation(Garden currentGarden, int years, std::shared_ptr<const GardenGrowthRules> rules,
                                   TranslationLookup lookup)
    : currentGarden_(std::move(currentGarden)), years_(years), rules_(std::move(rules)), lookup_(std::move(lookup)) {}

std::vector<SimulatedPlant> GardenSimulation::simulatedPlants() const {
  std::vector<SimulatedPlant> out;
  for (const auto& gp : currentGarden_.gardenPlants) {
    if (gp.plantStatus == PlantStatus::transplanted || gp.plantStatus == PlantStatus::dead) continue;
    out.push_back(SimulatedPlant::fromGardenPlant(gp, years_, currentGarden_, rules_, lookup_));
  }
  return out;
}

Garden GardenSimulation::toSimulatedGarden() const {
  const Garden& g = currentGarden_;
  Garden out;
  out.id = g.id;
  out.name = g.name + " (Vision " + std::to_string(years_) + " Jahre)";
  out.gardenType = g.gardenType;
  out.hardinessZone = g.hardinessZone;
  out.soilType = g.soilType;
  out.soilFertility = g.soilFertility;
  out.soilConditions = g.soilConditions;
  out.landscapeType = g.landscapeType;
  out.isActive = g.isActive;
  out.location = g.location;
  out.geoData = g.geoData;
  out.creationDate = g.creationDate;
  out.size = g.size;
  out.phValue = g.phValue;
  out.winterStart0 = g.winterStart0;
  out.springStart1 = g.springStart1;
  out.summerStart4 = g.summerStart4;
  out.autumnStart7 = g.autumnStart7;
  for (const auto& plant : simulatedPlants()) out.gardenPlants.push_back(plant.toGardenPlant());
  out.isSimulated = true;
  // Everything else keeps the defaults of a new garden: no layers, site data, contest or
  // survival link, postal code, public description or cover image; "DE", "private", shown
  // owner, no tags or awards, no likes or views.
  return out;
}

}  // namespace grv
