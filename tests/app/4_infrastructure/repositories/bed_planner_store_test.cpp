// The bed planner's store: cache first, offline writes marked and queued, refreshes that keep
// what waits and drop what was deleted, refusals not queued, another user's beds untouched, and
// offline plantings that survive a restart and reach the backend once.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "app/4_infrastructure/backend/backend_tables.h"
#include "app/4_infrastructure/daos/local_db_support.h"
#include "app/4_infrastructure/daos/local_drift_database.h"
#include "app/4_infrastructure/daos/table_statements.h"
#include "app/4_infrastructure/repositories/bed_planner_repository_impl.h"
#include "app/4_infrastructure/repositories/outbox_replayer.h"
#include "app/4_infrastructure/repositories/outbox_repository.h"
#include "app/services/connectivity_service.h"
#include "garden_store_support.h"
#include "platform/backend/embedded_backend.h"
#include "platform/di/service_locator.h"
#include "platform/prefs/preferences.h"

namespace grv {
namespace {

using namespace std::chrono_literals;
using gardenstoretest::LogCapture;
using gardenstoretest::TestUser;

// The backend with alice's garden and bed layer (and bob's), the local database and the
// preferences in a folder that outlives a restart, the outbox and its replayer, and the store.
class BedFixture {
 public:
  BedFixture() {
    declareEmbeddedBackendTables(*backend);
    bob = run(backend->auth().signUp("bob@example.org", "secret-2")).user->id;
    bobGarden = run(backend->from("gardens").insert(Json{{"name", "Bob's"}}).select().single())["id"].get<std::int64_t>();
    bobLayer = layerIn(bobGarden);
    alice = run(backend->auth().signUp("alice@example.org", "secret-1")).user->id;
    user->id = alice;
    garden = run(backend->from("gardens").insert(Json{{"name", "Alice's"}}).select().single())["id"].get<std::int64_t>();
    layer = layerIn(garden);
    connectivity = ConnectivityService::create(backend, nullptr, time);
    time.flush();
    open();
  }
  ~BedFixture() { close(); }
  BedFixture(const BedFixture&) = delete;
  BedFixture& operator=(const BedFixture&) = delete;

  // (Re)opens the local database, the preferences, the outbox and the store on the folder.
  void open() {
    db::LocalDriftDatabase::Options o;
    o.documentsDir = dir.path().toStdString();
    o.inlineMode = true;
    o.scheduler = &time;
    db = std::make_shared<db::LocalDriftDatabase>(o);
    prefs = std::make_shared<Preferences>((dir.path() + "/prefs.json").toStdString());
    outbox = std::make_shared<OutboxRepository>(db, user);
    locator = std::make_unique<ServiceLocator>();
    replayer = std::make_shared<OutboxReplayer>(connectivity, locator.get(), outbox, time);
    BedPlannerRepositoryImpl::Options options;
    options.scheduler = &time;
    store = std::make_shared<BedPlannerRepositoryImpl>(backend, db, outbox, prefs, options);
    locator->registerSingleton<BedPlannerRepository>(store);
  }
  // A restart: everything local is closed and dropped, the preferences written out.
  void close() {
    store.reset();
    replayer.reset();
    locator.reset();
    outbox.reset();
    if (prefs) prefs->flush();
    prefs.reset();
    if (db) db->close();
    db.reset();
  }

  std::int64_t layerIn(std::int64_t gardenId) {
    Json row = {{"garden_id", gardenId}, {"type", "spaces"}, {"title", "Bed"}};
    return run(backend->from("garden_layers").insert(std::move(row)).select().single())["id"].get<std::int64_t>();
  }
  void signIn(const std::string& email, const std::string& password, const std::string& id) {
    run(backend->auth().signInWithPassword(email, password));
    user->id = id;
  }
  void goOffline() {
    backend->setUnreachable(true);
    run(connectivity->probe());
  }
  void goOnline() {
    backend->setUnreachable(false);
    run(connectivity->probe());
  }

  BedPlanting planting(const std::string& id, std::optional<std::string> notes = std::nullopt) const {
    BedPlanting p;
    p.id = id;
    p.gardenId = garden;
    p.layerId = layer;
    p.seasonYear = 2025;
    p.plantName = "Carrot";
    p.notes = std::move(notes);
    return p;
  }
  std::vector<std::string> ids(const std::vector<BedPlanting>& list) const {
    std::vector<std::string> out;
    for (const auto& p : list) out.push_back(p.id);
    return out;
  }
  Json backendPlantings() { return run(backend->from("bed_plantings").select("*").order("id").execute()); }
  std::vector<std::string> queued() {
    std::vector<std::string> out;
    const auto items = run(outbox->getAll()).value();
    for (const auto& item : items) out.push_back(item.operation->key().value_or("?"));
    return out;
  }
  std::vector<std::string> stringSet(const std::string& key) const {
    return prefs->getStringList(key).value_or(std::vector<std::string>());
  }

  template <class T>
  T run(Task<T> task) {
    return testing::runAdvancing(std::move(task), time, 100'000);
  }

  FakeScheduler time;
  QTemporaryDir dir;
  std::shared_ptr<EmbeddedBackend> backend{EmbeddedBackend::inMemory(time)};
  std::shared_ptr<TestUser> user = std::make_shared<TestUser>();
  std::shared_ptr<ConnectivityService> connectivity;
  std::shared_ptr<db::LocalDriftDatabase> db;
  std::shared_ptr<Preferences> prefs;
  std::shared_ptr<OutboxRepository> outbox;
  std::unique_ptr<ServiceLocator> locator;
  std::shared_ptr<OutboxReplayer> replayer;
  std::shared_ptr<BedPlannerRepositoryImpl> store;
  std::string alice, bob;
  std::int64_t garden = 0, layer = 0, bobGarden = 0, bobLayer = 0;
};

std::string pendingKeyOf(std::int64_t garden) { return "bed_plantings_pending_v1_" + std::to_string(garden); }
std::string tombKeyOf(std::int64_t garden) { return "bed_plantings_tomb_v1_" + std::to_string(garden); }

TEST(BedPlannerStore, RefreshKeepsPlantingsSavedOfflineAndDropsThoseDeletedOffline) {
  BedFixture f;
  f.run(f.store->upsertPlanting(f.planting("p1", "backend")));
  f.run(f.store->upsertPlanting(f.planting("p2")));
  ASSERT_EQ(f.backendPlantings().size(), 2u);

  f.goOffline();
  LogCapture log;
  f.run(f.store->upsertPlanting(f.planting("p1", "changed offline")));
  f.run(f.store->deletePlanting(f.planting("p2")));
  EXPECT_TRUE(log.has("Bed planting p1 queued offline"));
  EXPECT_TRUE(log.has("Delete of bed planting p2 queued offline"));
  EXPECT_EQ(f.stringSet(pendingKeyOf(f.garden)), std::vector<std::string>{"p1"});
  EXPECT_EQ(f.stringSet(tombKeyOf(f.garden)), std::vector<std::string>{"p2"});
  EXPECT_EQ(f.queued(), (std::vector<std::string>{"upsertBedPlanting:p1", "deleteBedPlanting:p2"}));

  const auto offline = f.run(f.store->refreshPlantings(f.garden));
  ASSERT_FALSE(offline);
  EXPECT_TRUE(offline.error().message().starts_with("offline: ")) << offline.error().message();

  f.goOnline();  // the backend still has the old p1 and p2 until the replay
  const auto refreshed = f.run(f.store->refreshPlantings(f.garden));
  ASSERT_TRUE(refreshed);
  EXPECT_EQ(f.ids(*refreshed), std::vector<std::string>{"p1"});
  EXPECT_EQ(refreshed->front().notes, "changed offline");

  f.run(f.replayer->processQueue());
  EXPECT_TRUE(f.queued().empty());
  EXPECT_TRUE(f.stringSet(pendingKeyOf(f.garden)).empty());
  EXPECT_TRUE(f.stringSet(tombKeyOf(f.garden)).empty());
  const Json rows = f.backendPlantings();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0]["notes"], "changed offline");
}

TEST(BedPlannerStore, APermanentRefusalIsLoggedNotQueuedAndTheNextRefreshDropsIt) {
  BedFixture f;
  LogCapture log;
  BedPlanting orphan = f.planting("p-orphan");
  orphan.layerId = 999'999;  // no such layer: "23503"
  f.run(f.store->upsertPlanting(orphan));
  EXPECT_TRUE(log.has("Bed planting p-orphan rejected by server", LogLevel::error));
  EXPECT_TRUE(f.queued().empty());
  EXPECT_TRUE(f.stringSet(pendingKeyOf(f.garden)).empty());
  EXPECT_EQ(f.ids(f.run(f.store->cachedPlantings(f.garden))), std::vector<std::string>{"p-orphan"});
  EXPECT_TRUE(f.ids(f.run(f.store->refreshPlantings(f.garden)).value()).empty());

  EXPECT_TRUE(BedPlannerRepositoryImpl::isPermanentError(std::make_exception_ptr(BackendException::service(409, "23503", "fk"))));
  EXPECT_FALSE(BedPlannerRepositoryImpl::isPermanentError(std::make_exception_ptr(BackendException::service(409, "23505", "dup"))));
  EXPECT_FALSE(BedPlannerRepositoryImpl::isPermanentError(
      std::make_exception_ptr(BackendException(BackendException::Kind::timeout, "slow", std::nullopt, "42501"))));
}

TEST(BedPlannerStore, ConcurrentOfflineWritesLoseNoId) {
  BedFixture f;
  f.goOffline();
  // Four writes and two configurations started together, before any of them finished.
  std::vector<Task<void>> writes;
  for (const char* id : {"a", "b", "c", "d"}) writes.push_back(f.store->upsertPlanting(f.planting(id)));
  auto layerOf = [](std::int64_t id, std::int64_t gardenId) {
    GardenLayerFields fields;
    fields.id = id;
    fields.gardenId = gardenId;
    fields.type = "spaces";
    return GardenLayer(fields);
  };
  auto config1 = f.store->saveBedConfig(layerOf(f.layer, f.garden), BedConfig::fromPreset(BedPreset::field));
  auto config2 = f.store->saveBedConfig(layerOf(f.layer + 1000, f.garden), BedConfig::fromPreset(BedPreset::raisedBed));
  for (auto& w : writes) f.run(std::move(w));
  ASSERT_TRUE(f.run(std::move(config1)));
  ASSERT_TRUE(f.run(std::move(config2)));

  auto pending = f.stringSet(pendingKeyOf(f.garden));
  std::sort(pending.begin(), pending.end());
  EXPECT_EQ(pending, (std::vector<std::string>{"a", "b", "c", "d"}));
  const Json overrides = parseJson(f.prefs->getString("bed_config_pending_v1").value()).value();
  EXPECT_EQ(overrides.size(), 2u);
  EXPECT_EQ(f.queued().size(), 6u);
}

TEST(BedPlannerStore, AConfigurationSavedOfflineShowsAtOnceAndReachesTheBackendOnReplay) {
  BedFixture f;
  const auto layers = f.run(f.store->refreshLayers(f.garden));
  ASSERT_EQ(layers.size(), 1u);
  f.goOffline();
  LogCapture log;
  const BedConfig config = BedConfig::fromPreset(BedPreset::marketGarden);
  const auto saved = f.run(f.store->saveBedConfig(layers[0], config));
  ASSERT_TRUE(saved);
  EXPECT_EQ((*saved).bed<BedConfig>(&BedConfig::tryParse), config);
  EXPECT_TRUE(log.has("Bed config for layer " + std::to_string(f.layer) + " queued offline"));

  const auto cached = f.run(f.store->refreshLayers(f.garden));  // offline: the cache, with the configuration
  ASSERT_EQ(cached.size(), 1u);
  EXPECT_EQ(cached[0].bed<BedConfig>(&BedConfig::tryParse), config);
  EXPECT_EQ(parseJson(f.prefs->getString("bed_config_pending_v1").value())->size(), 1u);
  EXPECT_EQ(f.queued(), std::vector<std::string>{"saveBedConfig:" + std::to_string(f.layer)});

  f.goOnline();
  f.run(f.replayer->processQueue());
  EXPECT_TRUE(f.queued().empty());
  EXPECT_EQ(parseJson(f.prefs->getString("bed_config_pending_v1").value())->size(), 0u);
  const Json row = f.run(f.backend->from("garden_layers").select("bed_config").eq("id", f.layer).single());
  EXPECT_EQ(BedConfig::tryParse(row["bed_config"]), config);
}

TEST(BedPlannerStore, ASecondUserWritesNeitherPlantingsNorConfigurationsOfAnothersBeds) {
  BedFixture f;
  f.run(f.store->upsertPlanting(f.planting("alices")));
  f.signIn("bob@example.org", "secret-2", f.bob);
  LogCapture log;

  BedPlanting intruding = f.planting("alices", "overwritten by bob");
  f.run(f.store->upsertPlanting(intruding));
  EXPECT_TRUE(log.has("Bed planting alices rejected by server", LogLevel::error));
  f.run(f.store->remoteDeletePlanting("alices", std::nullopt));  // matches nothing of bob's

  GardenLayerFields fields;
  fields.id = f.layer;
  fields.gardenId = f.garden;
  fields.type = "spaces";
  const auto config = f.run(f.store->saveBedConfig(GardenLayer(fields), BedConfig::unplanned()));
  ASSERT_FALSE(config);
  EXPECT_TRUE(config.error().is(content::Failure::Kind::PermissionFailure));
  EXPECT_EQ(config.error().message(), "No permission to edit this layer");
  EXPECT_FALSE(f.prefs->getString("bed_config_pending_v1").has_value() &&
               parseJson(*f.prefs->getString("bed_config_pending_v1"))->size() > 0);
  EXPECT_TRUE(f.queued().empty());

  f.signIn("alice@example.org", "secret-1", f.alice);
  const Json rows = f.backendPlantings();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_TRUE(rows[0]["notes"].is_null());
  EXPECT_TRUE(f.run(f.backend->from("garden_layers").select("bed_config").eq("id", f.layer).single())["bed_config"].is_null());
}

TEST(BedPlannerStore, PlantingsWrittenOfflineSurviveARestartAndReachTheBackendOnce) {
  BedFixture f;
  f.goOffline();
  f.run(f.store->upsertPlanting(f.planting("kept", "sown before the restart")));
  f.run(f.store->upsertPlanting(f.planting("gone")));
  f.run(f.store->deletePlanting(f.planting("gone")));
  f.close();
  f.open();

  EXPECT_EQ(f.ids(f.run(f.store->cachedPlantings(f.garden))), std::vector<std::string>{"kept"});
  EXPECT_EQ(f.queued(), (std::vector<std::string>{"upsertBedPlanting:kept", "upsertBedPlanting:gone",
                                                   "deleteBedPlanting:gone"}));
  f.goOnline();
  f.run(f.replayer->processQueue());
  f.run(f.replayer->processQueue());
  EXPECT_TRUE(f.queued().empty());
  const Json rows = f.backendPlantings();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0]["id"], "kept");
  EXPECT_EQ(rows[0]["notes"], "sown before the restart");
  EXPECT_EQ(f.ids(f.run(f.store->refreshPlantings(f.garden)).value()), std::vector<std::string>{"kept"});
}

TEST(BedPlannerStore, RowsTheBackendReturnsUnreadableAreSkippedAndEachIsLoggedOnce) {
  BedFixture f;
  f.run(f.store->upsertPlanting(f.planting("p1")));
  // The backend's table changed under the app: "season_year" now holds texts.
  TableDef changed = *f.backend->table("bed_plantings");
  for (auto& column : changed.columns)
    if (column.name == "season_year") column.type = ColumnType::text;
  f.backend->declareTable(std::move(changed));
  CallContext service;
  service.service = true;
  QuerySpec insert;
  insert.table = "bed_plantings";
  insert.action = QuerySpec::Action::insert;
  insert.values = Json::array({{{"id", "p-next"}, {"garden_id", f.garden}, {"layer_id", f.layer}, {"season_year", "next year"}},
                               {{"id", "p-later"}, {"garden_id", f.garden}, {"layer_id", f.layer}, {"season_year", "later"}}});
  f.backend->query(service, insert);

  LogCapture log;
  for (int refresh = 0; refresh < 2; ++refresh) {
    const auto refreshed = f.run(f.store->refreshPlantings(f.garden));
    ASSERT_TRUE(refreshed);
    EXPECT_EQ(f.ids(*refreshed), std::vector<std::string>{"p1"});
  }
  const std::string garden = std::to_string(f.garden);
  for (const char* id : {"p-next", "p-later"}) {
    EXPECT_EQ(log.count("Bed planner: the bed planting row with id \"" + std::string(id) + "\" (garden " + garden +
                            ") cannot be read and is skipped",
                        LogLevel::error),
              1)
        << id << " logged once over two refreshes";
  }
}

TEST(BedPlannerStore, UnreadableCacheStartsEmptyAndAnEmptyCropCatalogIsAskedAgain) {
  BedFixture f;
  f.prefs->setString("bed_plantings_v1_" + std::to_string(f.garden), "not json [");
  LogCapture log;
  EXPECT_TRUE(f.run(f.store->cachedPlantings(f.garden)).empty());
  EXPECT_TRUE(log.has("Bed plantings cache unreadable"));

  EXPECT_TRUE(f.run(f.store->cropCatalog()).empty());
  auto plantRow = [](std::int64_t id, const char* growtype, const char* name) {
    auto row = db::testing::fullRecord<db::PlantsRow>();
    row.id = id;
    row.growtype = growtype;
    row.stapleCrop = "false";
    row.nameCommon = name;
    return row;
  };
  auto* table = &f.db->plants();
  auto insert = [table, carrot = plantRow(1, "PA", "carrot"), apple = plantRow(2, "B", "apple")](sqlite::Connection& c) {
    if (auto r = db::insert(c, *table, carrot); !r) return r;
    return db::insert(c, *table, apple);  // a tree: not a crop
  };
  auto inserted = f.run(f.db->connection().write(sqlite::noOwner, std::move(insert)));
  ASSERT_TRUE(inserted) << inserted.error().toString();
  const auto crops = f.run(f.store->cropCatalog());
  ASSERT_EQ(crops.size(), 1u) << "an empty catalogue is not kept";
  EXPECT_EQ(crops[0].name_common, "carrot");
}

}  // namespace
}  // namespace grv
