#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <csignal>
#include <fstream>
#include <map>

#include "app/4_infrastructure/daos/local_db_support.h"
#include "app/4_infrastructure/daos/table_statements.h"
#include "platform/prefs/data_folder.h"

using namespace grv;
using namespace grv::db;
using namespace grv::db::testing;
using namespace std::chrono_literals;

namespace {

std::filesystem::path dirOf(const QTemporaryDir& d) { return d.path().toStdString(); }

LocalDriftDatabase::Options fileOptions(const QTemporaryDir& d, Scheduler* s = nullptr) {
  LocalDriftDatabase::Options o;
  o.documentsDir = dirOf(d);
  o.inlineMode = true;
  o.scheduler = s;
  return o;
}

std::int64_t count(LocalDriftDatabase& db, const std::string& table) {
  auto r = await(db.connection().read(sqlite::noOwner, [&](sqlite::Connection& c) { return c.selectOne("SELECT COUNT(*) FROM " + table); }));
  return (*r)->get<std::int64_t>(0).value();
}

template <class Table>
void insertFull(LocalDriftDatabase& db, Table& table) {
  auto r = await(db.connection().write(sqlite::noOwner,
      [&](sqlite::Connection& c) { return insert(c, table, fullRecord<typename Table::RowType>()); }));
  ASSERT_TRUE(r) << table.actualTableName() << ": " << r.error().toString();
}

void fillEveryTable(LocalDriftDatabase& db) {
  insertFull(db, db.plants());
  insertFull(db, db.users());
  insertFull(db, db.tablesLastModified());
  insertFull(db, db.favorites());
  insertFull(db, db.dayPlants());
  insertFull(db, db.gardens());
  insertFull(db, db.gardenPlants());
  insertFull(db, db.groups());
  insertFull(db, db.groupsOfGardenPlants());
  insertFull(db, db.gardenPlantEvents());
  insertFull(db, db.gardenLayers());
  insertFull(db, db.pendingOps());
  insertFull(db, db.notes());
  insertFull(db, db.notePhotos());
  insertFull(db, db.clientRecords());
}

// When each table and each later column came to the schema, as old files have them.
const std::map<std::string, int> kTableSince = {
    {"gardens", 4},        {"garden_plants", 4}, {"groups", 10},      {"groups_of_garden_plants", 10},
    {"garden_plant_events", 10}, {"garden_layers", 12}, {"pending_ops", 17}, {"notes", 18},
    {"note_photos", 19},   {"client_records", 37}};
const std::map<std::pair<std::string, std::string>, int>& columnSince() {
  static const auto m = [] {
    std::map<std::pair<std::string, std::string>, int> out;
    auto add = [&](int step, const char* table, std::initializer_list<const char*> cols) {
      for (auto c : cols) out[{table, c}] = step;
    };
    add(2, "plants", {"image_card", "image_bark", "image_habitat", "image_leaf", "image_blossom_feminine",
                      "image_blossom_masculine", "image_fruit", "image_fruit_tree"});
    add(3, "plants", {"image_card_url", "image_bark_url", "image_habitat_url", "image_leaf_url",
                      "image_blossom_feminine_url", "image_blossom_masculine_url", "image_fruit_url",
                      "image_fruit_tree_url"});
    add(5, "gardens", {"size"});
    add(6, "gardens", {"ph_value", "winter_start0", "spring_start1", "summer_start4", "autumn_start7"});
    add(7, "garden_plants", {"geo_data"});
    add(8, "gardens", {"geo_data"});
    add(8, "garden_plants", {"is_planted"});
    add(9, "garden_plants", {"plant_status"});
    add(11, "garden_plants", {"trunk_diameter", "height", "harvest_price_per_kg", "future_event", "real_yield_kg",
                              "max_width", "max_height"});
    add(11, "plants", {"price_per_kg", "kwh_per_rm"});
    add(13, "gardens", {"is_public"});
    add(14, "gardens", {"postal_code", "country_code", "public_description", "cover_image_url", "tags", "show_owner",
                        "unlocked_awards", "public_visibility"});
    add(16, "garden_plants", {"more_info"});
    add(17, "garden_plants", {"is_synced"});
    add(20, "notes", {"animal_id", "gardenanimal_id"});
    add(21, "plants", {"planning_images"});
    add(22, "garden_plants", {"care_visits", "harvest_visits", "care_minutes", "harvest_minutes"});
    add(23, "gardens", {"site_data"});
    add(24, "gardens", {"roadmap"});
    add(25, "garden_plants", {"plant_variety"});
    add(27, "plants", {"has_photo"});
    add(28, "plants", {"care_level", "fruit_weight", "vitamins"});
    add(29, "garden_layers", {"raw_json"});
    add(30, "gardens", {"contest_id", "is_contest_template", "contest_kept"});
    add(31, "plants", {"maturity_years"});
    add(32, "gardens", {"survival_run_id"});
    add(33, "plants", {"wild_bee_species", "butterfly_species", "beetle_species", "caterpillar_host", "bird_value",
                       "wildlife_value", "native_regions", "introduced_regions", "invasive_regions", "native_dach",
                       "eu_invasive_listed", "wildlife_meta", "usage", "edible_text_long", "medicine_text_long"});
    add(34, "plants", {"blossom_span", "harvest_fruit_span"});
    add(35, "plants", {"mycorrhiza"});
    add(36, "note_photos", {"kind", "size_bytes"});
    add(38, "notes", {"story_shared_at"});
    add(39, "pending_ops", {"user_id"});
    add(41, "pending_ops", {"op_key"});
    return out;
  }();
  return m;
}

// Writes a file as version `version` of the app left it, with one plant (and one garden when
// the table existed) in it.
void writeOldFile(const std::filesystem::path& dir, int version) {
  LocalDriftDatabase current(LocalDriftDatabase::Options{.inMemory = true, .inlineMode = true});
  auto conn = sqlite::Connection::open(LocalDriftDatabase::filePath(dir).string());
  ASSERT_TRUE(conn);
  sqlite::Connection& c = **conn;
  for (TableBase* t : current.allTables()) {
    auto since = kTableSince.find(t->actualTableName());
    if (since != kTableSince.end() && since->second > version) continue;
    std::string sql = "CREATE TABLE \"" + t->actualTableName() + "\" (";
    bool first = true;
    for (const auto& col : t->columns()) {
      auto added = columnSince().find({t->actualTableName(), col.name});
      if (added != columnSince().end() && added->second > version) continue;
      sql += (first ? "" : ", ") + col.definition();
      first = false;
    }
    if (t->actualTableName() == "pending_ops") {
      sql += ");";
    } else {
      std::string key;
      for (auto* k : t->primaryKey()) key += (key.empty() ? "\"" : ", \"") + k->name + "\"";
      sql += key.empty() ? ");" : ", PRIMARY KEY (" + key + "));";
    }
    ASSERT_TRUE(c.executeScript(sql)) << sql;
  }
  ColumnValues plant = fullRecord<PlantsRow>().toColumns();
  std::erase_if(plant.entries, [&](const auto& e) {
    auto added = columnSince().find({"plants", e.first});
    return added != columnSince().end() && added->second > version;
  });
  ASSERT_TRUE(insertValues(c, current.plants(), plant));
  if (version >= 4) {
    ASSERT_TRUE(c.execute("INSERT INTO gardens (id, user_id, name) VALUES (5, 'u', 'Kept')"));
  }
  ASSERT_TRUE(c.setUserVersion(version));
}

std::set<std::string> asSet(std::vector<std::string> v) { return {v.begin(), v.end()}; }

}  // namespace

TEST(LocalDriftDatabase, ANewFileGetsTheFifteenTablesAtTheSchemaVersionAndItsIndexes) {
  QTemporaryDir dir;
  LocalDriftDatabase db(fileOptions(dir));
  EXPECT_FALSE(std::filesystem::exists(LocalDriftDatabase::filePath(dirOf(dir)))) << "opened at the first statement";
  auto facts = await(db.connection().read(sqlite::noOwner, [](sqlite::Connection& c) -> DbResult<std::vector<std::string>> {
    auto tables = c.tableNames();
    auto indexes = c.indexNames();
    auto version = c.userVersion();
    auto journal = c.selectOne("PRAGMA journal_mode");
    auto timeout = c.selectOne("PRAGMA busy_timeout");
    if (!tables || !indexes || !version || !journal || !timeout) return fail(DbError{});
    auto out = *tables;
    out.push_back("indexes " + std::to_string(indexes->size()));
    out.push_back("version " + std::to_string(*version));
    out.push_back("journal " + (*journal)->get<std::string>(0).value());
    out.push_back("timeout " + std::to_string((*timeout)->get<std::int64_t>(0).value()));
    return out;
  }));
  ASSERT_TRUE(facts);
  EXPECT_EQ(*facts, (std::vector<std::string>{"plants", "users", "tables_last_modified", "favorites", "day_plants",
                                              "gardens", "garden_plants", "groups", "groups_of_garden_plants",
                                              "garden_plant_events", "garden_layers", "pending_ops", "notes",
                                              "note_photos", "client_records", "indexes 7", "version 41",
                                              "journal wal", "timeout 5000"}));
}

TEST(LocalDriftDatabase, EveryOldVersionUpgradesToTheFullSchemaAndKeepsItsRows) {
  for (int version = 1; version <= kSchemaVersion; ++version) {
    SCOPED_TRACE("from version " + std::to_string(version));
    QTemporaryDir dir;
    writeOldFile(dirOf(dir), version);
    LocalDriftDatabase db(fileOptions(dir));
    for (TableBase* t : db.allTables()) {
      auto cols = await(db.connection().read(sqlite::noOwner, [&](sqlite::Connection& c) { return c.columnNamesOf(t->actualTableName()); }));
      ASSERT_TRUE(cols) << cols.error().toString();
      std::vector<std::string> expected;
      for (const auto& col : t->columns()) expected.push_back(col.name);
      EXPECT_EQ(asSet(*cols), asSet(expected)) << t->actualTableName();
    }
    auto plants = await(db.connection().read(sqlite::noOwner, [&](sqlite::Connection& c) { return selectRows(c, db.plants()); }));
    ASSERT_TRUE(plants) << plants.error().toString();
    ASSERT_EQ(plants->size(), 1u);
    EXPECT_EQ(plants->front().nameLatin, fullRecord<PlantsRow>().nameLatin);
    EXPECT_EQ(plants->front().hasPhoto, version < 27 ? true : fullRecord<PlantsRow>().hasPhoto);
    if (version >= 4) {
      auto gardens = await(db.connection().read(sqlite::noOwner, [&](sqlite::Connection& c) { return selectRows(c, db.gardens()); }));
      ASSERT_TRUE(gardens) << gardens.error().toString();
      EXPECT_EQ(gardens->front().name, "Kept");
      EXPECT_EQ(gardens->front().countryCode, "DE");
      EXPECT_EQ(gardens->front().size, 1000);
    }
    auto indexes = await(db.connection().read(sqlite::noOwner, [](sqlite::Connection& c) { return c.indexNames(); }));
    // Step 40 adds the six search indexes, three of which files from before 15 already got; step
    // 41 the outbox's key index.
    const std::size_t searchIndexes = version >= 40 ? 0 : version < 15 ? 3 : 6;
    std::size_t expectedIndexes = (version < 15 ? 8 : 0) + (version < 18 ? 2 : 0) + (version < 19 ? 1 : 0) +
                                  searchIndexes + (version < 41 ? 1 : 0);
    EXPECT_EQ(indexes->size(), expectedIndexes);
    auto v = await(db.connection().read(sqlite::noOwner, [](sqlite::Connection& c) { return c.userVersion(); }));
    EXPECT_EQ(*v, kSchemaVersion);
  }
}

TEST(LocalDriftDatabase, RowsSurviveClosingAndReopening) {
  QTemporaryDir dir;
  {
    LocalDriftDatabase db(fileOptions(dir));
    fillEveryTable(db);
  }
  LocalDriftDatabase db(fileOptions(dir));
  auto notes = await(db.connection().read(sqlite::noOwner, [&](sqlite::Connection& c) { return selectRows(c, db.notes()); }));
  ASSERT_TRUE(notes);
  ASSERT_EQ(notes->size(), 1u);
  EXPECT_EQ(notes->front(), fullRecord<NoteRow>());
  for (TableBase* t : db.allTables()) EXPECT_EQ(count(db, t->actualTableName()), 1) << t->actualTableName();
}

TEST(LocalDriftDatabase, ClearingUserDataEmptiesTenTablesInOneTransactionAndKeepsTheRest) {
  LocalDriftDatabase db(memoryOptions());
  fillEveryTable(db);
  ASSERT_TRUE(await(db.clearAllUserData("")));
  std::map<std::string, std::int64_t> counts;
  for (TableBase* t : db.allTables()) counts[t->actualTableName()] = count(db, t->actualTableName());
  EXPECT_EQ(counts, (std::map<std::string, std::int64_t>{{"plants", 1}, {"users", 0}, {"tables_last_modified", 1},
                                                         {"favorites", 0}, {"day_plants", 0}, {"gardens", 0},
                                                         {"garden_plants", 0}, {"groups", 0},
                                                         {"groups_of_garden_plants", 0}, {"garden_plant_events", 0},
                                                         {"garden_layers", 0}, {"pending_ops", 1}, {"notes", 1},
                                                         {"note_photos", 1}, {"client_records", 0}}));
}

TEST(LocalDriftDatabase, AWriterKilledMidBatchLeavesAllOrNoneOfTheBatch) {
  QTemporaryDir dir;
  { LocalDriftDatabase db(fileOptions(dir)); ASSERT_EQ(count(db, "garden_plants"), 0); }
  const std::string path = LocalDriftDatabase::filePath(dirOf(dir)).string();
  auto writeAndDie = [&](bool commit) {
    pid_t pid = fork();
    if (pid == 0) {
      sqlite3* raw = nullptr;
      sqlite3_open(path.c_str(), &raw);
      sqlite3_exec(raw, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
      for (int i = 1; i <= 5000; ++i) {
        const std::string sql = "INSERT INTO garden_plants (id, garden_id, plant_id) VALUES (" +
                                std::to_string(commit ? 10000 + i : i) + ", 1, 2)";
        sqlite3_exec(raw, sql.c_str(), nullptr, nullptr, nullptr);
      }
      if (commit) sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr);
      kill(getpid(), SIGKILL);  // no clean-up of any kind
      _exit(1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
  };
  writeAndDie(false);
  {
    LocalDriftDatabase db(fileOptions(dir));
    EXPECT_EQ(count(db, "garden_plants"), 0);
  }
  writeAndDie(true);
  LocalDriftDatabase db(fileOptions(dir));
  EXPECT_EQ(count(db, "garden_plants"), 5000);
  auto check = await(db.connection().read(sqlite::noOwner, [](sqlite::Connection& c) { return c.selectOne("PRAGMA integrity_check"); }));
  EXPECT_EQ((*check)->get<std::string>(0).value(), "ok");

  // An aborted transaction of the database itself keeps nothing either.
  auto aborted = await(db.connection().transaction(sqlite::noOwner, [&](sqlite::Connection& c) -> DbResult<void> {
    for (int i = 1; i <= 100; ++i) {
      if (auto r = insert(c, db.gardenPlants(), GardenPlantsCompanion{.id = -i, .gardenId = 1, .plantId = 2}); !r)
        return fail(r.error());
    }
    auto duplicate = insert(c, db.gardenPlants(), GardenPlantsCompanion{.id = -1, .gardenId = 1, .plantId = 2});
    if (!duplicate) return fail(duplicate.error());
    return {};
  }));
  EXPECT_FALSE(aborted);
  EXPECT_EQ(count(db, "garden_plants"), 5000);
}

TEST(LocalDriftDatabase, LockedWritesAreRetriedAfter40And80And120Milliseconds) {
  QTemporaryDir dir;
  FakeScheduler time;
  auto options = fileOptions(dir, &time);
  options.busyTimeoutMs = 0;
  LocalDriftDatabase db(options);
  ASSERT_EQ(count(db, "garden_plants"), 0);
  auto other = sqlite::Connection::open(LocalDriftDatabase::filePath(dirOf(dir)).string());
  ASSERT_TRUE(other);
  std::vector<std::string> lines;
  auto previous = setDebugLog([&](const std::string& l) { lines.push_back(l); });

  int attempts = 0;
  std::function<Task<DbResult<std::int64_t>>()> action = [&]() {
    ++attempts;
    return db.connection().transaction(sqlite::noOwner, [&](sqlite::Connection& c) {
      return insert(c, db.gardenPlants(), GardenPlantsCompanion{.id = -attempts, .gardenId = 1, .plantId = 2});
    });
  };

  // Three locked attempts, then the lock is gone.
  ASSERT_TRUE((*other)->executeScript("BEGIN IMMEDIATE; INSERT INTO notes (id, user_id, created_at) VALUES ('n', 'u', 0);"));
  auto task = retryOnDbLock(action, "addGardenPlant local insert", &time);
  EXPECT_EQ(attempts, 1);
  time.advance(39ms);
  EXPECT_EQ(attempts, 1);
  time.advance(1ms);
  EXPECT_EQ(attempts, 2);
  time.advance(80ms);
  EXPECT_EQ(attempts, 3);
  ASSERT_TRUE((*other)->executeScript("COMMIT;"));
  time.advance(120ms);
  EXPECT_EQ(attempts, 4);
  auto result = QCoro::waitFor(std::move(task));
  EXPECT_TRUE(result) << result.error().toString();
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[0], "🔁 addGardenPlant local insert: local DB locked (attempt 1/4), retrying in 40ms");

  // Four locked attempts give the fourth error.
  attempts = 0;
  ASSERT_TRUE((*other)->executeScript("BEGIN IMMEDIATE;"));
  auto locked = retryOnDbLock(action, "x", &time);
  time.advance(240ms);
  EXPECT_EQ(attempts, 4);
  auto lockedResult = QCoro::waitFor(std::move(locked));
  ASSERT_FALSE(lockedResult);
  EXPECT_TRUE(isDbLockError(lockedResult.error()));
  ASSERT_TRUE((*other)->executeScript("ROLLBACK;"));

  // Any other error (here a key that is taken) is returned at once.
  attempts = 0;
  std::function<Task<DbResult<std::int64_t>>()> broken = [&]() {
    ++attempts;
    return db.connection().write(sqlite::noOwner, [&](sqlite::Connection& c) {
      return insert(c, db.gardenPlants(), GardenPlantsCompanion{.id = -4, .gardenId = 1, .plantId = 2});
    });
  };
  auto duplicate = QCoro::waitFor(retryOnDbLock(broken, "y", &time));
  EXPECT_FALSE(duplicate);
  EXPECT_EQ(attempts, 1);
  setDebugLog(previous);
}

TEST(LocalDriftDatabase, LockErrorsAreToldByTheirText) {
  struct Case {
    const char* text;
    bool lock;
  };
  for (const Case& c : {Case{"database is locked (code 5)", true}, Case{"SqliteException(5): busy", true},
                        Case{"SqliteException(517)", true}, Case{"failed (code 517)", true},
                        Case{"SqliteException(51)", false}, Case{"(code 51)", false}, Case{"Database Is Locked", false},
                        Case{"UNIQUE constraint failed (code 1555)", false}}) {
    EXPECT_EQ(isDbLockError(std::string(c.text)), c.lock) << c.text;
  }
}

namespace {
struct MemoryPrefs : IntPreferences {
  std::map<std::string, std::int64_t> values;
  bool failWrites = false;
  Result<std::optional<std::int64_t>, std::string> getInt(const std::string& key) override {
    auto it = values.find(key);
    return it == values.end() ? std::nullopt : std::optional(it->second);
  }
  Result<void, std::string> setInt(const std::string& key, std::int64_t v) override {
    if (failWrites) return fail(std::string("disk full"));
    values[key] = v;
    return {};
  }
};

void touch(const std::filesystem::path& p) { std::ofstream(p) << "x"; }
}  // namespace

TEST(LocalDriftDatabase, TheStartUpResetDeletesOldFilesOnce) {
  struct Case {
    std::optional<std::int64_t> marker;
    bool deletes;
  };
  for (const Case& k : {Case{std::nullopt, true}, Case{18, true}, Case{0, true}, Case{19, false}, Case{25, false}}) {
    SCOPED_TRACE(k.marker ? std::to_string(*k.marker) : "no marker");
    QTemporaryDir dir;
    const auto file = LocalDriftDatabase::filePath(dirOf(dir));
    for (const char* s : {"", "-wal", "-shm"}) touch(file.string() + s);
    touch(dirOf(dir) / "other.json");
    MemoryPrefs prefs;
    if (k.marker) prefs.values[kResetMarkerKey] = *k.marker;
    ASSERT_TRUE(resetDriftDbIfNeeded(prefs, dirOf(dir)));
    for (const char* s : {"", "-wal", "-shm"}) EXPECT_EQ(std::filesystem::exists(file.string() + s), !k.deletes) << s;
    EXPECT_TRUE(std::filesystem::exists(dirOf(dir) / "other.json"));
    EXPECT_EQ(prefs.values[kResetMarkerKey], k.deletes ? 19 : *k.marker);
  }
  QTemporaryDir dir;
  MemoryPrefs prefs;
  prefs.failWrites = true;
  EXPECT_FALSE(resetDriftDbIfNeeded(prefs, dirOf(dir)));
  EXPECT_FALSE(prefs.values.contains(kResetMarkerKey)) << "the reset runs again at the next start";
}

TEST(LocalDriftDatabase, TheStartUpResetKeepsAFileOfARecentSchemaWithoutItsMarker) {
  QTemporaryDir dir;
  {
    LocalDriftDatabase::Options o;
    o.documentsDir = dirOf(dir);
    o.inlineMode = true;
    LocalDriftDatabase db(std::move(o));
    auto written = await(db.connection().write(sqlite::noOwner, [](sqlite::Connection& c) {
      return c.execute("INSERT INTO pending_ops (op_type, payload_json, created_at) VALUES ('addGarden', '{}', 1700000000)");
    }));
    ASSERT_TRUE(written) << written.error().toString();
  }
  MemoryPrefs prefs;
  ASSERT_TRUE(resetDriftDbIfNeeded(prefs, dirOf(dir)));
  EXPECT_EQ(prefs.values[kResetMarkerKey], 19);
  LocalDriftDatabase::Options o;
  o.documentsDir = dirOf(dir);
  o.inlineMode = true;
  LocalDriftDatabase reopened(std::move(o));
  auto rows = await(reopened.connection().read(sqlite::noOwner,
      [](sqlite::Connection& c) { return c.select("SELECT op_type FROM pending_ops"); }));
  ASSERT_TRUE(rows);
  EXPECT_EQ(rows->size(), 1u) << "the queued write survives";
}

TEST(LocalDriftDatabase, TheResetMarkerIsKeptInThePreferencesFile) {
  QTemporaryDir dir;
  const auto prefsFile = (dirOf(dir) / "preferences.json").string();
  const auto file = LocalDriftDatabase::filePath(dirOf(dir));
  for (const char* s : {"", "-wal", "-shm"}) touch(file.string() + s);
  {
    Preferences prefs(prefsFile);
    PreferencesIntAdapter marker(prefs);
    ASSERT_TRUE(resetDriftDbIfNeeded(marker, dirOf(dir)));
  }
  for (const char* s : {"", "-wal", "-shm"}) EXPECT_FALSE(std::filesystem::exists(file.string() + s)) << s;
  // The next start reads the marker from the file and leaves the new database alone.
  touch(file);
  Preferences reopened(prefsFile);
  EXPECT_EQ(reopened.getInt(kResetMarkerKey), 19);
  PreferencesIntAdapter marker(reopened);
  ASSERT_TRUE(resetDriftDbIfNeeded(marker, dirOf(dir)));
  EXPECT_TRUE(std::filesystem::exists(file));
}

TEST(LocalDriftDatabase, WithoutAFolderTheFileLivesInTheDataFolder) {
  QTemporaryDir home;
  const QByteArray oldDataHome = qgetenv("XDG_DATA_HOME");
  qputenv("XDG_DATA_HOME", (home.path() + "/share").toUtf8());
  {
    LocalDriftDatabase db(LocalDriftDatabase::Options{.inlineMode = true});
    // The same folder as every other file of the app (and as the start-up reset checks).
    const auto folder = dirOf(home) / "share" / QCoreApplication::applicationName().toStdString();
    EXPECT_EQ(db.path(), folder / "db.sqlite");
    EXPECT_EQ(LocalDriftDatabase::defaultDocumentsDir(), appDataFolder());
    ASSERT_TRUE(await(db.connection().write(sqlite::noOwner, [&](sqlite::Connection& c) {
      return insert(c, db.groups(), GroupsCompanion{.name = "Beds"});
    })));
    EXPECT_TRUE(std::filesystem::exists(db.path())) << "the data folder is made when missing";
  }
  if (oldDataHome.isNull()) qunsetenv("XDG_DATA_HOME");
  else qputenv("XDG_DATA_HOME", oldDataHome);
}

TEST(LocalDriftDatabase, WatchedGardenPlantsReadAgainOnlyWhenTheirTableChanges) {
  FakeScheduler time;
  LocalDriftDatabase db(memoryOptions(&time));
  std::vector<std::size_t> sizes;
  auto stream = db.connection().watch<std::vector<db::GardenPlant>>(
      {"garden_plants"}, [&](sqlite::Connection& c) { return selectRows(c, db.gardenPlants(), "garden_id = ?", {std::int64_t{1}}); });
  auto sub = stream.listen([&](const std::vector<db::GardenPlant>& v) { sizes.push_back(v.size()); });
  auto write = [&](auto companion, auto& table) {
    ASSERT_TRUE(await(db.connection().write(sqlite::noOwner, [&](sqlite::Connection& c) { return insert(c, table, companion); })));
    time.flush();
  };
  write(GardenPlantsCompanion{.gardenId = 1, .plantId = 2}, db.gardenPlants());
  write(NotesCompanion{.id = "n", .userId = "u", .createdAt = DateTime::now()}, db.notes());
  write(GardensCompanion{.userId = "u", .name = "g"}, db.gardens());
  EXPECT_EQ(sizes, (std::vector<std::size_t>{0, 1}));
}

TEST(LocalDriftDatabase, TimestampTextsAndVariantTexts) {
  EXPECT_EQ(DbTime::iso(DateTime::utc(2024, 3, 5, 7, 8, 9, 12)), "2024-03-05T07:08:09.012Z");
  EXPECT_EQ(DbTime::iso(DateTime::utc(2024, 3, 5, 7, 8, 9, 12, 345)), "2024-03-05T07:08:09.012345Z");
  EXPECT_EQ(DbTime::iso(DateTime::utc(2024, 3, 5, 7, 8, 9).toLocal()), "2024-03-05T07:08:09.000Z");
  EXPECT_EQ(DbTime::isoOrNull(std::nullopt), std::nullopt);

  struct Case {
    std::optional<std::string> in, out;
  };
  const std::string letters35(35, 'a');
  const std::string emoji = "\xF0\x9F\x8C\xB1";  // one character outside the basic plane: two UTF-16 units
  for (const Case& c : {Case{std::nullopt, std::nullopt}, Case{"  Roter Boskoop \t", "Roter Boskoop"},
                        Case{letters35, std::string(29, 'a')}, Case{std::string(29, 'b'), std::string(29, 'b')},
                        Case{"   ", ""}, Case{"\xEF\xBB\xBFx\xC2\xA0", "x"},
                        Case{std::string(27, 'c') + emoji, std::string(27, 'c') + emoji},
                        Case{std::string(28, 'c') + emoji, std::string(28, 'c')}}) {
    EXPECT_EQ(fitGardenPlantVariant(c.in), c.out) << c.in.value_or("none");
  }
}
