// Packing a mixed 20 m² patch bed with twelve crops (target: under 100 ms).
#include <benchmark/benchmark.h>

#include <vector>

#include "app/3_domain/beds/crop_profiles.h"
#include "app/3_domain/beds/patch_packer.h"

namespace {

using grv::PatchItem;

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
