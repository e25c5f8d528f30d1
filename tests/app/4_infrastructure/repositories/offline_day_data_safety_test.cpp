// A day of offline work killed at a random point: garden plants added, edited and removed, notes
// with photos, then the replay once the connection is back. Whatever the moment of the kill, after
// a restart and a sync the backend holds exactly what the user was told was saved, each row once;
// the write that was running at the kill is there once or not at all.
#include <gtest/gtest.h>
#include <sodium.h>
#include <sqlite3.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUuid>
#include <atomic>
#include <csignal>
#include <fstream>
#include <map>
#include <random>

#include "app/4_infrastructure/daos/plant_rows.h"
#include "garden_store_support.h"
#include "notes_support.h"

namespace {

using namespace grv;
using namespace std::chrono_literals;
using gardenstoretest::TestUser;

constexpr int kPlants = 10;
constexpr int kRemoved = 5;
constexpr int kNotes = 5;
constexpr int kRounds = 30;

// ---- the kill switch: every SQLite connection the process opens counts its work ----

std::atomic<long> dayProgressTicks{0};
std::atomic<long> dayKillAtTick{0};  // 0: count only

int dayProgressTick(void*) {
  const long tick = ++dayProgressTicks;
  if (dayKillAtTick.load() > 0 && tick >= dayKillAtTick.load()) std::raise(SIGKILL);
  return 0;
}

int dayAttachProgress(sqlite3* db, const char**, const struct sqlite3_api_routines*) {
  sqlite3_progress_handler(db, 40, dayProgressTick, nullptr);
  return SQLITE_OK;
}

// ---- the script ----

enum class Step { addPlant, editPlant, removePlant, addNote, addPhoto };
struct DayOp {
  Step step;
  int item;  // plant 1..10 or note 1..5
};

// The day in the order the user works: plants first, then notes with a photo each, mixed.
std::vector<DayOp> dayScript() {
  std::vector<DayOp> ops;
  for (int i = 1; i <= kPlants; ++i) {
    ops.push_back({Step::addPlant, i});
    if (i % 2 == 0) ops.push_back({Step::editPlant, i - 1});
    if (i <= kNotes) {
      ops.push_back({Step::addNote, i});
      ops.push_back({Step::addPhoto, i});
    }
  }
  for (int i = 2; i <= kPlants; i += 2) ops.push_back({Step::editPlant, i});
  for (int i = 1; i <= kRemoved; ++i) ops.push_back({Step::removePlant, 2 * i});
  return ops;
}

std::string plantNickname(int item, bool edited) { return (edited ? "edited " : "new ") + std::to_string(item); }
std::string noteTitle(int item) { return "Note " + std::to_string(item); }

// ---- one run of the app over the files in a folder ----

class DayConnectivity final : public ConnectivityStatus {
 public:
  std::shared_ptr<ConnectivityService> service;
  bool hasInternetAccess() const override { return service && service->isOnline(); }
};

struct DayApp {
  DayApp(const QString& folder, DateTime start) : time(start), dir(folder) {
    time.install();
    EmbeddedOptions options;
    options.databasePath = (dir + "/embedded-backend.sqlite").toStdString();
    options.storageDir = (dir + "/storage").toStdString();
    options.pwhashOpsLimit = crypto_pwhash_OPSLIMIT_MIN;
    options.pwhashMemLimit = crypto_pwhash_MEMLIMIT_MIN;
    backend = std::make_shared<EmbeddedBackend>(time, options);
    declareEmbeddedBackendTables(*backend);
    db::LocalDriftDatabase::Options local;
    local.documentsDir = (dir + "/docs").toStdString();
    local.inlineMode = true;
    local.scheduler = &time;
    db = std::make_shared<db::LocalDriftDatabase>(local);
    connectivity->service = ConnectivityService::create(backend, nullptr, time);
    time.flush();
    outbox = std::make_shared<OutboxRepository>(db, user);
    replayer = std::make_shared<OutboxReplayer>(connectivity->service, &locator, outbox, time);
    prefs = std::make_shared<Preferences>((dir + "/prefs.json").toStdString());
    auto remote = std::make_shared<NoteSupabaseDataSource>(backend, connectivity, user, prefs);
    notes = std::make_shared<NoteMultisourceRepositoryImpl>(remote, std::make_shared<NoteLocalDataSource>(db, user),
                                                            std::make_shared<NotePhotoLocalDataSource>(db, user),
                                                            &locator);
    locator.registerSingleton(connectivity->service);
    locator.registerSingleton(outbox);
    locator.registerSingleton(replayer);
    locator.registerFactory<GardenRepository>([this] { return std::static_pointer_cast<GardenRepository>(gardens); });
    locator.registerFactory<NoteRepository>([this] { return std::static_pointer_cast<NoteRepository>(notes); });
    locator.registerFactory<NoteGardenPlantLinks>(
        [this] { return std::static_pointer_cast<NoteGardenPlantLinks>(notes); });
  }
  ~DayApp() {
    if (gardens) run(gardens->dispose());
    time.advance(1s);
  }
  DayApp(const DayApp&) = delete;
  DayApp& operator=(const DayApp&) = delete;

  template <class T>
  T run(Task<T> task) {
    return grv::testing::runAdvancing(std::move(task), time, 2'000'000, /*turnLoop=*/true);
  }
  void signIn() {
    const auto reply = run(backend->auth().signInWithPassword("alice@example.org", "secret-1"));
    user->id = reply.user->id;
  }
  void openGardens() {
    GardenMultisourceRepositoryImpl::Options options;
    options.locator = &locator;
    options.scheduler = &time;
    gardens = GardenMultisourceRepositoryImpl::create(db, backend, user, options);
    time.advance(200ms);
  }
  void setOnline(bool online) {
    backend->setUnreachable(!online);
    (void)run(connectivity->service->probe());
  }
  // Replays until the queue is empty or stops shrinking.
  void replayAll() {
    std::size_t before = SIZE_MAX;
    for (int pass = 0; pass < 20; ++pass) {
      run(replayer->processQueue());
      const std::size_t left = run(outbox->getAll()).value().size();
      if (left == 0 || left >= before) break;
      before = left;
    }
  }
  Json backendRows(const std::string& table) { return run(backend->from(table).select("*").execute()); }

  FakeScheduler time;
  QString dir;
  std::shared_ptr<EmbeddedBackend> backend;
  std::shared_ptr<db::LocalDriftDatabase> db;
  ServiceLocator locator;
  std::shared_ptr<TestUser> user = std::make_shared<TestUser>();
  std::shared_ptr<DayConnectivity> connectivity = std::make_shared<DayConnectivity>();
  std::shared_ptr<OutboxRepository> outbox;
  std::shared_ptr<OutboxReplayer> replayer;
  std::shared_ptr<Preferences> prefs;
  std::shared_ptr<NoteMultisourceRepositoryImpl> notes;
  std::shared_ptr<GardenMultisourceRepositoryImpl> gardens;
};

const DateTime kDayStart = DateTime::utc(2025, 6, 1, 8);

db::PlantsRow catalogueRow(int id) {
  auto row = db::testing::fullRecord<db::PlantsRow>();
  row.id = id;
  row.nameCommon = "Plant " + std::to_string(id);
  return row;
}

// The account, its garden on the backend and the catalogue plants on the device; answers the
// garden's id.
std::int64_t prepareDay(const QString& dir) {
  QDir().mkpath(dir + "/docs/note_photos");
  DayApp app(dir, kDayStart);
  (void)app.run(app.backend->auth().signUp("alice@example.org", "secret-1"));
  app.signIn();
  const Json garden = app.run(app.backend->from("gardens").insert(Json{{"name", "Orchard"}}).select().single());
  auto table = &app.db->plants();
  for (int i = 1; i <= kPlants; ++i) {
    auto row = catalogueRow(i);
    auto write = [table, row](sqlite::Connection& c) { return db::insert(c, *table, row); };
    if (!app.run(app.db->connection().write(sqlite::noOwner, std::move(write)))) throw std::runtime_error("catalogue row");
  }
  for (int i = 1; i <= kNotes; ++i) {
    QFile photo(dir + "/docs/note_photos/photo" + QString::number(i) + ".jpg");
    if (!photo.open(QIODevice::WriteOnly)) throw std::runtime_error("photo file");
    photo.write(QByteArray("\xff\xd8\xff\xe0 photo ") + QByteArray::number(i));
  }
  return garden["id"].get<std::int64_t>();
}

// The day in a child process: offline work, then the replay online. Each finished step is
// recorded in "acks" before the next starts.
[[noreturn]] void liveTheDay(const QString& dir, std::int64_t gardenId, long killAtTick) {
  dayKillAtTick = killAtTick;
  dayProgressTicks = 0;
  sqlite3_auto_extension(reinterpret_cast<void (*)()>(dayAttachProgress));
  const int acks = ::open((dir + "/acks").toLocal8Bit().constData(), O_WRONLY | O_CREAT | O_APPEND, 0600);
  auto ack = [acks](const std::string& line) {
    const std::string text = line + "\n";
    if (::write(acks, text.data(), text.size()) != static_cast<ssize_t>(text.size())) std::_Exit(3);
  };
  {
    DayApp app(dir, kDayStart + 1h);
    app.signIn();
    app.openGardens();
    app.setOnline(false);
    std::map<int, GardenPlant> plants;
    std::map<int, std::string> noteIds;
    const auto script = dayScript();
    for (std::size_t n = 0; n < script.size(); ++n) {
      const DayOp op = script[n];
      app.time.advance(1min);
      switch (op.step) {
        case Step::addPlant: {
          GardenPlant p;
          p.gardenId = gardenId;
          p.plant = PlantRef(db::toDomain(catalogueRow(op.item)));
          p.variant = plantNickname(op.item, false);
          auto added = app.run(app.gardens->addGardenPlant(p));
          if (!added) std::_Exit(4);
          plants[op.item] = *added;
          break;
        }
        case Step::editPlant: {
          GardenPlant p = plants.at(op.item);
          p.variant = plantNickname(op.item, true);
          auto edited = app.run(app.gardens->editGardenPlant(p));
          if (!edited) std::_Exit(5);
          plants[op.item] = *edited;
          break;
        }
        case Step::removePlant: {
          auto removed = app.run(app.gardens->removeGardenPlant(*plants.at(op.item).id));
          if (!removed) std::_Exit(6);
          break;
        }
        case Step::addNote: {
          Note note;
          note.id = QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
          note.userId = app.user->id;
          note.title = noteTitle(op.item);
          note.createdAt = DateTime::now();
          note.gardenId = std::to_string(gardenId);
          auto stored = app.run(app.notes->storeNewNote(note));
          if (!stored) std::_Exit(7);
          noteIds[op.item] = stored->id;
          break;
        }
        case Step::addPhoto: {
          NotePhotoUpload upload;
          upload.noteId = noteIds.at(op.item);
          upload.localFilePath = (dir + "/docs/note_photos/photo" + QString::number(op.item) + ".jpg").toStdString();
          upload.userId = app.user->id;
          upload.subtitle = "Photo " + std::to_string(op.item);
          auto stored = app.run(app.notes->storeNotePhoto(upload));
          if (!stored) std::_Exit(8);
          break;
        }
      }
      ack(std::to_string(n + 1));
    }
    app.time.advance(1h);
    app.setOnline(true);
    app.replayAll();
    ack("replayed");
  }
  if (killAtTick == 0) ack("ticks " + std::to_string(dayProgressTicks.load()));
  std::_Exit(0);
}

// How far the killed day got: the number of finished steps, and whether the replay finished.
struct DayReached {
  std::size_t steps = 0;
  bool replayed = false;
  long ticks = 0;
};

DayReached readAcks(const QString& dir) {
  DayReached reached;
  std::ifstream in((dir + "/acks").toStdString());
  std::string line;
  while (std::getline(in, line)) {
    if (line == "replayed") reached.replayed = true;
    else if (line.rfind("ticks ", 0) == 0) reached.ticks = std::stol(line.substr(6));
    else reached.steps = std::stoul(line);
  }
  return reached;
}

// What the backend must hold after `steps` finished steps; the step after them may or may not
// have landed.
void checkBackend(DayApp& app, std::int64_t gardenId, std::size_t steps, const std::string& trace) {
  SCOPED_TRACE(trace);
  const auto script = dayScript();
  // Plants: what the finished steps made of each; the running step may have landed either way.
  std::map<int, std::set<std::string>> plantAllowed;  // item → acceptable nicknames ("" = no row)
  std::map<int, std::string> plantState;              // after the finished steps ("" = no row)
  std::map<int, bool> noteThere, photoThere;
  std::set<int> noteMaybe, photoMaybe;
  for (std::size_t n = 0; n < script.size(); ++n) {
    const DayOp op = script[n];
    const bool finished = n < steps, running = n == steps;
    if (!finished && !running) break;
    std::string next = plantState.contains(op.item) ? plantState[op.item] : "";
    switch (op.step) {
      case Step::addPlant: next = plantNickname(op.item, false); break;
      case Step::editPlant: next = plantNickname(op.item, true); break;
      case Step::removePlant: next.clear(); break;
      case Step::addNote:
        if (finished) noteThere[op.item] = true;
        else noteMaybe.insert(op.item);
        continue;
      case Step::addPhoto:
        if (finished) photoThere[op.item] = true;
        else photoMaybe.insert(op.item);
        continue;
    }
    if (finished) {
      plantState[op.item] = next;
    } else {
      plantAllowed[op.item] = {plantState.contains(op.item) ? plantState[op.item] : "", next};
    }
  }
  for (const auto& [item, state] : plantState)
    if (!plantAllowed.contains(item)) plantAllowed[item] = {state};

  std::map<int, std::vector<std::string>> plantRows;
  for (const Json& row : app.backendRows("gardenPlants")) {
    EXPECT_EQ(row["garden_id"], gardenId);
    const int item = row["plant_id"].get<int>();
    plantRows[item].push_back(row["nickname"].is_string() ? row["nickname"].get<std::string>() : "<none>");
  }
  for (int item = 1; item <= kPlants; ++item) {
    SCOPED_TRACE("plant " + std::to_string(item));
    const auto& rows = plantRows[item];
    ASSERT_LE(rows.size(), 1u) << "a planting reached the backend twice";
    const std::string found = rows.empty() ? "" : rows.front();
    const std::set<std::string> allowed = plantAllowed.contains(item) ? plantAllowed[item] : std::set<std::string>{""};
    EXPECT_TRUE(allowed.contains(found)) << "found \"" << found << "\"";
  }

  std::map<std::string, int> titles;
  std::map<std::int64_t, int> noteItemById;
  for (const Json& row : app.backendRows("notes")) {
    const std::string title = row["title"].is_string() ? row["title"].get<std::string>() : "";
    ++titles[title];
    noteItemById[row["id"].get<std::int64_t>()] = std::stoi(title.substr(5));
  }
  std::map<int, int> photosOfItem;
  for (const Json& row : app.backendRows("notesPhotos")) ++photosOfItem[noteItemById[row["note_id"].get<std::int64_t>()]];
  for (int item = 1; item <= kNotes; ++item) {
    SCOPED_TRACE("note " + std::to_string(item));
    const int rows = titles[noteTitle(item)];
    ASSERT_LE(rows, 1) << "a note reached the backend twice";
    if (!noteMaybe.contains(item)) {
      EXPECT_EQ(rows, noteThere[item] ? 1 : 0);
    }
    const int photos = photosOfItem[item];
    ASSERT_LE(photos, 1) << "a photo reached the backend twice";
    if (!photoMaybe.contains(item)) {
      EXPECT_EQ(photos, photoThere[item] ? 1 : 0);
    }
  }
  for (const auto& [title, rows] : titles) {
    EXPECT_EQ(title.rfind("Note ", 0), 0u) << "an unknown note: " << title;
  }
}

// After the kill: the app starts again, signs in, comes online, replays and syncs.
void finishTheDay(const QString& dir, std::int64_t gardenId, const std::string& trace) {
  DayApp app(dir, kDayStart + 4h);
  app.signIn();
  app.openGardens();
  app.setOnline(true);
  app.replayAll();
  EXPECT_TRUE(app.run(app.outbox->getAll()).value().empty()) << trace << ": writes still queued";
  checkBackend(app, gardenId, readAcks(dir).steps, trace);
}

bool killedOrDone(int status) {
  return (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) || (WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

// The child process starts the test executable anew (no threads inherited from the parent): it
// finds its folder, garden and kill point in the environment the parent set for it.
constexpr const char* kDayDirVariable = "GROVANTHEL_TEST_DAY_DIR";
constexpr const char* kDayGardenVariable = "GROVANTHEL_TEST_DAY_GARDEN";
constexpr const char* kDayKillVariable = "GROVANTHEL_TEST_DAY_KILL_AT";

bool inDayChild() { return qEnvironmentVariableIsSet(kDayDirVariable); }

[[noreturn]] void liveTheDayAsTold() {
  liveTheDay(qEnvironmentVariable(kDayDirVariable), qEnvironmentVariable(kDayGardenVariable).toLongLong(),
             qEnvironmentVariable(kDayKillVariable).toLong());
}

void tellTheDay(const QString& dir, std::int64_t garden, long killAt) {
  qputenv(kDayDirVariable, dir.toLocal8Bit());
  qputenv(kDayGardenVariable, QByteArray::number(static_cast<qlonglong>(garden)));
  qputenv(kDayKillVariable, QByteArray::number(static_cast<qlonglong>(killAt)));
}

void forgetTheDay() {
  qunsetenv(kDayDirVariable);
  qunsetenv(kDayGardenVariable);
  qunsetenv(kDayKillVariable);
}

}  // namespace

TEST(OfflineDayDataSafety, AKillAtAnyPointLeavesTheBackendWithExactlyTheIntendedRows) {
  const auto style = GTEST_FLAG_GET(death_test_style);
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const bool child = inDayChild();

  // The whole day without a kill: how much SQLite work it is, and that it ends as intended.
  long ticks = 1;
  {
    QTemporaryDir dir;
    std::int64_t garden = 0;
    if (!child) {
      garden = prepareDay(dir.path());
      tellTheDay(dir.path(), garden, 0);
    }
    EXPECT_EXIT(liveTheDayAsTold(), ::testing::ExitedWithCode(0), "");
    if (!child) {
      forgetTheDay();
      const DayReached reached = readAcks(dir.path());
      ASSERT_TRUE(reached.replayed);
      ASSERT_EQ(reached.steps, dayScript().size());
      ticks = reached.ticks;
      ASSERT_GT(ticks, 0);
      finishTheDay(dir.path(), garden, "no kill");
    }
  }

  std::mt19937_64 random(20261217);
  std::uniform_int_distribution<long> at(1, ticks);
  for (int round = 0; round < kRounds && !HasFatalFailure(); ++round) {
    QTemporaryDir dir;
    std::int64_t garden = 0;
    const long killAt = at(random);
    if (!child) {
      garden = prepareDay(dir.path());
      tellTheDay(dir.path(), garden, killAt);
    }
    EXPECT_EXIT(liveTheDayAsTold(), killedOrDone, "");
    if (!child) {
      forgetTheDay();
      const DayReached reached = readAcks(dir.path());
      const std::string trace = "round " + std::to_string(round) + ", killed at tick " + std::to_string(killAt) +
                                " of " + std::to_string(ticks) + " after " + std::to_string(reached.steps) +
                                " steps" + (reached.replayed ? " and the replay" : "");
      finishTheDay(dir.path(), garden, trace);
    }
  }
  GTEST_FLAG_SET(death_test_style, style);
}
