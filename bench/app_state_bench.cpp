// The app state's hot paths: sorting and filtering plant lists (target: under 20 ms at 10,000
// plants) and packing a mixed 20 m² patch bed with twelve crops (target: under 100 ms).
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "app/2_application/search/recommendation_filter.h"
#include "app/2_application/search/sort_plant_list.h"
#include "app/3_domain/beds/crop_profiles.h"
#include "app/3_domain/beds/patch_packer.h"
#include "app/3_domain/entities/plant.h"
#include "app/3_domain/entities/search_filter_plants.h"

using namespace grv;

namespace {

// Catalogue-like plants, spread by a fixed seed.
std::vector<Plant> sortBenchPlants(int count) {
  static const char* const names[] = {"Apfel", "birne", "Äpfelchen", "Hasel", "walnuss", "Holunder", "Johannisbeere",
                                      "Stachelbeere", "Himbeere", "Sanddorn", "heidelbeere", "Wein", "Kiwi", "Ölweide"};
  static const char* const forms[] = {"B", "S", "K", "PP", "PA", "PB", "W", ""};
  static const char* const families[] = {"Rosaceae", "Betulaceae", "rosaceae", "Grossulariaceae", "Ericaceae",
                                         "Vitaceae", "Elaeagnaceae", "Adoxaceae", "Juglandaceae"};
  static const char* const layers[] = {"A1", "B2", "c3", "D1", "E", "F2", "G", "H1", "K", "W3", ""};
  static const char* const zones[] = {"R", "M", "MW", "W", "WS", "S", "ST", "RM", ""};
  static const char* const soils[] = {"L", "M", "S", "T", "LM", "MS", "ST", "LMS"};
  std::mt19937 rng(20261217);
  auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  std::vector<Plant> plants;
  plants.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    Plant p(i + 1, std::string(names[pick(14)]) + " " + std::to_string(pick(100000)),
            "Species " + std::to_string(pick(100000)));
    p.growtype = forms[pick(8)];
    p.family = families[pick(9)];
    p.category = layers[pick(11)];
    p.height = pick(3000) / 100.0;
    p.growrate = pick(10);
    p.climatezone = zones[pick(9)];
    p.soiltype = soils[pick(8)];
    p.phvalue_min = 4.0 + pick(30) / 10.0;
    p.phvalue_max = p.phvalue_min + pick(30) / 10.0;
    p.frostresistance_min = 1 + pick(8);
    p.frostresistance_max = p.frostresistance_min + pick(6);
    if (pick(3) != 0) p.lime_stone_tolerant = pick(2) ? "K" : "RK";
    plants.push_back(std::move(p));
  }
  return plants;
}

const std::vector<Plant>& sortBenchInput(int count) {
  static const std::vector<Plant> thousand = sortBenchPlants(1'000);
  static const std::vector<Plant> tenThousand = sortBenchPlants(10'000);
  return count == 1'000 ? thousand : tenThousand;
}

void BM_SortPlantList(benchmark::State& state) {
  const auto grouping = static_cast<GroupingOption>(state.range(0));
  const auto option = static_cast<SortingOption>(state.range(2));
  const auto& input = sortBenchInput(static_cast<int>(state.range(1)));
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<Plant> plants = input;
    state.ResumeTiming();
    benchmark::DoNotOptimize(sortPlantList(grouping, plants, SortingDirection::ASC, option).data());
    state.PauseTiming();
    plants.clear();
    state.ResumeTiming();
  }
  state.SetLabel(std::string(groupingOptionName(grouping)) + " by " + std::string(sortingOptionName(option)));
}
BENCHMARK(BM_SortPlantList)
    ->ArgsProduct({{0, 1, 2, 3}, {1'000, 10'000}, {static_cast<int>(SortingOption::PLANTNAME)}})
    ->Args({static_cast<int>(GroupingOption::FAMILY), 10'000, static_cast<int>(SortingOption::HEIGHT)})
    ->Unit(benchmark::kMillisecond);

void BM_RecommendationFilter(benchmark::State& state) {
  const auto& input = sortBenchInput(static_cast<int>(state.range(0)));
  SearchFilterPlants garden = SearchFilterPlants::init();
  garden.pHRange = RangeObject(6.5, 6.5);
  garden.frostResistanceRange = RangeObject(7, 7);
  garden.soiltype = {"M"};
  garden.lime_stone_tolerant = {"K"};
  std::size_t kept = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<Plant> plants = input;
    state.ResumeTiming();
    applyRecommendationFilter(plants, garden);
    kept = plants.size();
    benchmark::DoNotOptimize(plants.data());
    state.PauseTiming();
    plants.clear();
    state.ResumeTiming();
  }
  state.SetLabel(std::to_string(kept) + " kept");
}
BENCHMARK(BM_RecommendationFilter)->Arg(1'000)->Arg(10'000)->Unit(benchmark::kMillisecond);


// Twelve crops of a mixed kitchen-garden bed, in the quantities a gardener plants.
std::vector<PatchItem> patchBenchMixedBedCrops() {
  const std::vector<std::pair<const char*, int>> crops{
      {"tomato", 4},  {"pepper", 3}, {"zucchini", 1}, {"lettuce", 12},   {"carrot", 40}, {"onion", 30},
      {"basil", 6},   {"kohlrabi", 8}, {"bush_bean", 20}, {"radish", 40}, {"chard", 4},   {"calendula", 5}};
  std::vector<PatchItem> items;
  for (const auto& [key, quantity] : crops)
    items.push_back(PatchItem{key, *grv::CropProfiles::curatedByKey(key), quantity});
  return items;
}

void BM_PatchPackerPackMixedBed(benchmark::State& state) {
  const std::vector<grv::P2> bed{{0, 0}, {5, 0}, {5, 4}, {0, 4}};
  const std::vector<PatchItem> items = patchBenchMixedBedCrops();
  for (auto _ : state) {
    const grv::PatchResult result = grv::PatchPacker::pack(bed, items, grv::PatchArrangement::mix, 42);
    benchmark::DoNotOptimize(result.placements.data());
  }
  state.counters["plants"] = static_cast<double>(grv::PatchPacker::pack(bed, items, grv::PatchArrangement::mix, 42)
                                                     .placements.size());
}
BENCHMARK(BM_PatchPackerPackMixedBed)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
