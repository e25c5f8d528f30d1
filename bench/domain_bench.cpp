// Reading and writing 10,000 catalogue plants, every attribute set, through their key/value form.
#include <benchmark/benchmark.h>

#include <vector>

#include "app/3_domain/entities/plant.h"

namespace {

using grv::Json;
using grv::Plant;

constexpr int kPlants = 10000;

// A key/value map with a value under every key the plant writes.
Json fullMap(int id) {
  Plant p(id, "Plant " + std::to_string(id), "Genus species" + std::to_string(id));
  Json m = p.toMap();
  for (auto it = m.begin(); it != m.end(); ++it) {
    if (!it->is_null()) continue;
    const std::string& key = it.key();
    if (key == "vitamins" || key == "wildlife_meta") *it = Json{{"c", id % 50}, {"note", "rich"}};
    else if (key == "native_dach" || key == "caterpillar_host") *it = true;
    else if (key.find("rating") != std::string::npos || key.starts_with("harvest_level") || key == "height_extreme" ||
             key == "fruit_weight")
      *it = 2.5 + id % 7;
    else if (key == "sunlover" || key == "nectar" || key == "pollen" || key == "maturity_years" ||
             key == "care_level" || key.ends_with("_species") || key.ends_with("_value"))
      *it = id % 5 + 1;
    else
      *it = key + " text " + std::to_string(id);
  }
  m["image_card_url"] = Json::array({"https://img.example/" + std::to_string(id) + "/card.jpg"});
  m["native_regions"] = Json::array({"eur", "asia"});
  m["usage"] = Json::array({"food", "wood"});
  return m;
}

std::vector<Json> maps() {
  std::vector<Json> out;
  out.reserve(kPlants);
  for (int i = 1; i <= kPlants; ++i) out.push_back(fullMap(i));
  return out;
}

void BM_ReadPlants(benchmark::State& state) {
  auto input = maps();
  for (auto _ : state) {
    for (const auto& m : input) {
      auto p = Plant::fromMap(m);
      if (!p) state.SkipWithError("read failed");
      benchmark::DoNotOptimize(p);
    }
  }
  state.SetItemsProcessed(state.iterations() * kPlants);
}
BENCHMARK(BM_ReadPlants)->Unit(benchmark::kMillisecond);

void BM_WritePlants(benchmark::State& state) {
  std::vector<Plant> plants;
  for (const auto& m : maps()) plants.push_back(*Plant::fromMap(m));
  for (auto _ : state) {
    for (const auto& p : plants) {
      Json m = p.toMap();
      benchmark::DoNotOptimize(m);
    }
  }
  state.SetItemsProcessed(state.iterations() * kPlants);
}
BENCHMARK(BM_WritePlants)->Unit(benchmark::kMillisecond);

void BM_RoundTripPlantsAsText(benchmark::State& state) {
  std::vector<Plant> plants;
  for (const auto& m : maps()) plants.push_back(*Plant::fromMap(m));
  for (auto _ : state) {
    for (const auto& p : plants) {
      auto back = Plant::fromMap(*grv::parseJson(p.toJson()));
      benchmark::DoNotOptimize(back);
    }
  }
  state.SetItemsProcessed(state.iterations() * kPlants);
}
BENCHMARK(BM_RoundTripPlantsAsText)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
