#include "app/3_domain/services/site_vigour.h"

#include <algorithm>
#include <cmath>

#include "app/3_domain/entities/garden.h"
#include "app/3_domain/entities/plant.h"
#include "app/3_domain/services/plant_climate_match.h"
#include "app/3_domain/services/safe_num.h"
#include "platform/json/json.h"

namespace grv {

namespace {

double vigourWarmthFactor(const Plant& plant, const Garden& garden, std::optional<double> heatSum) {
  double base = 1.0;
  const bool hasHeat = heatSum && *heatSum > 0;
  if (hasHeat) {
    base = 1.0 + (*heatSum - 1800.0) / 1800.0 * 0.3;
  } else if (garden.hardinessZone) {
    base = 1.0 + static_cast<double>(*garden.hardinessZone - 6) * 0.03;
  } else {
    return 1.0;
  }
  base = safe_num::clamp(base, 0.85, 1.12);
  if (hasHeat) {
    if (auto bands = warmthBandRange(plant.climatezone)) {
      double p = warmthPenaltyFromHeatSum(bands->minBand, bands->maxBand, *heatSum);
      if (p > 0.05) {
        base = std::min(base, 1.0);
        p = std::min(p, 1.0);
        return base * (1.0 - 0.15 * p);
      }
    }
  }
  return base;
}

SiteVigourCause vigourDominant(double nutrients, double water, double warmth) {
  const double dn = std::fabs(nutrients - 1), dw = std::fabs(water - 1), dt = std::fabs(warmth - 1);
  const double m = std::max({dn, dw, dt});
  if (!(m >= 0.02)) return SiteVigourCause::none;
  if (dn == m) return SiteVigourCause::nutrients;
  if (dw == m) return SiteVigourCause::water;
  return SiteVigourCause::warmth;
}

}  // namespace

std::string toString(SiteVigourCause cause) {
  switch (cause) {
    case SiteVigourCause::nutrients: return "SiteVigourCause.nutrients";
    case SiteVigourCause::water: return "SiteVigourCause.water";
    case SiteVigourCause::warmth: return "SiteVigourCause.warmth";
    case SiteVigourCause::none: break;
  }
  return "SiteVigourCause.none";
}

std::optional<double> SiteVigour::siteNumber(const Garden& garden, std::string_view key) {
  if (!garden.siteData || !garden.siteData->is_object()) return std::nullopt;
  auto values = garden.siteData->find("values");
  if (values == garden.siteData->end() || !values->is_object()) return std::nullopt;
  auto v = values->find(std::string(key));
  if (v == values->end()) return std::nullopt;
  if (!v->is_number() && !v->is_string()) return std::nullopt;
  return safe_num::finite(readDouble(*v));
}

SiteVigour SiteVigour::forPlant(const Garden* garden, const Plant& plant) {
  SiteVigour v;
  if (!garden) return v;
  if (garden->soilFertility && *garden->soilFertility >= 1 && plant.soilfertility >= 1) {
    const double b = static_cast<double>(*garden->soilFertility - plant.soilfertility);
    if (b < 0) v.nutrients = 1.0 + std::max(b, -3.0) * 0.06;
    else if (b > 0) v.nutrients = 1.0 + std::min(b, 2.0) * 0.03;
  }
  if (auto balance = siteNumber(*garden, "water_balance"); balance && *balance < 150) {
    const double b = std::max(*balance, -300.0);
    double g = (150.0 - b) / 450.0 * 0.15;
    const std::int64_t m = plant.moisttolerance_min;
    if (m >= 1 && m <= 3) g *= 1.0 - 0.5 * std::min(static_cast<double>(4 - m) / 2.0, 1.0);
    v.water = 1.0 - g;
  }
  v.warmth = vigourWarmthFactor(plant, *garden, siteNumber(*garden, "heat_sum"));
  double factor = v.nutrients * v.water * v.warmth;
  if (!std::isfinite(factor)) factor = 1.0;
  v.factor = safe_num::clamp(factor, 0.7, 1.25);
  v.dominant = vigourDominant(v.nutrients, v.water, v.warmth);
  return v;
}

int SiteVigour::percent() const { return static_cast<int>(std::round((factor - 1.0) * 100.0)); }

bool SiteVigour::isNoteworthy() const { return std::abs(percent()) > 2; }

}  // namespace grv
