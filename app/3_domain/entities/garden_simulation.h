#pragma once
// The future projection of a garden: every plant grown by some years, idea plants planted,
// plants marked for removal gone and plants beyond their life span dead. The projection is
// turned back into ordinary Garden and GardenPlant values (flagged isSimulated, never stored)
// so that every screen can draw it.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "app/3_domain/core/translation_lookup.h"
#include "app/3_domain/entities/garden.h"
#include "app/3_domain/entities/garden_plant.h"
#include "app/3_domain/services/garden_growth_rules.h"

namespace grv {

// One planting in the projection.
class SimulatedPlant {
 public:
  static SimulatedPlant fromGardenPlant(GardenPlant gardenPlant, int years, Garden garden,
                                        std::shared_ptr<const GardenGrowthRules> rules,
                                        TranslationLookup lookup = nullptr);

  const GardenPlant& gardenPlant() const { return gardenPlant_; }
  int years() const { return years_; }
  const Garden& garden() const { return garden_; }

  // The present age plus the years; years + 1 when the age is unknown.
  std::int64_t age() const;
  // The projected crown diameter in metres.
  std::optional<double> futureDiameter() const;
  // The crown grown from its present diameter (or, without one, from the growth curve at its age).
  double calculateFutureDiameterAnchored(const GardenPlant& gardenPlant, int years) const;
  // The projected garden plant.
  GardenPlant toGardenPlant() const;

 private:
  SimulatedPlant(GardenPlant gardenPlant, int years, Garden garden, std::shared_ptr<const GardenGrowthRules> rules,
                 TranslationLookup lookup);
  double futureHedgeThickness() const;
  PlantStatus projectedStatus() const;

  GardenPlant gardenPlant_;
  int years_;
  Garden garden_;
  std::shared_ptr<const GardenGrowthRules> rules_;
  TranslationLookup lookup_;
};

// The projection of one garden some years ahead.
class GardenSimulation {
 public:
  GardenSimulation(Garden currentGarden, int years, std::shared_ptr<const GardenGrowthRules> rules,
                   TranslationLookup lookup = nullptr);

  const Garden& currentGarden() const { return currentGarden_; }
  int years() const { return years_; }

  // The plants that are neither transplanted nor dead, in their order.
  std::vector<SimulatedPlant> simulatedPlants() const;
  // The projected garden.
  Garden toSimulatedGarden() const;

 private:
  Garden currentGarden_;
  int years_;
  std::shared_ptr<const GardenGrowthRules> rules_;
  TranslationLookup lookup_;
};

// What the simulation board of the garden score screens places in a grid cell.
struct SimulationGameGardenPlant {
  GardenPlant gardenPlant;
};

}  // namespace grv
