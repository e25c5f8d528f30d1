#include "app/3_domain/services/yield_projection.h"

#include <algorithm>
#include <cmath>

#include "app/3_domain/core/text_util.h"
#include "app/3_domain/entities/garden.h"
#include "app/3_domain/services/garden_planning_baseline.h"
#include "app/3_domain/services/growth_model.h"
#include "app/3_domain/services/safe_num.h"
#include "platform/time/date_time.h"

namespace grv {

namespace {

std::int64_t yieldCurrentYear() { return DateTime::now().year(); }

double yieldFinite(double x) { return std::isfinite(x) ? x : 0.0; }

}  // namespace

std::pair<double, double> modelYieldAt(const GardenPlant& plant, std::int64_t age, double widthM) {
  GardenPlantPatch patch;
  patch.germYear = yieldCurrentYear() - age;
  patch.diameter = widthM;
  const GardenPlant copy = plant.copyWith(patch);
  const double kg = yieldFinite(copy.yieldByArea().value_or(copy.yieldByAge().value_or(0)));
  return {kg, yieldFinite(kg * copy.calPerGram())};
}

double projectedWidth(const GardenPlant& plant, std::int64_t currentAge, std::int64_t targetAge) {
  const double w = GrowthModel::estimatedWidthAtAge(targetAge, *plant.plant);
  if (!plant.diameter || !(*plant.diameter > 0)) return w;
  const double measured = *plant.diameter;
  const double w0 = GrowthModel::estimatedWidthAtAge(currentAge, *plant.plant);
  if (w0 > 0) return std::max(measured, w * safe_num::clamp(measured / w0, 0.3, 2.0));
  return std::max(w, measured);
}

bool resownYearly(const GardenPlant& plant) {
  const std::string growtype = text::upper(plant.plant->growtype);
  return growtype == "PA" || growtype == "PB";
}

double ageDeclineFactor(const GardenPlant& plant, std::int64_t age) {
  const std::int64_t m = plant.plant->age_max;
  if (m <= 0) return 1;
  if (plant.plant->productive_period_years && !text::isBlank(*plant.plant->productive_period_years)) return 1;
  const double p = std::round(static_cast<double>(m) * 0.7);
  if (static_cast<double>(age) <= p) return 1;
  const double s = std::max(5.0, static_cast<double>(m) * 0.15);
  return 0.3 + 0.7 * std::exp((p - static_cast<double>(age)) / s);
}

std::vector<YieldPoint> gardenPlantYieldProjection(const GardenPlant& plant, std::optional<std::int64_t> fromYear,
                                                   int years) {
  years = std::clamp(years, 0, kMaxYieldProjectionYears);
  const std::int64_t first = fromYear.value_or(yieldCurrentYear());
  const std::int64_t b = plant.gpAge().value_or(0);
  const double w0 = plant.diameter ? *plant.diameter : projectedWidth(plant, b, b);
  const auto [kg0, kcal0] = modelYieldAt(plant, b, w0);
  const double d0 = ageDeclineFactor(plant, b);
  const bool resown = resownYearly(plant);
  const std::int64_t ageMax = plant.plant->age_max;
  std::vector<YieldPoint> points;
  points.reserve(static_cast<std::size_t>(years) + 1);
  for (int i = 0; i <= years; ++i) {
    const std::int64_t year = first + i;
    if (resown) {
      points.push_back({year, kg0, kcal0});
      continue;
    }
    const std::int64_t a = b + i;
    if (ageMax >= 1 && a > ageMax) {
      points.push_back({year, 0, 0});
      continue;
    }
    if (i == 0) {
      points.push_back({year, kg0, kcal0});
      continue;
    }
    const auto [kg, kcal] = modelYieldAt(plant, a, projectedWidth(plant, b, a));
    const double r = ageDeclineFactor(plant, a) / d0;
    points.push_back({year, yieldFinite(kg * r), yieldFinite(kcal * r)});
  }
  return points;
}

std::vector<YieldPoint> gardenYieldProjection(const Garden& garden) {
  constexpr int kYears = 50;
  const std::int64_t first = yieldCurrentYear();
  std::vector<YieldPoint> sums;
  for (int j = 0; j <= kYears; ++j) sums.push_back({first + j, 0, 0});
  for (const GardenPlant& gp : gardenAnalysisPlants(garden)) {
    const auto points = gardenPlantYieldProjection(gp, first, kYears);
    for (std::size_t j = 0; j < sums.size() && j < points.size(); ++j) {
      sums[j].kg += points[j].kg;
      sums[j].kcal += points[j].kcal;
    }
  }
  return sums;
}

}  // namespace grv
