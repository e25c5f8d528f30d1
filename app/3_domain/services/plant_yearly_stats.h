#pragma once
// What a garden plant costs and gives back in a year: visit counts, care and harvest minutes
// (the gardener's own figures where entered, defaults otherwise), harvest kilograms and their
// value, and the sum of these figures over many plants.
#include <cstdint>
#include <optional>
#include <span>

#include "app/3_domain/entities/garden_plant.h"

namespace grv {

// Derived figures of one garden plant, per year and for all its copies unless said otherwise.
struct VisitDefaults {
  static bool isNutPlant(const GardenPlant& gp);
  static bool isFruitPlant(const GardenPlant& gp);
  static bool isHarvestCrop(const GardenPlant& gp);
  static bool isWoody(const GardenPlant& gp);

  static std::int64_t effectiveCareVisits(const GardenPlant& gp);
  static std::int64_t effectiveHarvestVisits(const GardenPlant& gp);
  static std::int64_t effectiveTotalVisits(const GardenPlant& gp);

  // Minutes per copy and year.
  static std::int64_t effectiveCareMinutes(const GardenPlant& gp);
  static std::int64_t effectiveHarvestMinutes(const GardenPlant& gp);
  static std::int64_t effectiveWorkMinutes(const GardenPlant& gp);

  static double yearlyWorkHours(const GardenPlant& gp);
  static std::optional<double> yearlyHarvestKg(const GardenPlant& gp);
  static double effectivePricePerKg(const GardenPlant& gp);
  static std::optional<double> yearlyHarvestEuro(const GardenPlant& gp);
  static std::optional<double> hourlyWageEuro(const GardenPlant& gp);
};

struct PlantYearlyStats {
  double workHours = 0;
  std::optional<double> walkHours;         // none when no walking time is known
  std::optional<double> savableWalkHours;  // none unless both walking times are known
  std::optional<double> harvestEuro;       // none when there is no harvest
  std::optional<double> harvestKg;         // present only together with harvestEuro
  double treeValueEuro = 0;
  std::int64_t visits = 0;

  // The figures of one plant; the walking times are seconds per visit round.
  static PlantYearlyStats forPlant(const GardenPlant& gp, std::optional<double> walkSecPerRound = std::nullopt,
                                   std::optional<double> potentialSecPerRound = std::nullopt);
  static PlantYearlyStats sum(std::span<const PlantYearlyStats> stats);
  // Harvest value per hour of work, walking included.
  std::optional<double> hourlyWage() const;

  bool operator==(const PlantYearlyStats&) const = default;
};

}  // namespace grv
