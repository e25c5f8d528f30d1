#include "app/3_domain/services/public_garden_stats.h"

#include <cmath>
#include <functional>
#include <vector>

#include "app/3_domain/entities/garden.h"
#include "app/3_domain/services/contest_garden_adapter.h"
#include "app/3_domain/services/garden_biodiversity.h"
#include "app/3_domain/services/garden_future_projection.h"
#include "app/3_domain/services/garden_planning_baseline.h"
#include "app/3_domain/services/garden_score_timeline.h"

namespace grv {

namespace {

constexpr double kStatsKcalPerPerson = 730000.0;
constexpr double kStatsCarbsGPerPerson = 91000.0;
constexpr double kStatsFatGPerPerson = 29000.0;
constexpr double kStatsProteinGPerPerson = 18000.0;

// Rounded to 2 (or 3) decimals, halves away from zero; 0 for a number that is not finite.
double statsRound(double x, int digits = 2) {
  if (!std::isfinite(x)) return 0;
  const double scale = digits == 3 ? 1000.0 : 100.0;
  const double r = std::round(x * scale) / scale;
  return std::isfinite(r) ? r : x;
}

template <class Values>
Json statsRoundList(const Values& values) {
  Json out = Json::array();
  for (double v : values) out.push_back(statsRound(v));
  return out;
}

Json statsPointList(const GardenProjection& projection, const std::function<double(const GardenProjectionPoint&)>& of) {
  std::vector<double> values;
  for (const GardenProjectionPoint& p : projection.points) values.push_back(of(p));
  return statsRoundList(values);
}

Json statsAreaList(const GardenProjection& projection) {
  const bool percent = projection.areaM2.has_value();
  return statsPointList(projection, [percent](const GardenProjectionPoint& p) {
    return percent ? p.areaPercent.value_or(0) : p.areaM2;
  });
}

std::optional<Json> statsScore(const Garden& garden, bool planned, const ScoreWeightMap& weights) {
  const ContestScore score = scoreGarden(garden, weights, true);
  const GardenScoreTimeline timeline = gardenScoreTimeline(score, weights);
  if (timeline.isEmpty()) return std::nullopt;
  Json section = Json::object();
  section["years"] = Json::array({0, 5, 10, 20});
  section["max"] = 1000;
  section["totals"] = statsRoundList(timeline.horizonTotals);
  if (planned) {
    const ContestScore without = scoreGarden(gardenWithoutPlanning(garden), weights);
    const Json* horizons = field(without.details, "horizons");
    const Json* at20 = horizons ? field(*horizons, "20") : nullptr;
    if (at20 && at20->is_number()) section["total_without_planning"] = statsRound(at20->get<double>());
  }
  Json rows = Json::array();
  for (const GardenScoreTimelineRow& row : timeline.rows) {
    Json entry = Json::object();
    entry["cat"] = row.category;
    if (row.category == "effort") {
      entry["max"] = 1500.0;
    } else {
      entry["max"] = 1000;
    }
    entry["weight"] = statsRound(scoreValueOf(weights, row.category), 3);
    entry["values"] = statsRoundList(row.values);
    rows.push_back(std::move(entry));
  }
  section["rows"] = std::move(rows);
  return section;
}

std::optional<Json> statsProjection(const Garden& garden, bool planned, std::optional<double> referenceAreaM2) {
  const GardenProjection projection = projectGarden(garden, referenceAreaM2);
  if (projection.isEmpty()) return std::nullopt;
  Json section = Json::object();
  section["years"] = projection.years();
  section["area_percent"] = projection.areaM2.has_value();
  section["kcal"] = statsPointList(projection, [](const auto& p) { return p.kcal / kStatsKcalPerPerson * 100; });
  section["carbs"] = statsPointList(projection, [](const auto& p) { return p.carbsG / kStatsCarbsGPerPerson * 100; });
  section["fat"] = statsPointList(projection, [](const auto& p) { return p.fatG / kStatsFatGPerPerson * 100; });
  section["protein"] =
      statsPointList(projection, [](const auto& p) { return p.proteinG / kStatsProteinGPerPerson * 100; });
  section["nectar"] = statsPointList(projection, [](const auto& p) { return p.nectarAreaM2; });
  section["pollen"] = statsPointList(projection, [](const auto& p) { return p.pollenAreaM2; });
  section["honey"] = statsPointList(projection, [](const auto& p) { return p.honeyKg; });
  section["area"] = statsAreaList(projection);
  section["wood"] = statsPointList(projection, [](const auto& p) { return p.firewoodRm; });
  section["yield"] = statsPointList(projection, [](const auto& p) { return p.yieldKg; });
  if (planned) {
    const GardenProjection baseline = projectGarden(gardenWithoutPlanning(garden), referenceAreaM2);
    if (baseline.points.size() == projection.points.size()) {
      Json b = Json::object();
      b["kcal"] = statsPointList(baseline, [](const auto& p) { return p.kcal / kStatsKcalPerPerson * 100; });
      b["honey"] = statsPointList(baseline, [](const auto& p) { return p.honeyKg; });
      b["area"] = statsAreaList(baseline);
      section["baseline"] = std::move(b);
    }
  }
  return section;
}

Json statsBioEntry(const GardenBiodiversity& bio, bool dach) {
  Json entry = Json::object();
  entry["wild_bees"] = bio.maxWildBeeSpecies;
  entry["butterflies"] = bio.maxButterflySpecies;
  entry["caterpillar_plants"] = bio.caterpillarHostPlants.size();
  entry["bird_plants"] = bio.birdPlants.size();
  if (const auto percent = bio.nativePercent(); dach && percent) entry["native_pct"] = *percent;
  entry["species"] = bio.speciesCount;
  entry["researched"] = bio.researchedCount;
  entry["bloom"] = bio.bloomByPhase;
  return entry;
}

GardenBiodiversity statsBiodiversityOf(const std::vector<GardenPlant>& plants) {
  std::vector<Plant> species;
  species.reserve(plants.size());
  for (const GardenPlant& gp : plants) species.push_back(*gp.plant);
  return computeGardenBiodiversity(species);
}

std::optional<Json> statsBiodiversity(const Garden& garden, bool planned) {
  const GardenBiodiversity today = statsBiodiversityOf(gardenPlantsToday(garden));
  const GardenBiodiversity plannedBio = statsBiodiversityOf(gardenPlantsPlanned(garden));
  if (!today.hasData() && !plannedBio.hasData()) return std::nullopt;
  const bool dach = gardenCountryIsDach(garden.countryCode);
  Json section = Json::object();
  section["today"] = statsBioEntry(today, dach);
  if (planned) section["planned"] = statsBioEntry(plannedBio, dach);
  return section;
}

}  // namespace

std::optional<Json> buildPublicGardenStats(const Garden& garden, std::optional<double> referenceAreaM2,
                                           const ScoreWeightMap& weights) {
  if (garden.gardenPlants.empty()) return std::nullopt;
  const bool planned = gardenHasPlannedChanges(garden);
  Json stats = Json::object();
  stats["v"] = 1;
  stats["planned"] = planned;
  if (auto score = statsScore(garden, planned, weights)) stats["score"] = std::move(*score);
  if (auto projection = statsProjection(garden, planned, referenceAreaM2)) stats["projection"] = std::move(*projection);
  if (auto bio = statsBiodiversity(garden, planned)) stats["bio"] = std::move(*bio);
  return stats;
}

}  // namespace grv
