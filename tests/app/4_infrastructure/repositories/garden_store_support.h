#pragma once
// A garden store for tests: the embedded backend in memory with a signed-in user, the local
// database in memory, connectivity, the outbox and its replayer in a locator of their own, and
// the garden repository over them, all on a fake clock.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/3_domain/core/failures/db_failures.h"
#include "app/3_domain/repositories/app_status.h"
#include "app/4_infrastructure/backend/backend_tables.h"
#include "app/4_infrastructure/daos/garden_dao.h"
#include "app/4_infrastructure/daos/local_db_support.h"
#include "app/4_infrastructure/daos/local_drift_database.h"
#include "app/4_infrastructure/daos/plant_rows.h"
#include "app/4_infrastructure/daos/table_statements.h"
#include "app/4_infrastructure/repositories/garden_multisource_repository_impl.h"
#include "app/4_infrastructure/repositories/outbox_replayer.h"
#include "app/4_infrastructure/repositories/outbox_repository.h"
#include "app/services/connectivity_service.h"
#include "platform/backend/backend_test_support.h"
#include "platform/backend/embedded_backend.h"
#include "platform/di/service_locator.h"
#include "platform/log/logger.h"

namespace grv::gardenstoretest {

using namespace std::chrono_literals;
using Kind = DBFailure::Kind;

class TestUser final : public CurrentUserId {
 public:
  std::string id;
  std::string currentUserId() const override { return id; }
};

// Records of the process logger at every level while alive.
class LogCapture {
 public:
  LogCapture() : previous_(logger().level()) {
    logger().setLevel(LogLevel::trace);
    logger().addSink(sink_);
  }
  ~LogCapture() {
    logger().removeSink(sink_);
    logger().setLevel(previous_);
  }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  // How many records hold `text` in their message (at `level` or above).
  int count(const std::string& text, LogLevel level = LogLevel::trace) const {
    int n = 0;
    for (const auto& r : *records_)
      if (r.level >= level && r.message.find(text) != std::string::npos) ++n;
    return n;
  }
  bool has(const std::string& text, LogLevel level = LogLevel::trace) const { return count(text, level) > 0; }
  // The error text of the first record holding `text`.
  std::string errorOf(const std::string& text) const {
    for (const auto& r : *records_)
      if (r.message.find(text) != std::string::npos) return r.error.value_or("");
    return "";
  }

 private:
  LogLevel previous_;
  // A local sink: it is fed every level in release builds too.
  struct Sink final : LogSink {
    explicit Sink(std::shared_ptr<std::vector<LogRecord>> records) : records(std::move(records)) {}
    void write(const LogRecord& record) override { records->push_back(record); }
    bool isLocal() const override { return true; }
    std::shared_ptr<std::vector<LogRecord>> records;
  };
  std::shared_ptr<std::vector<LogRecord>> records_ = std::make_shared<std::vector<LogRecord>>();
  std::shared_ptr<Sink> sink_ = std::make_shared<Sink>(records_);
};

struct StoreOptions {
  bool signedIn = true;
  bool online = true;
  bool makeRepository = true;
  // Not empty: the backend and the local database are files in this folder, which a later store
  // (a restart, or another process) opens again; its account then signs in again.
  std::string folder;
};

class GardenStore {
 public:
  explicit GardenStore(StoreOptions options = {})
      : backend(openBackend(time, options.folder)), db(openLocalDatabase(time, options.folder)) {
    declareEmbeddedBackendTables(*backend);
    alice = accountOf("alice@example.org", !options.folder.empty());
    if (!options.signedIn) run(backend->auth().signOut());
    user->id = options.signedIn ? alice : "";
    if (!options.online) backend->setUnreachable(true);
    connectivity = ConnectivityService::create(backend, nullptr, time);
    time.flush();
    outbox = std::make_shared<OutboxRepository>(db, user);
    replayer = std::make_shared<OutboxReplayer>(connectivity, &locator, outbox, time);
    locator.registerSingleton(connectivity);
    locator.registerSingleton(outbox);
    locator.registerSingleton(replayer);
    locator.registerFactory<GardenRepository>([this] { return std::static_pointer_cast<GardenRepository>(repo); });
    storeCataloguePlant(7);
    if (options.makeRepository) makeRepository();
  }
  ~GardenStore() {
    if (repo) run(repo->dispose());
    time.advance(1s);
  }
  GardenStore(const GardenStore&) = delete;
  GardenStore& operator=(const GardenStore&) = delete;

  FakeScheduler time;
  std::shared_ptr<EmbeddedBackend> backend;
  std::shared_ptr<db::LocalDriftDatabase> db;
  ServiceLocator locator;
  std::shared_ptr<TestUser> user = std::make_shared<TestUser>();
  std::shared_ptr<ConnectivityService> connectivity;
  std::shared_ptr<OutboxRepository> outbox;
  std::shared_ptr<OutboxReplayer> replayer;
  std::shared_ptr<GardenMultisourceRepositoryImpl> repo;
  std::string alice;
  PlantRef apple;

  // A new repository over the same tables (a restart: empty id remap), past its first sync.
  void makeRepository() {
    if (repo) run(repo->dispose());
    GardenMultisourceRepositoryImpl::Options options;
    options.locator = &locator;
    options.scheduler = &time;
    repo = GardenMultisourceRepositoryImpl::create(db, backend, user, options);
    time.advance(200ms);
  }

  // The account's id: signed up, or signed in again where the backend is a file that may hold it.
  std::string accountOf(const std::string& email, bool mayExist) {
    if (mayExist) {
      try {
        return run(backend->auth().signInWithPassword(email, "secret-1")).user->id;
      } catch (const BackendException&) {
      }
    }
    return run(backend->auth().signUp(email, "secret-1")).user->id;
  }

  // Runs the task to its end, moving the fake clock in 1 ms steps while it waits (at most 10 min).
  template <class T>
  T run(Task<T> task) {
    return testing::runAdvancing(std::move(task), time, 600'000);
  }

  void goOffline() {
    backend->setUnreachable(true);
    run(connectivity->probe());
  }
  void goOnline() {
    backend->setUnreachable(false);
    run(connectivity->probe());
  }

  // ---- backend rows (as the signed-in user) ----
  Json backendGarden(Json row = {{"name", "Bed"}}) {
    return run(backend->from("gardens").insert(std::move(row)).select().single());
  }
  Json backendPlant(const Json& gardenId, Json extra = Json::object()) {
    Json row = {{"garden_id", gardenId}, {"plant_id", 7}, {"created_at", "2025-03-01T10:00:00.000Z"}};
    for (const auto& [k, v] : extra.items()) row[k] = v;
    return run(backend->from("gardenPlants").insert(std::move(row)).select().single());
  }
  Json backendRows(const std::string& table) { return run(backend->from(table).select("*").execute()); }

  // ---- local rows ----
  void storeCataloguePlant(std::int64_t id) {
    auto row = db::testing::fullRecord<db::PlantsRow>();
    row.id = id;
    row.nameCommon = "Apple " + std::to_string(id);
    auto table = &db->plants();
    // A store over files opened again holds the plant already.
    auto write = [table, row](sqlite::Connection& c) { return db::insert(c, *table, row, db::InsertMode::orReplace); };
    expectOk(run(db->connection().write(sqlite::noOwner, std::move(write))));
    if (id == 7) apple = PlantRef(db::toDomain(row));
  }
  std::vector<db::GardenPlant> localPlants() {
    auto table = &db->gardenPlants();
    auto read = [table](sqlite::Connection& c) { return db::selectRows(c, *table, "1 ORDER BY \"id\""); };
    return run(db->connection().read(sqlite::noOwner, std::move(read))).value();
  }
  std::vector<db::Garden> localGardens() {
    auto table = &db->gardens();
    auto read = [table](sqlite::Connection& c) { return db::selectRows(c, *table, "1 ORDER BY \"id\""); };
    return run(db->connection().read(sqlite::noOwner, std::move(read))).value();
  }
  std::optional<db::GardenPlant> localPlant(std::int64_t id) {
    for (auto& p : localPlants())
      if (p.id == id) return p;
    return std::nullopt;
  }
  void execute(const std::string& sql) {
    auto write = [sql](sqlite::Connection& c) { return c.execute(sql); };
    expectOk(run(db->connection().write(sqlite::noOwner, std::move(write))));
  }
  // A garden row stored locally for the signed-in user.
  void storeLocalGarden(std::int64_t id, const std::string& extraSql = "") {
    execute("INSERT INTO gardens (id, user_id, name) VALUES (" + std::to_string(id) + ", '" + alice + "', 'Bed " +
            std::to_string(id) + "')");
    if (!extraSql.empty()) execute(extraSql);
  }
  // A garden plant stored locally: (id, garden, plant 7, added, synced).
  void storeLocalPlant(std::int64_t id, std::int64_t gardenId, bool synced = true, std::int64_t addedOn = 1'740'823'200) {
    execute("INSERT INTO garden_plants (id, garden_id, plant_id, added_on, is_synced) VALUES (" + std::to_string(id) +
            ", " + std::to_string(gardenId) + ", 7, " + std::to_string(addedOn) + ", " + (synced ? "1" : "0") + ")");
  }

  // The queued operations as "<type>" or "<type>:<key>".
  std::vector<std::string> queued() {
    std::vector<std::string> out;
    auto items = run(outbox->getAll());
    if (!items) return {"<outbox unreadable>"};
    for (const auto& item : *items) {
      auto key = item.operation->key();
      out.push_back(key ? *key : item.operation->type());
    }
    return out;
  }

  // A new planting of the catalogue plant in a garden, added at a fixed time.
  GardenPlant newPlant(std::int64_t gardenId) {
    GardenPlant p;
    p.gardenId = gardenId;
    p.plant = apple;
    p.addedOn = DateTime::utc(2025, 3, 1, 10).toLocal();
    return p;
  }

 private:
  static std::shared_ptr<EmbeddedBackend> openBackend(FakeScheduler& time, const std::string& folder) {
    if (folder.empty()) return EmbeddedBackend::inMemory(time);
    EmbeddedOptions o;
    o.databasePath = folder + "/backend.sqlite";
    o.storageDir = folder + "/storage";
    o.pwhashOpsLimit = 1;       // libsodium's smallest limits: fast hashing, as in memory
    o.pwhashMemLimit = 8192;
    return std::make_shared<EmbeddedBackend>(time, o);
  }
  static std::shared_ptr<db::LocalDriftDatabase> openLocalDatabase(FakeScheduler& time, const std::string& folder) {
    if (folder.empty()) return std::make_shared<db::LocalDriftDatabase>(db::testing::memoryOptions(&time));
    db::LocalDriftDatabase::Options o;
    o.documentsDir = folder;
    o.inlineMode = true;
    o.scheduler = &time;
    return std::make_shared<db::LocalDriftDatabase>(std::move(o));
  }

  template <class R>
  static void expectOk(const R& r) {
    if (!r) throw std::runtime_error("local database: " + r.error().toString());
  }
};

}  // namespace grv::gardenstoretest
