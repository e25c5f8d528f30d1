// Garden store figures (wall time: the work runs on the database thread, not the measuring one).
// The outbox: queueing an operation while 1,000 rows of its kind wait (each is read back and its
// key compared, in the enqueue's transaction); the goal is under 10 ms.
#include <benchmark/benchmark.h>
#include <qcoro/qcorotask.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include "app/3_domain/repositories/app_status.h"
#include "app/4_infrastructure/daos/local_drift_database.h"
#include "app/4_infrastructure/repositories/outbox_repository.h"

using namespace grv;

namespace {

constexpr std::int64_t kQueued = 1'000;

class BenchUser final : public CurrentUserId {
 public:
  std::string currentUserId() const override { return "u1"; }
};

struct QueuedOutbox {
  QTemporaryDir dir;
  std::shared_ptr<db::LocalDriftDatabase> database;
  std::shared_ptr<OutboxRepository> outbox;
  QueuedOutbox() {
    db::LocalDriftDatabase::Options options;
    options.documentsDir = dir.path().toStdString();
    database = std::make_shared<db::LocalDriftDatabase>(options);
    outbox = std::make_shared<OutboxRepository>(database, std::make_shared<BenchUser>());
    for (std::int64_t id = 1; id <= kQueued; ++id) enqueue(id);
  }
  std::int64_t enqueue(std::int64_t gardenPlantId) {
    auto id = QCoro::waitFor(outbox->enqueue(std::make_shared<PendingEditGardenPlantOperation>(gardenPlantId)));
    if (!id) throw std::runtime_error(id.error().toString());
    return *id;
  }
};

// The key of the newest queued row: the whole queue of its kind is compared first.
void BM_OutboxEnqueueReplacingAmong1000RowsOfItsKind(benchmark::State& state) {
  QueuedOutbox queue;
  for (auto _ : state) benchmark::DoNotOptimize(queue.enqueue(kQueued));
}
BENCHMARK(BM_OutboxEnqueueReplacingAmong1000RowsOfItsKind)->Unit(benchmark::kMillisecond)->UseRealTime();

// A key that none of the 1,000 rows has: compared with all, then inserted.
void BM_OutboxEnqueueNewBeside1000RowsOfItsKind(benchmark::State& state) {
  QueuedOutbox queue;
  for (auto _ : state) {
    const std::int64_t row = queue.enqueue(kQueued + 1);
    state.PauseTiming();
    (void)QCoro::waitFor(queue.outbox->remove(row));
    state.ResumeTiming();
  }
}
BENCHMARK(BM_OutboxEnqueueNewBeside1000RowsOfItsKind)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
