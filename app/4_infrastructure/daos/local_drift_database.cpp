#include "app/4_infrastructure/daos/local_drift_database.h"

#include <QString>

#include <system_error>

#include "app/4_infrastructure/repositories/outbox_repository.h"
#include "platform/prefs/data_folder.h"

namespace grv::db {


std::filesystem::path LocalDriftDatabase::defaultDocumentsDir() { return appDataFolder(); }

LocalDriftDatabase::LocalDriftDatabase(Options options) : tables_(std::make_unique<Tables>(this)) {
  if (!options.inMemory) {
    path_ = filePath(options.documentsDir.empty() ? defaultDocumentsDir() : options.documentsDir);
    // A first start may find no documents folder yet; the open reports any other failure.
    std::error_code ec;
    std::filesystem::create_directories(path_.parent_path(), ec);
  }
  sqlite::DatabaseOptions o;
  o.path = options.inMemory ? std::string(":memory:") : path_.string();
  o.inlineMode = options.inlineMode;
  o.busyTimeoutMs = options.busyTimeoutMs;
  o.writeAheadLog = true;
  o.scheduler = options.scheduler;
  o.schema.version = kSchemaVersion;
  o.schema.onCreate = [this](sqlite::Connection& c) { return createSchema(c, *this); };
  o.schema.onUpgrade = [this](sqlite::Connection& c, int from, int) { return upgradeSchema(c, *this, from); };
  db_ = std::make_unique<sqlite::Database>(std::move(o));
}

LocalDriftDatabase::~LocalDriftDatabase() { close(); }

void LocalDriftDatabase::close() {
  if (db_) db_->close();
}

std::vector<TableBase*> LocalDriftDatabase::allTables() {
  Tables& t = *tables_;
  return {&t.plants,       &t.users,           &t.tablesLastModified,   &t.favorites,         &t.dayPlants,
          &t.gardens,      &t.gardenPlants,    &t.groups,               &t.groupsOfGardenPlants, &t.gardenPlantEvents,
          &t.gardenLayers, &t.pendingOps,      &t.notes,                &t.notePhotos,        &t.clientRecords};
}

const std::vector<std::string>& LocalDriftDatabase::userDataTables() {
  static const std::vector<std::string> tables = {
      "garden_plants",       "gardens",       "groups_of_garden_plants", "groups",         "garden_plant_events",
      "garden_layers",       "favorites",     "day_plants",              "client_records", "users"};
  return tables;
}

void LocalDriftDatabase::setUserDataClearStep(const std::string& table, ClearStep step) {
  (*clearSteps_)[table] = std::move(step);
}

namespace {

// Empties the tables of user data, each through its clear step when it has one.
DbResult<void> clearUserDataTables(sqlite::Connection& c, const std::map<std::string, LocalDriftDatabase::ClearStep>& steps) {
  for (const auto& table : LocalDriftDatabase::userDataTables()) {
    if (auto step = steps.find(table); step != steps.end() && step->second) {
      if (auto r = step->second(c); !r) return r;
      continue;
    }
    // Names from the list, never from input.
    if (auto r = c.execute("DELETE FROM \"" + table + "\""); !r) return r;
  }
  return {};
}

}  // namespace

Task<DbResult<std::vector<std::string>>> LocalDriftDatabase::deleteAllDataOfUser(std::string userId) {
  auto wipe = [steps = clearSteps_, userId = std::move(userId)](sqlite::Connection& c) -> DbResult<std::vector<std::string>> {
    std::vector<std::string> files;
    if (!userId.empty()) {
      // First the queued writes: the clear steps then keep nothing for them.
      if (auto r = c.execute("DELETE FROM \"pending_ops\" WHERE \"user_id\" = ?", {userId}); !r) return fail(r.error());
      const std::string photosOfUser =
          "\"user_id\" = ? OR \"note_id\" IN (SELECT \"id\" FROM \"notes\" WHERE \"user_id\" = ?)";
      auto paths = c.select("SELECT \"local_path\" FROM \"note_photos\" WHERE \"local_path\" IS NOT NULL AND (" +
                                photosOfUser + ")",
                            {userId, userId});
      if (!paths) return fail(paths.error());
      for (const auto& row : *paths)
        if (auto path = row.get<std::string>(std::size_t{0}); path && !path->empty()) files.push_back(*path);
      if (auto r = c.execute("DELETE FROM \"note_photos\" WHERE " + photosOfUser, {userId, userId}); !r)
        return fail(r.error());
      if (auto r = c.execute("DELETE FROM \"notes\" WHERE \"user_id\" = ?", {userId}); !r) return fail(r.error());
    }
    if (auto r = clearUserDataTables(c, *steps); !r) return fail(r.error());
    return files;
  };
  // Nothing of this object is touched after the wait: the work holds copies of what it needs.
  co_return co_await db_->transaction(sqlite::noOwner, std::move(wipe));
}

Task<DbResult<void>> LocalDriftDatabase::clearAllUserData(std::string userId) {
  // Named first: g++ 12 destroys a capturing lambda written inside co_await twice.
  auto clear = [steps = clearSteps_, userId = std::move(userId)](sqlite::Connection& c) -> DbResult<void> {
    if (auto r = clearUserDataTables(c, *steps); !r) return r;
    if (userId.empty()) return {};
    if (auto r = c.execute("DELETE FROM \"notes\" WHERE \"user_id\" = ? AND \"is_synced\" = 1", {userId}); !r)
      return r;
    // Photos of notes that stay (still waiting for the backend) stay with them.
    return c.execute(
        "DELETE FROM \"note_photos\" WHERE \"user_id\" = ? AND \"is_synced\" = 1 AND \"note_id\" NOT IN "
        "(SELECT \"id\" FROM \"notes\")",
        {userId});
  };
  // Nothing of this object is touched after the wait: the work holds copies of what it needs.
  co_return co_await db_->transaction(sqlite::noOwner, std::move(clear));
}

// ---- schema ----

namespace {

// The indexes the plant search narrows the catalogue by (the default search reads the photo and
// invasiveness flags of every row).
constexpr const char* kCatalogueIndexes[] = {
    "CREATE INDEX IF NOT EXISTS idx_plants_photo_invasive ON plants(has_photo, eu_invasive_listed);",
    "CREATE INDEX IF NOT EXISTS idx_plants_height ON plants(height);",
    "CREATE INDEX IF NOT EXISTS idx_plants_growtype ON plants(growtype);",
    "CREATE INDEX IF NOT EXISTS idx_plants_growrate ON plants(growrate);",
    "CREATE INDEX IF NOT EXISTS idx_plants_frost ON plants(frostresistance_min, frostresistance_max);",
    "CREATE INDEX IF NOT EXISTS idx_plants_nectar ON plants(nectar);"};

DbResult<void> createCatalogueIndexes(sqlite::Connection& c) {
  for (const char* sql : kCatalogueIndexes)
    if (auto r = c.executeScript(sql); !r) return r;
  return {};
}

// An enqueue finds the row it replaces by kind, user and key.
constexpr const char* kOutboxKeyIndex =
    "CREATE INDEX IF NOT EXISTS idx_pending_ops_key ON pending_ops(op_type, user_id, op_key);";

}  // namespace

DbResult<void> createSchema(sqlite::Connection& c, LocalDriftDatabase& db) {
  for (TableBase* t : db.allSchemaEntities()) {
    if (auto r = c.executeScript(t->createTableStatement()); !r) return r;
  }
  if (auto r = c.executeScript(kOutboxKeyIndex); !r) return r;
  return createCatalogueIndexes(c);
}

namespace {

TableBase* tableNamed(LocalDriftDatabase& db, std::string_view name) {
  for (TableBase* t : db.allTables())
    if (t->actualTableName() == name) return t;
  return nullptr;
}

struct Ladder {
  sqlite::Connection& c;
  LocalDriftDatabase& db;

  // Adds a column with its present definition; any failure (above all a column that already
  // exists) is ignored.
  void add(std::string_view table, std::initializer_list<std::string_view> columns) {
    TableBase* t = tableNamed(db, table);
    for (auto name : columns) {
      const ColumnDescriptor* col = t->columnBySqlName(name);
      if (!col) continue;
      (void)c.executeScript("ALTER TABLE \"" + t->actualTableName() + "\" ADD COLUMN " + col->definition() + ";");
    }
  }
  DbResult<void> create(std::string_view table) { return c.executeScript(tableNamed(db, table)->createTableStatement()); }
  DbResult<void> index(const std::string& sql) { return c.executeScript(sql); }
};

}  // namespace

DbResult<void> upgradeSchema(sqlite::Connection& c, LocalDriftDatabase& db, int from) {
  Ladder l{c, db};
#define GRV_TRY(expr) \
  if (auto r_ = (expr); !r_) return r_
  if (from < 2)
    l.add("plants", {"image_card", "image_bark", "image_habitat", "image_leaf", "image_blossom_feminine",
                     "image_blossom_masculine", "image_fruit", "image_fruit_tree"});
  if (from < 3)
    l.add("plants", {"image_card_url", "image_bark_url", "image_habitat_url", "image_leaf_url",
                     "image_blossom_feminine_url", "image_blossom_masculine_url", "image_fruit_url",
                     "image_fruit_tree_url"});
  if (from < 4) {
    GRV_TRY(l.create("gardens"));
    GRV_TRY(l.create("garden_plants"));
  }
  if (from < 5) l.add("gardens", {"size"});
  if (from < 6) l.add("gardens", {"ph_value", "winter_start0", "spring_start1", "summer_start4", "autumn_start7"});
  if (from < 7) l.add("garden_plants", {"geo_data"});
  if (from < 8) {
    l.add("gardens", {"geo_data"});
    l.add("garden_plants", {"is_planted"});
  }
  if (from < 9) l.add("garden_plants", {"plant_status"});
  if (from < 10) {
    GRV_TRY(l.create("groups"));
    GRV_TRY(l.create("groups_of_garden_plants"));
    GRV_TRY(l.create("garden_plant_events"));
  }
  if (from < 11) {
    l.add("garden_plants", {"trunk_diameter", "height", "harvest_price_per_kg", "future_event", "real_yield_kg",
                            "max_width", "max_height"});
    l.add("plants", {"price_per_kg", "kwh_per_rm"});
  }
  if (from < 12) GRV_TRY(l.create("garden_layers"));
  if (from < 13) l.add("gardens", {"is_public"});
  if (from < 14)
    l.add("gardens", {"postal_code", "country_code", "public_description", "cover_image_url", "tags", "show_owner",
                      "unlocked_awards", "public_visibility"});
  if (from < 15) {
    for (const char* col : {"name_latin", "name_common", "growrate", "height", "age_max", "category", "growtype"}) {
      GRV_TRY(l.index(std::string("CREATE INDEX IF NOT EXISTS idx_plants_") + col + " ON plants(" + col + ");"));
    }
    GRV_TRY(l.index("CREATE INDEX IF NOT EXISTS idx_garden_plants_garden_id ON garden_plants(garden_id);"));
  }
  if (from < 16) l.add("garden_plants", {"more_info"});
  if (from < 17) {
    GRV_TRY(l.create("pending_ops"));
    l.add("garden_plants", {"is_synced"});
  }
  if (from < 18) {
    GRV_TRY(l.create("notes"));
    GRV_TRY(l.index("CREATE INDEX IF NOT EXISTS idx_notes_user_id ON notes(user_id);"));
    GRV_TRY(l.index("CREATE INDEX IF NOT EXISTS idx_notes_garden_id ON notes(garden_id);"));
  }
  if (from < 19) {
    GRV_TRY(l.create("note_photos"));
    GRV_TRY(l.index("CREATE INDEX IF NOT EXISTS idx_note_photos_note_id ON note_photos(note_id);"));
  }
  if (from < 20) l.add("notes", {"animal_id", "gardenanimal_id"});
  if (from < 21) l.add("plants", {"planning_images"});
  if (from < 22) l.add("garden_plants", {"care_visits", "harvest_visits", "care_minutes", "harvest_minutes"});
  if (from < 23) l.add("gardens", {"site_data"});
  if (from < 24) l.add("gardens", {"roadmap"});
  if (from < 25) l.add("garden_plants", {"plant_variety"});
  // 26: no change.
  if (from < 27) l.add("plants", {"has_photo"});
  if (from < 28) l.add("plants", {"care_level", "fruit_weight", "vitamins"});
  if (from < 29) l.add("garden_layers", {"raw_json"});
  if (from < 30) l.add("gardens", {"contest_id", "is_contest_template", "contest_kept"});
  if (from < 31) l.add("plants", {"maturity_years"});
  if (from < 32) l.add("gardens", {"survival_run_id"});
  if (from < 33)
    l.add("plants", {"wild_bee_species", "butterfly_species", "beetle_species", "caterpillar_host", "bird_value",
                     "wildlife_value", "native_regions", "introduced_regions", "invasive_regions", "native_dach",
                     "eu_invasive_listed", "wildlife_meta", "usage", "edible_text_long", "medicine_text_long"});
  if (from < 34) l.add("plants", {"blossom_span", "harvest_fruit_span"});
  if (from < 35) l.add("plants", {"mycorrhiza"});
  if (from < 36) l.add("note_photos", {"kind", "size_bytes"});
  if (from < 37) GRV_TRY(l.create("client_records"));
  if (from < 38) l.add("notes", {"story_shared_at"});
  // 39: an outbox row records who queued it (NULL for rows queued before).
  if (from < 39) l.add("pending_ops", {"user_id"});
  // 40: the indexes of the plant search.
  if (from < 40) GRV_TRY(createCatalogueIndexes(c));
  // 41: an outbox row's de-duplication key in a column of its own; rows queued before get theirs.
  if (from < 41) {
    l.add("pending_ops", {"op_key"});
    GRV_TRY(l.index(kOutboxKeyIndex));
    GRV_TRY(OutboxRepository::fillMissingKeys(c));
  }
#undef GRV_TRY
  return {};
}

// ---- reset ----

Result<std::optional<std::int64_t>, std::string> PreferencesIntAdapter::getInt(const std::string& key) {
  return prefs_.getInt(key);
}

Result<void, std::string> PreferencesIntAdapter::setInt(const std::string& key, std::int64_t value) {
  if (auto r = prefs_.setInt(key, value); !r) return fail(r.error().message);
  return {};
}

Result<bool, std::string> deleteDriftDbFile(const std::filesystem::path& documentsDir) {
  const auto path = LocalDriftDatabase::filePath(documentsDir);
  std::error_code ec;
  const bool existed = std::filesystem::exists(path, ec);
  if (ec) return fail("Cannot check " + path.string() + ": " + ec.message());
  // The write-ahead log and its index belong to the file; left behind, they would be taken for
  // the log of the next file of that name.
  for (const char* suffix : {"-wal", "-shm", ""}) {
    auto p = path;
    p += suffix;
    std::filesystem::remove(p, ec);
    if (ec) return fail("Cannot delete " + p.string() + ": " + ec.message());
  }
  debugLog(existed ? "Local database file deleted at " + path.string()
                   : "No local database file found at " + path.string());
  return existed;
}

namespace {
// The schema version written in an existing database file; nullopt when there is no file or it
// cannot be read as a database.
std::optional<std::int64_t> storedSchemaVersion(const std::filesystem::path& file) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) return std::nullopt;
  auto c = sqlite::Connection::open(file.string());
  if (!c) return std::nullopt;
  auto row = (*c)->selectOne("PRAGMA user_version");
  if (!row || !*row) return std::nullopt;
  auto version = (*row)->get<std::int64_t>(std::size_t{0});
  return version ? std::optional(*version) : std::nullopt;
}
}  // namespace

Result<void, std::string> resetDriftDbIfNeeded(IntPreferences& prefs, const std::filesystem::path& documentsDir) {
  auto marker = prefs.getInt(kResetMarkerKey);
  if (!marker) return fail(marker.error());
  const std::int64_t current = marker->value_or(0);
  if (current > 18) {
    debugLog("Local database is up to date (marker " + std::to_string(current) + ")");
    return {};
  }
  // A file that a recent build wrote is not one of the very old files the reset is for: it keeps
  // its rows (queued offline writes among them), and only the marker is written.
  if (auto stored = storedSchemaVersion(LocalDriftDatabase::filePath(documentsDir)); stored && *stored > 18) {
    if (auto written = prefs.setInt(kResetMarkerKey, 19); !written) return fail(written.error());
    debugLog("Local database kept at schema " + std::to_string(*stored) + "; reset marker set to 19");
    return {};
  }
  if (auto deleted = deleteDriftDbFile(documentsDir); !deleted) return fail(deleted.error());
  if (auto written = prefs.setInt(kResetMarkerKey, 19); !written) return fail(written.error());
  debugLog("Local database reset from marker " + std::to_string(current) + " to 19");
  return {};
}

// ---- helpers ----

bool isDbLockError(const std::string& text) {
  for (const char* needle :
       {"database is locked", "SqliteException(5)", "SqliteException(517)", "(code 5)", "(code 517)"}) {
    if (text.find(needle) != std::string::npos) return true;
  }
  return false;
}

std::string DbTime::nowIso() { return iso(DateTime::now()); }
std::string DbTime::iso(const DateTime& t) { return t.toUtc().toIso8601String(); }
std::optional<std::string> DbTime::isoOrNull(const std::optional<DateTime>& t) {
  if (!t) return std::nullopt;
  return iso(*t);
}

std::optional<std::string> fitGardenPlantVariant(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  QString s = QString::fromStdString(*text);
  auto isBlank = [](QChar ch) { return ch.isSpace() || ch.unicode() == 0xFEFF || ch.unicode() == 0x1680; };
  qsizetype begin = 0, end = s.size();
  while (begin < end && isBlank(s[begin])) ++begin;
  while (end > begin && isBlank(s[end - 1])) --end;
  s = s.mid(begin, end - begin);
  constexpr qsizetype kLimit = 29;
  if (s.size() > kLimit) {
    qsizetype cut = kLimit;
    // Never keep half of a character outside the basic plane.
    if (s[cut - 1].isHighSurrogate()) --cut;
    s.truncate(cut);
  }
  return s.toStdString();
}

}  // namespace grv::db

#undef GRV_TRY
