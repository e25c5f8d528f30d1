// The garden rules that run per heat-map cell or per garden: planting suitability against 10, 100
// and 1,000 neighbours (budget: 150 µs at 100), the underplanting field under a 12 m crown, the
// crowding timeline of 100 and 500 plants over 50 years (budget: 200 ms at 500), and the site
// yield simulation of 50 and 200 plants over 50 years (run in a background worker, once per garden).
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "app/3_domain/entities/garden.h"
#include "app/3_domain/services/crowding_timeline.h"
#include "app/3_domain/services/guild_partners.h"
#include "app/3_domain/services/planting_suitability.h"
#include "app/3_domain/services/site_yield_simulation.h"
#include "app/3_domain/services/underplanting_field.h"

namespace {

using namespace grv;

constexpr LatLng kCentre{48.137, 11.575};

LatLng metresFrom(const LatLng& origin, double eastM, double northM) {
  constexpr double kPi = 3.14159265358979323846;
  return LatLng{origin.latitude + northM / 111320.0,
                origin.longitude + eastM / (111320.0 * std::cos(origin.latitude * kPi / 180.0))};
}

// Trees, shrubs, perennials and herbs in the proportions of a planted garden.
Plant benchSpecies(int i) {
  static const char* kForms[] = {"B", "S", "S", "P", "P", "PA", "K"};
  static const double kWidths[] = {8.0, 2.5, 1.5, 0.8, 0.5, 0.3, 2.0};
  const int k = i % 7;
  Plant p(i + 1, "Plant " + std::to_string(i % 40), "Genus species");
  p.growtype = kForms[k];
  p.category = k == 0 ? "B" : k < 3 ? "C" : "E";
  p.width = kWidths[k];
  p.height = kWidths[k] * 1.3;
  p.roottype = i % 3 == 0 ? "F" : i % 3 == 1 ? "H" : "T";
  p.climatezone = "MW";
  p.soiltype = "LM";
  p.frostresistance_min = 5;
  p.frostresistance_max = 9;
  p.moisttolerance_min = 3;
  p.moisttolerance_max = 6;
  p.phvalue_min = 5.5;
  p.phvalue_max = 7.5;
  p.soilfertility = 3;
  p.growrate = 1 + i % 5;
  p.age_max = 80;
  return p;
}

Garden benchGarden() {
  Garden g;
  g.id = 1;
  g.hardinessZone = 7;
  g.soilType = SoilType::M;
  g.soilFertility = 4;
  g.phValue = 6.5;
  g.soilConditions = {SoilConditions::R};
  g.siteData = Json{{"values", {{"heat_sum", 2900}, {"water_balance", 80}}}};
  return g;
}

// count neighbours scattered within 25 m of the centre.
std::vector<SuitabilityNeighbor> benchNeighbours(int count) {
  std::mt19937 random(42);
  std::uniform_real_distribution<double> offset(-25.0, 25.0);
  std::vector<SuitabilityNeighbor> out;
  for (int i = 0; i < count; ++i) {
    const Plant p = benchSpecies(i);
    out.push_back(SuitabilityNeighbor{metresFrom(kCentre, offset(random), offset(random)), p.width / 2, p.roottype,
                                      i % 4 == 0, i % 10, p.name_common});
  }
  return out;
}

GardenPlant benchCandidate() {
  GardenPlant gp;
  gp.gardenId = 1;
  gp.plant = benchSpecies(1);
  return gp;
}

void BM_PlantingSuitability(benchmark::State& state) {
  const Garden garden = benchGarden();
  const GardenPlant candidate = benchCandidate();
  const auto neighbours = benchNeighbours(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    auto r = evaluatePlantingSuitability(kCentre, garden, candidate, neighbours, 0.4);
    benchmark::DoNotOptimize(r);
  }
  state.SetLabel("neighbours per heat-map cell");
}
BENCHMARK(BM_PlantingSuitability)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_UnderplantingField12mCrown(benchmark::State& state) {
  const Garden garden = benchGarden();
  GardenPlant anchor;
  anchor.id = 99;
  anchor.gardenId = 1;
  Plant tree = benchSpecies(0);
  tree.width = 24.0;
  anchor.plant = tree;
  anchor.geoData = Json{{"type", "Point"}, {"coordinates", Json::array({kCentre.longitude, kCentre.latitude})}};
  const double radius = GuildPartners::maxCrownRadiusM(anchor);
  const auto neighbours = benchNeighbours(30);
  const GardenPlant candidate = UnderplantingField::purchasedCandidate(1, benchSpecies(3));
  const SpotShade shade{2, 1, 0.5};
  std::size_t cells = 0;
  for (auto _ : state) {
    const auto centres = UnderplantingField::cellCenters(kCentre, radius, UnderplantingField::cellSizeFor(radius));
    cells = centres.size();
    for (const auto& c : centres) {
      auto cell = UnderplantingField::evaluate(c, candidate, shade, garden, neighbours, 0.3);
      benchmark::DoNotOptimize(cell);
    }
  }
  state.counters["cells"] = static_cast<double>(cells);
}
BENCHMARK(BM_UnderplantingField12mCrown)->Unit(benchmark::kMillisecond);

// A garden of plants one per 20 m², of mixed forms and ages.
std::vector<GardenPlant> benchGardenPlants(int count) {
  std::mt19937 random(7);
  const double side = std::sqrt(20.0 * count);
  std::uniform_real_distribution<double> place(0.0, side);
  std::uniform_int_distribution<int> age(1, 30);
  std::vector<GardenPlant> out;
  for (int i = 0; i < count; ++i) {
    GardenPlant gp;
    gp.id = i + 1;
    gp.gardenId = 1;
    gp.plant = benchSpecies(i);
    gp.germYear = 2025 - age(random);
    const LatLng at = metresFrom(kCentre, place(random), place(random));
    gp.geoData = Json{{"type", "Point"}, {"coordinates", Json::array({at.longitude, at.latitude})}};
    out.push_back(std::move(gp));
  }
  return out;
}

void BM_CrowdingTimeline50Years(benchmark::State& state) {
  const auto plants = benchGardenPlants(static_cast<int>(state.range(0)));
  std::size_t tips = 0;
  for (auto _ : state) {
    auto timeline = crowdingTimeline(plants, 50);
    tips = timeline.tips.size() + timeline.crowdedNow.size();
    benchmark::DoNotOptimize(timeline);
  }
  state.counters["pairs"] = static_cast<double>(tips);
}
BENCHMARK(BM_CrowdingTimeline50Years)->Arg(100)->Arg(500)->Unit(benchmark::kMillisecond);

// The same garden with harvests: trees and shrubs bear from their third year, so they are judged
// (a shade analysis each year), the rest only grow, compete and cast shade.
Garden benchYieldGarden(int count) {
  Garden g = benchGarden();
  g.gardenPlants = benchGardenPlants(count);
  for (GardenPlant& gp : g.gardenPlants) {
    Plant species = *gp.plant;
    if (species.growtype == "B" || species.growtype == "S") {
      species.fruits_after_years = 3;
      species.harvest_level1 = 2;
      species.harvest_level2 = 6;
      species.harvest_level3 = 12;
      species.harvest_level4 = 20;
      species.harvest_level5 = 30;
      species.cal_per_g = "0.5";
    }
    gp.plant = species;
  }
  return g;
}

void BM_SiteYieldSimulation50Years(benchmark::State& state) {
  const Garden garden = benchYieldGarden(static_cast<int>(state.range(0)));
  std::size_t judged = 0;
  for (auto _ : state) {
    auto result = simulateSiteYield(garden);
    judged = result.perPlant.size();
    benchmark::DoNotOptimize(result);
  }
  state.counters["judged"] = static_cast<double>(judged);
}
BENCHMARK(BM_SiteYieldSimulation50Years)->Arg(50)->Arg(200)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
