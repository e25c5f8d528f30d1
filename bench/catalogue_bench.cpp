// Plant catalogue figures: the local plant search over 10,000 generated plants (the default
// filter and eight single conditions; the database narrows by SQL, the repository folds and
// sorts what remains), folding 10,000 plant names, and a full pull of 5,000 plants from the
// embedded backend into the local copy (the backend read, conversion and the one-transaction
// replacement).
#include <benchmark/benchmark.h>
#include <qcoro/qcorotask.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <random>

#include "app/3_domain/core/fold_search_text.h"
#include "bench/generated_plant_rows.h"
#include "app/4_infrastructure/backend/plant_catalogue_tables.h"
#include "app/4_infrastructure/daos/local_drift_database.h"
#include "app/4_infrastructure/models/plant_model.h"
#include "app/4_infrastructure/repositories/plant_repository_local_impl.h"
#include "app/4_infrastructure/repositories/plant_repository_supabase_impl.h"
#include "app/utils/language_service.h"
#include "platform/backend/embedded_backend.h"

using namespace grv;
using grv::bench::generatedRow;
using grv::bench::kNames;

namespace {

constexpr int kSearchPlants = 10'000;
constexpr int kPulledPlants = 5'000;

std::vector<Plant> generatedPlants(int count) {
  std::mt19937 rng(42);
  std::vector<Plant> plants;
  plants.reserve(count);
  for (int i = 0; i < count; ++i) plants.push_back(PlantModel::fromMap(generatedRow(i, rng)).value().toDomain());
  return plants;
}

struct SearchSetup {
  QTemporaryDir dir;
  std::shared_ptr<db::LocalDriftDatabase> database;
  std::shared_ptr<PlantRepositoryLocalImpl> local;
  SearchSetup() {
    db::LocalDriftDatabase::Options o;
    o.documentsDir = dir.path().toStdString();
    database = std::make_shared<db::LocalDriftDatabase>(o);
    local = std::make_shared<PlantRepositoryLocalImpl>(database);
    auto written = QCoro::waitFor(local->cleanInsertAll(generatedPlants(kSearchPlants), DateTime::now()));
    if (!written) throw std::runtime_error("filling the catalogue failed");
  }
};

SearchSetup& searchSetup() {
  static SearchSetup s;
  return s;
}

SearchFilterPlants searchCase(int index) {
  SearchFilterPlants f = SearchFilterPlants::init();
  switch (index) {
    case 1: return f.copyWith({.plantname = "apfel"});
    case 2: return f.copyWith({.heightRange = HeightRange(2, 5)});
    case 3: return f.copyWith({.frostResistanceRange = RangeObject(5, 8)});
    case 4: return f.copyWith({.climateZoneRange = ClimatezoneRange(3, 4)});
    case 5: return f.copyWith({.soiltype = std::vector<std::string>{"L", "T"}});
    case 6: return f.copyWith({.blossom_months = std::vector<std::int64_t>{4}});
    case 7: return f.copyWith({.appearanceList = AppearanceList{.tree = true, .bush = true}});
    case 8: return f.copyWith({.waterRange = RangeObject(3, 6)});
    default: return f;
  }
}

const char* const kCaseNames[] = {"default",       "name apfel",   "height 2-5", "frost 5-8",        "climate 3-4",
                                  "soil L or T",   "blossom in 4", "tree or bush", "water 3-6"};

void BM_GetFiltered(benchmark::State& state) {
  auto& s = searchSetup();
  const SearchFilterPlants filter = searchCase(static_cast<int>(state.range(0)));
  state.SetLabel(kCaseNames[state.range(0)]);
  std::size_t found = 0;
  (void)QCoro::waitFor(s.local->getFiltered(filter));  // the decoded copy is read once
  for (auto _ : state) {
    auto r = QCoro::waitFor(s.local->getFiltered(filter));
    found = r ? r->size() : 0;
    benchmark::DoNotOptimize(found);
  }
  state.counters["plants"] = static_cast<double>(found);
}
BENCHMARK(BM_GetFiltered)->DenseRange(0, 8)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FoldSearchTextTenThousandNames(benchmark::State& state) {
  std::vector<std::string> names;
  for (int i = 0; i < 10'000; ++i)
    names.push_back(std::string(kNames[i % 20]) + " Müller-Thurgau Œillet " + std::to_string(i));
  for (auto _ : state) {
    std::size_t total = 0;
    for (const auto& n : names) total += foldSearchText(n).size();
    benchmark::DoNotOptimize(total);
  }
  state.SetItemsProcessed(state.iterations() * 10'000);
}
BENCHMARK(BM_FoldSearchTextTenThousandNames)->Unit(benchmark::kMillisecond);

void BM_FullPullOfFiveThousandPlants(benchmark::State& state) {
  FakeScheduler time;
  std::shared_ptr<EmbeddedBackend> backend{EmbeddedBackend::inMemory(time).release()};
  declarePlantCatalogueTables(*backend);
  backend->registerRpc("get_plants_localized", [](EmbeddedBackend& b, const CallContext& caller, const Json&) {
    QuerySpec read;
    read.table = "plants";
    Json rows = b.query(caller, read).data;
    for (auto& row : rows) row["localized_name_common"] = row["name_common"];
    return rows;
  });
  bench::insertGeneratedPlants(*backend, kPulledPlants);
  QTemporaryDir dir;
  db::LocalDriftDatabase::Options o;
  o.documentsDir = dir.path().toStdString();
  auto database = std::make_shared<db::LocalDriftDatabase>(o);
  auto local = std::make_shared<PlantRepositoryLocalImpl>(database);
  auto remote = std::make_shared<PlantRepositorySupabaseImpl>(backend, std::make_shared<LanguageService>());
  std::size_t pulled = 0;
  for (auto _ : state) {
    auto plants = QCoro::waitFor(remote->fetchLocalized(std::nullopt));
    if (!plants) throw std::runtime_error("the pull failed");
    pulled = plants->size();
    auto written = QCoro::waitFor(local->cleanInsertAll(std::move(*plants), DateTime::now()));
    if (!written) throw std::runtime_error("replacing the copy failed");
  }
  state.counters["plants"] = static_cast<double>(pulled);
}
BENCHMARK(BM_FullPullOfFiveThousandPlants)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
