#pragma once
// How many kilograms of harvest and how much food energy a year a garden plant, or a whole
// garden, brings over the next years: each plant grows by the growth model (scaled to its
// measured crown), declines with age and dies at its maximum age. Every plant is looked at alone;
// the site yield simulation lets them crowd and shade each other.
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace grv {

struct Garden;
struct GardenPlant;

struct YieldPoint {
  std::int64_t year = 0;  // calendar year
  double kg = 0;
  double kcal = 0;        // kg × the plant's kcal per gram
  bool operator==(const YieldPoint&) const = default;
};

// The most years a projection runs; more are cut to this.
inline constexpr int kMaxYieldProjectionYears = 1000;

// (kg, kcal) of the plant at that age with that crown width: its yield by area, else by age.
std::pair<double, double> modelYieldAt(const GardenPlant& plant, std::int64_t age, double widthM);
// The crown width at the target age, fitted to the measured diameter: never below it, the model
// scaled by 0.3 to 2.0.
double projectedWidth(const GardenPlant& plant, std::int64_t currentAge, std::int64_t targetAge);
// Annuals and biennials ("PA", "PB" in any case) are resown every year.
bool resownYearly(const GardenPlant& plant);
// 1 up to 70 % of the maximum age (or without a maximum age, or with a productive period set),
// then falling towards 0.3.
double ageDeclineFactor(const GardenPlant& plant, std::int64_t age);
// years + 1 points from fromYear (default the current year); ages count from the current year.
std::vector<YieldPoint> gardenPlantYieldProjection(const GardenPlant& plant, std::optional<std::int64_t> fromYear = {},
                                                   int years = 50);
// 51 points from the current year, summed over the garden's analysis plants.
std::vector<YieldPoint> gardenYieldProjection(const Garden& garden);

}  // namespace grv
