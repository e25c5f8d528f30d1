#include "app/3_domain/services/plant_climate_match.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <limits>
#include <vector>

#include "app/3_domain/core/text_util.h"
#include "app/3_domain/entities/plant.h"
#include "app/3_domain/services/safe_num.h"

namespace grv {

namespace {

constexpr std::array<double, 5> kBandFrom = {450, 1500, 2400, 4000, 6500};
constexpr std::array<double, 5> kBandUpTo = {1500, 2400, 4000, 6500, std::numeric_limits<double>::infinity()};
constexpr std::array<double, 4> kInnerThresholds = {1500, 2400, 4000, 6500};

// How far the heat sum lies beyond one bound, on the upper or the lower side.
double warmthSide(bool upper, double heatSum, double bound) {
  const double c = upper ? heatSum - bound : bound - heatSum;
  const double e = 0.1 * bound;
  if (c <= -e) return 0;
  if (c <= 0) return (c + e) * 0.3 / e;
  const double f = 0.15 * bound;
  if (c <= f) return c / f * 0.7 + 0.3;
  std::vector<double> steps;
  if (upper) {
    double last = bound;
    for (double t : kInnerThresholds)
      if (t > bound) {
        steps.push_back(t);
        last = t;
      }
    for (int i = 0; i < 4; ++i) {
      last += 1800;
      steps.push_back(last);
    }
  } else {
    for (auto it = kInnerThresholds.rbegin(); it != kInnerThresholds.rend(); ++it)
      if (*it < bound) steps.push_back(*it);
    steps.push_back(0);
  }
  double s = upper ? bound + f : bound - f;
  double k = 1;
  for (double p : steps) {
    const double h = std::fabs(p - s);
    const double d = upper ? heatSum - s : s - heatSum;
    if (h > 0 && d <= h) return k + d / h;
    k += 1;
    s = p;
  }
  return k;
}

}  // namespace

std::optional<WarmthBandRange> warmthBandRange(std::string_view climatezone) {
  std::optional<WarmthBandRange> range;
  for (char raw : climatezone) {
    int band = -1;
    switch (std::toupper(static_cast<unsigned char>(raw))) {
      case 'R': band = 0; break;
      case 'M': band = 1; break;
      case 'W': band = 2; break;
      case 'S': band = 3; break;
      case 'T': band = 4; break;
      default: continue;
    }
    if (!range) range = WarmthBandRange{band, band};
    range->minBand = std::min(range->minBand, band);
    range->maxBand = std::max(range->maxBand, band);
  }
  return range;
}

double warmthPenaltyFromHeatSum(int minBand, int maxBand, double heatSum) {
  if (!std::isfinite(heatSum)) return 0;
  const double lo = kBandFrom[static_cast<std::size_t>(std::clamp(minBand, 0, 4))];
  const double hi = kBandUpTo[static_cast<std::size_t>(std::clamp(maxBand, 0, 4))];
  double u = 0;
  if (std::isfinite(hi)) u = std::max(warmthSide(true, heatSum, hi), 0.0);
  if (lo > 0) return std::max(u, warmthSide(false, heatSum, lo));
  return u;
}

std::optional<std::int64_t> hardinessZoneFromLabel(std::string_view label) {
  const std::string trimmed = text::trim(label);
  std::int64_t value = 0;
  std::size_t digits = 0;
  for (char c : trimmed) {
    if (c < '0' || c > '9') break;
    if (value > (std::numeric_limits<std::int64_t>::max() - 9) / 10) return std::nullopt;
    value = value * 10 + (c - '0');
    ++digits;
  }
  if (digits == 0) return std::nullopt;
  return value;
}

double siteMoistureFromReadings(double waterBalance) {
  static constexpr std::array<double, 9> kReading = {-140, -80, -40, -20, -8, 20, 60, 120, 170};
  static constexpr std::array<double, 9> kLevel = {1.0, 1.6, 2.1, 3.0, 4.0, 5.2, 6.4, 7.4, 8.0};
  if (std::isnan(waterBalance) || waterBalance <= kReading.front()) return kLevel.front();
  if (waterBalance >= kReading.back()) return kLevel.back();
  for (std::size_t i = 1; i < kReading.size(); ++i) {
    if (kReading[i] >= waterBalance) {
      const double t = (waterBalance - kReading[i - 1]) / (kReading[i] - kReading[i - 1]);
      return safe_num::clamp(kLevel[i - 1] + t * (kLevel[i] - kLevel[i - 1]), 1.0, 8.0);
    }
  }
  return kLevel.back();
}

PlantClimateNeeds PlantClimateNeeds::fromPlant(const Plant& plant) {
  PlantClimateNeeds n;
  n.moistureMin = plant.moisttolerance_min;
  n.moistureMax = plant.moisttolerance_max;
  n.zoneMin = plant.frostresistance_min;
  n.zoneMax = plant.frostresistance_max;
  n.fertilityNeed = plant.soilfertility;
  n.phMin = plant.phvalue_min;
  n.phMax = plant.phvalue_max;
  n.toleratesStones = plant.lime_stone_tolerant && text::lower(*plant.lime_stone_tolerant).find('r') != std::string::npos;
  if (auto bands = warmthBandRange(plant.climatezone)) {
    n.warmthBandMin = bands->minBand;
    n.warmthBandMax = bands->maxBand;
  }
  return n;
}

PlantSuitability evaluatePlantWorldSuitability(const PlantClimateNeeds& needs, const WorldSiteValues& site) {
  PlantSuitability s;
  if (auto level = safe_num::finite(site.moisture); level && needs.moistureMax >= needs.moistureMin) {
    const double mn = static_cast<double>(needs.moistureMin), mx = static_cast<double>(needs.moistureMax);
    if (*level > mx) s.moisture = (*level - mx) * 0.5;
    else if (*level < mn) s.moisture = (mn - *level) * 0.5;
  }
  if (site.hardinessZone) {
    const std::int64_t z = *site.hardinessZone;
    if (z < needs.zoneMin) s.hardiness = 3.0 + static_cast<double>(needs.zoneMin - z - 1);
    else if (z == needs.zoneMin) s.hardiness = z < 11 ? 0.5 : 0.0;
    else if (z > needs.zoneMax) s.hardiness = static_cast<double>(z - needs.zoneMax) * 0.5;
  }
  if (site.fertility) {
    const std::int64_t f = *site.fertility, n = needs.fertilityNeed;
    if (f < n) s.fertility = static_cast<double>(n - f) * 0.4;
    else s.fertility = std::max(static_cast<double>(f - n - 1) * 0.2, 0.0);
  }
  if (auto ph = safe_num::finite(site.ph); ph && needs.phMin <= needs.phMax) {
    if (*ph > needs.phMax) s.ph = *ph - needs.phMax;
    else if (*ph < needs.phMin) s.ph = needs.phMin - *ph;
  }
  if (auto coarse = safe_num::finite(site.coarseFractionPercent); coarse && !needs.toleratesStones) {
    s.stones = safe_num::clamp(*coarse - 15.0, 0.0, 100.0) / 100.0 * 3.0;
  }
  if (auto heat = safe_num::finite(site.heatSum); heat && needs.warmthBandMin && needs.warmthBandMax) {
    s.warmth = warmthPenaltyFromHeatSum(*needs.warmthBandMin, *needs.warmthBandMax, *heat);
  }
  return s;
}

}  // namespace grv
