// Garden content figures (wall time: the reads run on the database thread of a file database).
// - The journal of one garden read from the device (getCachedNotes): 1,000 and 10,000 notes with
//   two photos each, every note with its photos; the goal at 1,000 notes is under 50 ms.
#include <benchmark/benchmark.h>
#include <qcoro/qcorotask.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include "app/3_domain/repositories/app_status.h"
#include "app/4_infrastructure/daos/local_drift_database.h"
#include "app/4_infrastructure/datasources/note_local_data_source.h"
#include "app/4_infrastructure/datasources/note_photo_local_data_source.h"
#include "app/4_infrastructure/repositories/note_multisource_repository_impl.h"

using namespace grv;

namespace {

class ContentBenchUser final : public CurrentUserId {
 public:
  std::string currentUserId() const override { return "u1"; }
};

struct Journal {
  QTemporaryDir dir;
  std::shared_ptr<db::LocalDriftDatabase> database;
  std::shared_ptr<NoteMultisourceRepositoryImpl> repo;

  explicit Journal(int noteCount) {
    db::LocalDriftDatabase::Options options;
    options.documentsDir = dir.path().toStdString();
    database = std::make_shared<db::LocalDriftDatabase>(options);
    auto user = std::make_shared<ContentBenchUser>();
    auto notes = std::make_shared<NoteLocalDataSource>(database, user);
    auto photos = std::make_shared<NotePhotoLocalDataSource>(database, user);
    std::vector<Note> rows;
    std::vector<NotePhoto> pictures;
    for (int i = 1; i <= noteCount; ++i) {
      Note n;
      n.id = std::to_string(i);
      n.userId = "u1";
      n.title = "Note " + n.id;
      n.note = "Mulched the bed and sowed beans along the fence.";
      n.createdAt = DateTime::utc(2025, 1, 1).add(std::chrono::minutes(i));
      n.gardenId = "3";
      n.gardenPlantId = std::to_string(100 + i % 50);
      rows.push_back(n);
      for (int k = 0; k < 2; ++k) {
        NotePhoto p;
        p.id = n.id + "-" + std::to_string(k);
        p.noteId = n.id;
        p.userId = "u1";
        p.photoPath = "u1/" + n.id + "/" + std::to_string(k) + ".jpg";
        p.uploadTime = n.createdAt;
        p.sizeBytes = 120'000;
        pictures.push_back(p);
      }
    }
    if (!QCoro::waitFor(notes->upsertFromRemote(std::move(rows)))) throw std::runtime_error("storing notes failed");
    if (!QCoro::waitFor(photos->upsertFromRemote(std::move(pictures)))) throw std::runtime_error("storing photos failed");
    repo = std::make_shared<NoteMultisourceRepositoryImpl>(nullptr, notes, photos, nullptr);
  }
};

void BM_GetCachedNotesOfAGardenWithTwoPhotosEach(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  Journal journal(count);
  NotesFilter filter;
  filter.gardenId = "3";
  for (auto _ : state) {
    auto notes = QCoro::waitFor(journal.repo->readCachedNotes(filter));
    if (!notes || notes->size() != static_cast<std::size_t>(count) || notes->front().photos.size() != 2)
      state.SkipWithError("the notes did not come back whole");
    benchmark::DoNotOptimize(notes);
  }
}
BENCHMARK(BM_GetCachedNotesOfAGardenWithTwoPhotosEach)->Arg(1'000)->Arg(10'000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
