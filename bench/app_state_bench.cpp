// App state figures: sorting a plant list for display (every grouping, by common name, and one
// grouping by height) and the recommendation filter of a garden's site, over 1,000 and 10,000
// generated plants. Each iteration sorts or filters a fresh unsorted copy (the copy is not timed).
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "app/2_application/search/recommendation_filter.h"
#include "app/2_application/search/sort_plant_list.h"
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

}  // namespace

BENCHMARK_MAIN();
