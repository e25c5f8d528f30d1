// Local database figures (wall time: the work runs on the database thread, not the measuring one):
// a batch of 10,000 garden plants, reading them back by garden, and how
// long a watched query takes to deliver again after a single-row update.
#include <benchmark/benchmark.h>
#include <qcoro/qcorotask.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include "app/4_infrastructure/daos/local_drift_database.h"
#include "app/4_infrastructure/daos/table_statements.h"

using namespace grv;
using namespace grv::db;

namespace {

constexpr int kPlants = 10'000;

GardenPlant plantRow(int i) {
  return GardenPlant{.id = i + 1,
                     .gardenId = 1 + i % 10,
                     .plantId = 100 + i % 500,
                     .variant = "variant",
                     .diameter = 1.5,
                     .addedOn = DateTime::utc(2024, 1, 1),
                     .copies = 1,
                     .layer = "B",
                     .plantStatus = "planted",
                     .geoData = R"({"points":[[8.1,49.2]]})"};
}

LocalDriftDatabase::Options options(const QTemporaryDir& dir) {
  LocalDriftDatabase::Options o;
  o.documentsDir = dir.path().toStdString();
  return o;
}

void insertBatch(LocalDriftDatabase& db) {
  auto r = QCoro::waitFor(db.connection().transaction(sqlite::noOwner, [&](sqlite::Connection& c) -> DbResult<void> {
    for (int i = 0; i < kPlants; ++i) {
      if (auto id = insert(c, db.gardenPlants(), plantRow(i)); !id) return fail(id.error());
    }
    return {};
  }));
  if (!r) throw std::runtime_error(r.error().toString());
}

void BM_InsertTenThousandGardenPlantsInOneBatch(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    QTemporaryDir dir;
    LocalDriftDatabase db(options(dir));
    QCoro::waitFor(db.connection().read(sqlite::noOwner, [](sqlite::Connection& c) { return c.userVersion(); }));  // open first
    state.ResumeTiming();
    insertBatch(db);
  }
  state.SetItemsProcessed(state.iterations() * kPlants);
}
BENCHMARK(BM_InsertTenThousandGardenPlantsInOneBatch)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReadGardenPlantsByGarden(benchmark::State& state) {
  QTemporaryDir dir;
  LocalDriftDatabase db(options(dir));
  insertBatch(db);
  std::size_t rows = 0;
  for (auto _ : state) {
    for (std::int64_t garden = 1; garden <= 10; ++garden) {
      auto r = QCoro::waitFor(db.connection().read(sqlite::noOwner,
          [&](sqlite::Connection& c) { return selectRows(c, db.gardenPlants(), "garden_id = ?", {garden}); }));
      rows += r->size();
    }
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(rows));
}
BENCHMARK(BM_ReadGardenPlantsByGarden)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_WatchedQueryAfterSingleRowUpdate(benchmark::State& state) {
  QTemporaryDir dir;
  LocalDriftDatabase db(options(dir));
  insertBatch(db);
  int emissions = 0;
  auto sub = db.connection()
                 .watch<std::vector<GardenPlant>>(
                     {"garden_plants"},
                     [&](sqlite::Connection& c) { return selectRows(c, db.gardenPlants(), "garden_id = ?", {std::int64_t{1}}); })
                 .listen([&](const std::vector<GardenPlant>&) { ++emissions; });
  while (emissions < 1) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  std::int64_t height = 0;
  for (auto _ : state) {
    const int before = emissions;
    ++height;
    QCoro::waitFor(db.connection().write(sqlite::noOwner, [&](sqlite::Connection& c) {
      return update(c, db.gardenPlants(), GardenPlantsCompanion{.height = static_cast<double>(height)}, "id = ?",
                    {std::int64_t{1}});
    }));
    while (emissions == before) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
}
BENCHMARK(BM_WatchedQueryAfterSingleRowUpdate)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
