// Garden store figures (wall time: the work runs on the database thread, not the measuring one).
// - The outbox: queueing an operation while 1,000 rows of its kind wait (the row it replaces is
//   found by its key, in the enqueue's transaction), with small rows and with note edits of
//   2.3 KB each; the goal is under 10 ms.
// - Saving a note while offline, beside 1,000 queued writes: the note's row and its queued copy in
//   one transaction, until the repository answers (what the note editor waits for before it
//   closes); the goal is under 15 ms.
// - The watched list of 100 gardens with 10,000 garden plants of 2,000 catalogue plants, with the
//   timers of the Qt loop: from listening to the first list (goal: under 300 ms), and from a
//   single-row update to the next list (goal: under 150 ms). Both include the list's 50 ms quiet
//   time. The loop sleeps between events, as the app's does, so that waiting takes no processor
//   from the database thread.
#include <benchmark/benchmark.h>
#include <qcoro/qcorotask.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include "app/3_domain/repositories/app_status.h"
#include "app/4_infrastructure/backend/backend_tables.h"
#include "app/4_infrastructure/daos/local_drift_database.h"
#include "app/4_infrastructure/daos/table_statements.h"
#include "app/4_infrastructure/repositories/garden_multisource_repository_impl.h"
#include "app/4_infrastructure/datasources/note_local_data_source.h"
#include "app/4_infrastructure/datasources/note_photo_local_data_source.h"
#include "app/4_infrastructure/datasources/note_supabase_data_source.h"
#include "app/4_infrastructure/repositories/note_multisource_repository_impl.h"
#include "app/4_infrastructure/repositories/outbox_repository.h"
#include "platform/prefs/preferences.h"
#include "platform/backend/embedded_backend.h"
#include "platform/di/service_locator.h"

using namespace grv;

namespace {

class BenchUser final : public CurrentUserId {
 public:
  std::string id = "u1";
  std::string currentUserId() const override { return id; }
};

// ---- the outbox ----

constexpr std::int64_t kQueued = 1'000;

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

// A queued note edit of about 2.3 KB of JSON.
PendingOperationPtr largeNoteEdit(std::int64_t n) {
  Note note;
  note.id = "note-" + std::to_string(n);
  note.userId = "u1";
  note.title = "Observations " + std::to_string(n);
  note.note = std::string(2'000, 'x');
  note.createdAt = DateTime::fromMicrosecondsSinceEpoch(1'700'000'000'000'000, true);
  return std::make_shared<PendingUpdateNoteOperation>(std::move(note));
}

// The key of the newest of 1,000 queued note edits of 2.3 KB.
void BM_OutboxEnqueueReplacingAmong1000RowsOf2KB(benchmark::State& state) {
  QTemporaryDir dir;
  db::LocalDriftDatabase::Options options;
  options.documentsDir = dir.path().toStdString();
  auto database = std::make_shared<db::LocalDriftDatabase>(options);
  auto outbox = std::make_shared<OutboxRepository>(database, std::make_shared<BenchUser>());
  auto enqueue = [&outbox](std::int64_t n) {
    auto id = QCoro::waitFor(outbox->enqueue(largeNoteEdit(n)));
    if (!id) throw std::runtime_error(id.error().toString());
    return *id;
  };
  for (std::int64_t n = 1; n <= kQueued; ++n) enqueue(n);
  state.counters["payload_bytes"] = static_cast<double>(toJsonText(largeNoteEdit(kQueued)->toMap()).size());
  for (auto _ : state) benchmark::DoNotOptimize(enqueue(kQueued));
}
BENCHMARK(BM_OutboxEnqueueReplacingAmong1000RowsOf2KB)->Unit(benchmark::kMillisecond)->UseRealTime();

// ---- a note saved offline ----

class BenchOffline final : public ConnectivityStatus {
 public:
  bool hasInternetAccess() const override { return false; }
};

// A new note each time (its row and queued add written together), with the queue full.
void BM_OfflineNoteSaveBeside1000QueuedWrites(benchmark::State& state) {
  QueuedOutbox queue;
  auto user = std::make_shared<BenchUser>();
  auto backend = std::shared_ptr<EmbeddedBackend>(EmbeddedBackend::inMemory(scheduler()));
  auto prefs = std::make_shared<Preferences>(queue.dir.filePath("prefs.json").toStdString());
  auto remote = std::make_shared<NoteSupabaseDataSource>(backend, std::make_shared<BenchOffline>(), user, prefs);
  ServiceLocator locator;  // no connectivity service: offline
  locator.registerSingleton(queue.outbox);
  auto notes = std::make_shared<NoteMultisourceRepositoryImpl>(
      remote, std::make_shared<NoteLocalDataSource>(queue.database, user),
      std::make_shared<NotePhotoLocalDataSource>(queue.database, user), &locator);
  int n = 0;
  for (auto _ : state) {
    Note note;
    note.id = "5f0c1a2e-0000-4000-8000-" + std::to_string(100'000'000'000 + ++n);
    note.userId = user->id;
    note.title = "Sown the beans";
    note.gardenId = "3";
    auto saved = QCoro::waitFor(notes->storeNewNote(note));
    if (!saved) throw std::runtime_error("the note was not saved");
    benchmark::DoNotOptimize(saved);
  }
}
BENCHMARK(BM_OfflineNoteSaveBeside1000QueuedWrites)->Unit(benchmark::kMillisecond)->UseRealTime();

// ---- the watched list of gardens ----

constexpr int kGardens = 100;
constexpr int kGardenPlants = 10'000;
constexpr int kCataloguePlants = 2'000;

using QCoro::waitFor;

template <class F>
struct ValueOf {
  using type = F;
};
template <class V>
struct ValueOf<std::optional<V>> {
  using type = V;
};

// A catalogue row with every column set, as the plant catalogue stores them.
db::PlantsRow catalogueRow(std::int64_t id) {
  db::PlantsRow row{};
  row.visitFields([id](std::size_t i, auto& f) {
    using F = std::remove_cvref_t<decltype(f)>;
    using V = typename ValueOf<F>::type;
    if constexpr (std::is_same_v<V, std::string>) f = "text " + std::to_string(i);
    else if constexpr (std::is_same_v<V, std::int64_t>) f = static_cast<std::int64_t>(i % 5 + 1);
    else if constexpr (std::is_same_v<V, double>) f = 1.5 + static_cast<double>(i);
    else if constexpr (std::is_same_v<V, bool>) f = i % 2 == 0;
    else if constexpr (std::is_same_v<V, DateTime>) f = DateTime::utc(2024, 1, 1);
  });
  row.id = id;
  row.nameCommon = "Plant " + std::to_string(id);
  row.planningImages = std::nullopt;
  row.vitamins = std::nullopt;
  row.wildlifeMeta = std::nullopt;
  row.nativeRegions = R"(["DE","AT"])";
  row.introducedRegions = std::nullopt;
  row.invasiveRegions = std::nullopt;
  row.usage = R"(["food"])";
  return row;
}

struct Store {
  QTemporaryDir dir;
  std::shared_ptr<EmbeddedBackend> backend{EmbeddedBackend::inMemory(scheduler())};
  std::shared_ptr<db::LocalDriftDatabase> database;
  std::shared_ptr<BenchUser> user = std::make_shared<BenchUser>();
  ServiceLocator locator;  // no connectivity: the repository stays with the local tables
  std::shared_ptr<GardenMultisourceRepositoryImpl> repo;

  Store() {
    declareEmbeddedBackendTables(*backend);
    user->id = waitFor(backend->auth().signUp("bench@example.org", "secret-1")).user->id;
    db::LocalDriftDatabase::Options options;
    options.documentsDir = dir.path().toStdString();
    database = std::make_shared<db::LocalDriftDatabase>(options);
    GardenMultisourceRepositoryImpl::Options repoOptions;
    repoOptions.locator = &locator;
    repo = GardenMultisourceRepositoryImpl::create(database, backend, user, repoOptions);
    waitFor(repo->initialSync());
    fill();
  }

  void fill() {
    auto* tables = database.get();
    const std::string owner = user->id;
    auto write = [tables, owner](sqlite::Connection& c) -> db::DbResult<void> {
      for (int p = 1; p <= kCataloguePlants; ++p)
        if (auto r = db::insert(c, tables->plants(), catalogueRow(p)); !r) return fail(r.error());
      for (int g = 1; g <= kGardens; ++g) {
        db::GardensCompanion garden;
        garden.id = g;
        garden.userId = owner;
        garden.name = "Garden " + std::to_string(g);
        garden.soilConditions = std::optional<std::string>("S,K");
        garden.geoData = std::optional<std::string>(R"({"paths":[[{"type":"Point","coordinates":[8.5,47.2]}]]})");
        if (auto r = db::insert(c, tables->gardens(), garden); !r) return fail(r.error());
      }
      for (int i = 0; i < kGardenPlants; ++i) {
        db::GardenPlantsCompanion plant;
        plant.id = i + 1;
        plant.gardenId = 1 + i % kGardens;
        plant.plantId = 1 + i % kCataloguePlants;
        plant.variant = std::optional<std::string>("variant");
        plant.addedOn = std::optional<DateTime>(DateTime::utc(2024, 1, 1));
        plant.layer = std::optional<std::string>("B");
        plant.geoData = std::optional<std::string>(R"({"type":"Point","coordinates":[8.5,47.2]})");
        if (auto r = db::insert(c, tables->gardenPlants(), plant); !r) return fail(r.error());
      }
      return {};
    };
    auto filled = waitFor(database->connection().transaction(sqlite::noOwner, std::move(write)));
    if (!filled) throw std::runtime_error(filled.error().toString());
  }
};

Store& store() {
  static Store s;
  return s;
}

void BM_WatchedGardenListFirstList(benchmark::State& state) {
  Store& s = store();
  std::size_t plants = 0;
  for (auto _ : state) {
    bool received = false;
    auto sub = s.repo->watchAllGardens().listen([&](const WatchedGardens& gardens) {
      received = true;
      plants = 0;
      for (const auto& g : *gardens) plants += g.gardenPlants.size();
    });
    while (!received) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
  if (plants != kGardenPlants) state.SkipWithError("not every garden plant was listed");
}
BENCHMARK(BM_WatchedGardenListFirstList)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_WatchedGardenListAfterOneUpdate(benchmark::State& state) {
  Store& s = store();
  int lists = 0;
  auto sub = s.repo->watchAllGardens().listen([&](const WatchedGardens&) { ++lists; });
  while (lists < 1) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  double height = 1;
  auto* tables = s.database.get();
  for (auto _ : state) {
    const int before = lists;
    height += 1;
    auto update = [tables, height](sqlite::Connection& c) {
      db::GardenPlantsCompanion change;
      change.height = std::optional<double>(height);
      return db::update(c, tables->gardenPlants(), change, "\"id\" = ?", {sqlite::Value(std::int64_t{1})});
    };
    waitFor(s.database->connection().write(sqlite::noOwner, std::move(update)));
    while (lists == before) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
}
BENCHMARK(BM_WatchedGardenListAfterOneUpdate)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
