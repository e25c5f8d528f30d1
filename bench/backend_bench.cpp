// The embedded backend with 10,000 rows: a filtered select with order and limit, an embedded
// select, and inserts.
#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include "platform/backend/embedded_backend.h"

using namespace grv;

namespace {

template <class T>
T finish(Task<T> task) {
  return QCoro::waitFor(std::move(task));
}

struct World {
  FakeScheduler time;
  std::unique_ptr<EmbeddedBackend> b = EmbeddedBackend::inMemory(time);
  World() {
    b->declareTable(TableDef("gardens").key("id").owner("user_id").col("name", ColumnType::text).col("size", ColumnType::integer));
    b->declareTable(TableDef("gardenPlants").key("id").ref("garden_id", ColumnType::integer, "gardens")
                        .col("nickname", ColumnType::text).ownedThrough("garden_id", "gardens"));
    finish(b->auth().signUp("bench@example.org", "garden-1"));
    Json gardens = Json::array();
    for (int i = 0; i < 100; ++i) gardens.push_back({{"name", "garden " + std::to_string(i)}, {"size", i}});
    finish(b->from("gardens").insert(gardens).execute());
    Json plants = Json::array();
    for (int i = 0; i < 10000; ++i) plants.push_back({{"garden_id", 1 + i % 100}, {"nickname", "plant " + std::to_string(i)}});
    finish(b->from("gardenPlants").insert(plants).execute());
  }
};

World& world() {
  static World w;
  return w;
}

void FilteredSelectOrderLimit(benchmark::State& state) {
  auto& b = *world().b;
  for (auto _ : state) {
    Json rows = finish(b.from("gardenPlants").select("id, nickname").in("garden_id", {3, 4, 5}).ilike("nickname", "*1*")
                           .order("nickname", false).limit(50).execute());
    benchmark::DoNotOptimize(rows);
  }
}
BENCHMARK(FilteredSelectOrderLimit)->Unit(benchmark::kMillisecond);

void EmbeddedSelect(benchmark::State& state) {
  auto& b = *world().b;
  for (auto _ : state) {
    Json rows = finish(b.from("gardens").select("id, name, gardenPlants (id, nickname)").lt("size", 10).execute());
    benchmark::DoNotOptimize(rows);
  }
}
BENCHMARK(EmbeddedSelect)->Unit(benchmark::kMillisecond);

void ThousandInserts(benchmark::State& state) {
  auto& b = *world().b;
  for (auto _ : state) {
    for (int i = 0; i < 1000; ++i) finish(b.from("gardenPlants").insert({{"garden_id", 7}, {"nickname", "new"}}).execute());
  }
}
BENCHMARK(ThousandInserts)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
