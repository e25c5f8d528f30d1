#include "app/3_domain/services/site_yield_simulation.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "app/3_domain/core/text_util.h"
#include "app/3_domain/entities/garden.h"
#include "app/3_domain/services/garden_planning_baseline.h"
#include "app/3_domain/services/growth_model.h"
#include "app/3_domain/services/planting_suitability.h"
#include "app/3_domain/services/safe_num.h"
#include "platform/time/date_time.h"

namespace grv {

namespace {

// One simulated plant.
struct SiteSimRecord {
  const GardenPlant* plant = nullptr;
  double eastM = 0;
  double northM = 0;
  std::int64_t startAge = 0;
  double startDecline = 1;
  int layerRank = 5;
  bool hasYield = false;
  double siteFactor = 1;
  bool alive = true;
  bool judged = false;
  bool shadedLastYear = false;
  int heavyShadeYears = 0;
  double radius = 0;
  bool sown = false;  // resown yearly: "PA" or "PB"
};

// The plant's measured height carried to year k for a crown diameter x; none without a measured height.
std::optional<double> siteSimHeightAt(const SiteSimRecord& r, int k, double x) {
  const GardenPlant& gp = *r.plant;
  if (!gp.height) return std::nullopt;
  const double h = *gp.height;
  if (!(h > 0.02) || k == 0) return h;
  const Plant& species = *gp.plant;
  const double e = GrowthModel::estimatedHeightFromGP(r.startAge, species, gp.diameter.value_or(x));
  if (!(e > 0.02)) return h;
  const double grown = GrowthModel::estimatedHeightFromGP(r.startAge + k, species, x) * h / e;
  return std::isfinite(grown) ? std::max(h, grown) : h;
}

SiteEvent siteSimEvent(std::int64_t year, const SiteSimRecord& r, SiteEventKind kind,
                       const std::optional<ShadeAssessment>& shade) {
  SiteEvent e;
  e.year = year;
  e.gardenPlantId = r.plant->id.value_or(0);
  e.plantName = r.plant->plant->name_common;
  e.kind = kind;
  if (shade) {
    e.shadeFraction = shade->fraction;
    e.shadeLevel = shade->level;
    e.toleratedLevel = shade->tolerance;
    e.shadeCasters = shade->topCasters;
  }
  return e;
}

double siteSimCrownWidth(const SiteSimRecord& r, int k) {
  const Plant& species = *r.plant->plant;
  double w = GrowthModel::estimatedWidthAtAge(r.startAge + k, species);
  const auto& d = r.plant->diameter;
  if (d && *d > 0) {
    const double w0 = GrowthModel::estimatedWidthAtAge(r.startAge, species);
    w = w0 > 0 ? std::max(*d, w * safe_num::clamp(*d / w0, 0.3, 2.0)) : std::max(w, *d);
  }
  return std::isfinite(w) && w > 0 ? w : 0.0;
}

}  // namespace

std::string toString(SiteEventKind kind) {
  switch (kind) {
    case SiteEventKind::diedOfAge: return "SiteEventKind.diedOfAge";
    case SiteEventKind::diedOfShade: return "SiteEventKind.diedOfShade";
    case SiteEventKind::tooShady: break;
  }
  return "SiteEventKind.tooShady";
}

SiteYieldResult simulateSiteYield(const Garden& garden, bool judgeAll, int years) {
  years = std::clamp(years, 0, kMaxYieldProjectionYears);
  const std::int64_t y0 = DateTime::now().year();
  const std::vector<GardenPlant> plants = gardenAnalysisPlants(garden);

  // Set-up.
  std::vector<SiteSimRecord> records;
  std::optional<LatLng> reference;
  for (const GardenPlant& gp : plants) {
    const std::vector<LatLng> points = gp.geoLatLngPoints();
    if (points.empty() || !gp.id) continue;
    LatLng mean{0, 0};
    for (const LatLng& p : points) {
      mean.latitude += p.latitude;
      mean.longitude += p.longitude;
    }
    mean.latitude /= static_cast<double>(points.size());
    mean.longitude /= static_cast<double>(points.size());
    if (!reference) reference = mean;
    const auto neighbours = SuitabilityNeighbor::fromGardenPlant(gp, 0);
    if (neighbours.empty()) continue;
    SiteSimRecord r;
    r.plant = &gp;
    r.startAge = gp.gpAge().value_or(0);
    const auto plain = gardenPlantYieldProjection(gp, y0, years);
    r.hasYield = std::any_of(plain.begin(), plain.end(), [](const YieldPoint& p) { return p.kg > 0; });
    r.judged = r.hasYield || judgeAll;
    if (r.judged) {
      const double severity = evaluatePlantingSuitability(points.front(), garden, gp).severity();
      r.siteFactor = safe_num::clamp(1 - 0.7 * severity, 0.3, 1.0);
    }
    r.eastM = (mean.longitude - reference->longitude) * 111320.0 *
              std::cos(reference->latitude * std::numbers::pi / 180.0);
    r.northM = (mean.latitude - reference->latitude) * 110540.0;
    r.startDecline = ageDeclineFactor(gp, r.startAge);
    r.layerRank = neighbours.front().rank;
    r.sown = resownYearly(gp);
    records.push_back(r);
  }

  SiteYieldResult result;
  std::vector<std::size_t> judged;
  for (std::size_t i = 0; i < records.size(); ++i) {
    if (!records[i].judged) continue;
    judged.push_back(i);
    const std::int64_t id = *records[i].plant->id;
    result.perPlant[id];
    result.vitality[id];
    result.shade[id];
  }
  std::vector<double> kgSums(static_cast<std::size_t>(years) + 1, 0.0);
  std::vector<double> kcalSums(static_cast<std::size_t>(years) + 1, 0.0);
  const HeightEstimateFn heightEstimate = &GrowthModel::estimatedHeightFromGP;

  for (int k = 0; k <= years; ++k) {
    const std::int64_t year = y0 + k;
    // 1. Death by age.
    for (SiteSimRecord& r : records) {
      const std::int64_t ageMax = r.plant->plant->age_max;
      if (r.alive && !r.sown && ageMax > 0 && ageMax < r.startAge + k) {
        r.alive = false;
        if (r.hasYield) result.events.push_back(siteSimEvent(year, r, SiteEventKind::diedOfAge, std::nullopt));
      }
    }
    // 2, 3. The growing plants and their crowns.
    std::vector<std::size_t> alive;
    for (std::size_t i = 0; i < records.size(); ++i) {
      if (!records[i].alive) continue;
      alive.push_back(i);
      records[i].radius = siteSimCrownWidth(records[i], k) / 2;
    }
    // 4. Competition between crowns of equal layer rank, from the radii before competition.
    std::vector<double> competed(records.size(), 0.0);
    for (std::size_t i : alive) competed[i] = records[i].radius;
    for (std::size_t a = 0; a < alive.size(); ++a) {
      const SiteSimRecord& ra = records[alive[a]];
      for (std::size_t b = a + 1; b < alive.size(); ++b) {
        const SiteSimRecord& rb = records[alive[b]];
        if (ra.layerRank != rb.layerRank) continue;
        const double d = std::hypot(ra.eastM - rb.eastM, ra.northM - rb.northM);
        const double reach = ra.radius + rb.radius;
        if (!(d > 0.05 && d < reach)) continue;
        competed[alive[a]] = std::min(competed[alive[a]], std::max(0.25, ra.radius * d / reach));
        competed[alive[b]] = std::min(competed[alive[b]], std::max(0.25, rb.radius * d / reach));
      }
    }
    // 5. This year's simulated garden.
    std::vector<GardenPlant> simulated;
    std::vector<std::size_t> copyOf(records.size(), 0);
    simulated.reserve(alive.size());
    for (std::size_t i : alive) {
      const SiteSimRecord& r = records[i];
      const double x = 2 * competed[i];
      GardenPlantPatch patch;
      patch.germYear = y0 - (r.startAge + k);
      patch.diameter = x;
      patch.height = siteSimHeightAt(r, k, x);
      copyOf[i] = simulated.size();
      GardenPlant copy = r.plant->copyWith(patch);
      // The height the shade analysis takes for this copy, worked out once for the year instead
      // of once per shaded plant (the same value: a stored height is taken as it is).
      copy.height = PlantShadeSize::heightOf(copy, PlantShadeSize::widthOf(copy), heightEstimate);
      simulated.push_back(std::move(copy));
    }
    // 6. Yields of the judged plants.
    for (std::size_t i : judged) {
      SiteSimRecord& r = records[i];
      const std::int64_t id = *r.plant->id;
      if (!r.alive) {
        result.perPlant[id].push_back({year, 0, 0});
        result.vitality[id].push_back(0);
        result.shade[id].push_back(0);
        continue;
      }
      const GardenPlant& copy = simulated[copyOf[i]];
      const auto assessment = ShadeAnalysis::forPlant(simulated, copy, std::nullopt, {}, heightEstimate);
      const double f = assessment ? assessment->fraction : 0.0;
      result.tolerance[id] = assessment ? assessment->tolerance : ShadeLevel::sun;
      const int steps = assessment ? static_cast<int>(assessment->level) - static_cast<int>(assessment->tolerance) : 0;
      const bool tooShady = steps >= 1;
      const double s = tooShady ? safe_num::clamp(1 - f, 0.3, 1.0) : 1.0;
      const double v = safe_num::clamp(r.siteFactor * s, 0.3, 1.0);
      result.vitality[id].push_back(v);
      result.shade[id].push_back(f);
      if (r.hasYield && tooShady && !r.shadedLastYear)
        result.events.push_back(siteSimEvent(year, r, SiteEventKind::tooShady, assessment));
      r.shadedLastYear = tooShady;

      GardenPlantPatch model;
      model.diameter = 2 * competed[i];
      model.germYear = r.sown ? y0 - r.startAge : y0 - (r.startAge + k);
      const GardenPlant yieldCopy = r.plant->copyWith(model);
      double kg = yieldCopy.yieldByArea().value_or(yieldCopy.yieldByAge().value_or(0));
      if (!std::isfinite(kg)) kg = 0;
      double kcal = kg * yieldCopy.calPerGram();
      if (!std::isfinite(kcal)) kcal = 0;
      const double decline =
          !r.sown && r.startDecline > 0 ? ageDeclineFactor(*r.plant, r.startAge + k) / r.startDecline : 1.0;
      const YieldPoint point{year, kg * decline * v, kcal * decline * v};
      result.perPlant[id].push_back(point);
      kgSums[static_cast<std::size_t>(k)] += point.kg;
      kcalSums[static_cast<std::size_t>(k)] += point.kcal;

      r.heavyShadeYears = steps >= 2 ? r.heavyShadeYears + 1 : 0;
      if (r.heavyShadeYears >= 5 && !r.sown) {
        r.alive = false;
        if (r.hasYield) result.events.push_back(siteSimEvent(year, r, SiteEventKind::diedOfShade, assessment));
      }
    }
  }

  for (int k = 0; k <= years; ++k)
    result.totals.push_back({y0 + k, kgSums[static_cast<std::size_t>(k)], kcalSums[static_cast<std::size_t>(k)]});
  return result;
}

}  // namespace grv
