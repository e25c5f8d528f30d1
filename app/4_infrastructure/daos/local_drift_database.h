#pragma once
// The app's local database: the file "db.sqlite" in the app's data folder, schema version 40,
// its fifteen tables in registry order, the upgrade ladder for older files, clearing of the
// user's data at sign-out, the one-time start-up reset, and the helpers the local stores share
// (lock retries, timestamp texts, the variant text limit).
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/4_infrastructure/daos/tables.h"
#include "platform/async/scheduler.h"
#include "platform/async/task.h"
#include "platform/prefs/preferences.h"
#include "platform/sqlite/database.h"

namespace grv::db {

// The little of the preferences store that the reset needs.
class IntPreferences {
 public:
  virtual ~IntPreferences() = default;
  virtual Result<std::optional<std::int64_t>, std::string> getInt(const std::string& key) = 0;
  virtual Result<void, std::string> setInt(const std::string& key, std::int64_t value) = 0;
};

// The reset's marker kept in the app's preferences file.
class PreferencesIntAdapter : public IntPreferences {
 public:
  explicit PreferencesIntAdapter(Preferences& prefs) : prefs_(prefs) {}
  // A missing key, or a value that is no whole number, reads as no value.
  Result<std::optional<std::int64_t>, std::string> getInt(const std::string& key) override;
  Result<void, std::string> setInt(const std::string& key, std::int64_t value) override;

 private:
  Preferences& prefs_;
};

// A statement of the local database run inside a caller's transaction (so that a local write
// and the queued backend write it owes land together or not at all).
using InTransaction = std::function<DbResult<void>(sqlite::Connection&)>;

inline constexpr int kSchemaVersion = 41;
inline constexpr char kDatabaseFileName[] = "db.sqlite";
inline constexpr char kResetMarkerKey[] = "drift_schema_version";

class LocalDriftDatabase {
 private:
  struct Tables;

 public:
  struct Options {
    // The file is documentsDir / "db.sqlite"; empty: the app's data folder (appDataFolder()).
    std::filesystem::path documentsDir;
    bool inMemory = false;               // tests: a private database in memory
    bool inlineMode = false;             // tests: run statements on the calling thread
    int busyTimeoutMs = 5000;
    Scheduler* scheduler = nullptr;
  };

  explicit LocalDriftDatabase(Options options);
  ~LocalDriftDatabase();
  LocalDriftDatabase(const LocalDriftDatabase&) = delete;
  LocalDriftDatabase& operator=(const LocalDriftDatabase&) = delete;

  static std::filesystem::path filePath(const std::filesystem::path& documentsDir) {
    return documentsDir / kDatabaseFileName;
  }
  // The app's data folder ($XDG_DATA_HOME/Grovanthel), where the app keeps its database file;
  // the start-up reset checks the same folder.
  static std::filesystem::path defaultDocumentsDir();
  // The file this database opens (empty for a database in memory).
  const std::filesystem::path& path() const { return path_; }
  int schemaVersion() const { return kSchemaVersion; }

  // The table objects, created with the database and kept as long as it lives.
  PlantsTable& plants() { return tables_->plants; }
  UsersTable& users() { return tables_->users; }
  TablesLastModifiedTable& tablesLastModified() { return tables_->tablesLastModified; }
  FavoritesTable& favorites() { return tables_->favorites; }
  DayPlantsTable& dayPlants() { return tables_->dayPlants; }
  GardensTable& gardens() { return tables_->gardens; }
  GardenPlantsTable& gardenPlants() { return tables_->gardenPlants; }
  GroupsTable& groups() { return tables_->groups; }
  GroupsOfGardenPlantsTable& groupsOfGardenPlants() { return tables_->groupsOfGardenPlants; }
  GardenPlantEventsTable& gardenPlantEvents() { return tables_->gardenPlantEvents; }
  GardenLayersTable& gardenLayers() { return tables_->gardenLayers; }
  PendingOpsTable& pendingOps() { return tables_->pendingOps; }
  NotesTable& notes() { return tables_->notes; }
  NotePhotosTable& notePhotos() { return tables_->notePhotos; }
  ClientRecordsTable& clientRecords() { return tables_->clientRecords; }
  // The fifteen tables in registry order (also the order in which a new file gets them).
  std::vector<TableBase*> allTables();
  std::vector<TableBase*> allSchemaEntities() { return allTables(); }

  // The connection: statements run on its thread, one after the other.
  sqlite::Database& connection() { return *db_; }

  // Sign-out: clears the data of the user who signs out, in one transaction. Empties the ten
  // tables of user data (userDataTables; a table with a clear step is cleared by its step, as
  // "client_records" keeps the records a queued outbox row still needs), then deletes that user's
  // synced notes and their synced photos: notes and photos still waiting for the backend stay,
  // as do other users' rows (reads show each user only their own and public notes). The plant
  // catalogue, the last-modified marks and the outbox keep their rows. An empty userId deletes
  // no note.
  Task<DbResult<void>> clearAllUserData(std::string userId);
  // Account deletion: in one transaction, everything clearAllUserData clears and every queued
  // outbox write, note and note photo of that user (waiting for the backend or not; the photos
  // of the user's notes too). Answers the files the deleted photo rows named on this device, for
  // the caller to delete. An empty userId deletes what clearAllUserData("") does.
  Task<DbResult<std::vector<std::string>>> deleteAllDataOfUser(std::string userId);
  static const std::vector<std::string>& userDataTables();
  // How clearing empties one of those tables, in place of deleting all its rows (say, keeping the
  // rows a queued offline write still needs). The step runs on the database thread inside the
  // clearing transaction, in the table's place in the order; an error rolls the whole clearing
  // back. Set it before the first clearing; setting it again replaces it.
  using ClearStep = std::function<DbResult<void>(sqlite::Connection&)>;
  void setUserDataClearStep(const std::string& table, ClearStep step);

  void close();

 private:
  struct Tables {
    explicit Tables(LocalDriftDatabase* db)
        : plants(db),
          users(db),
          tablesLastModified(db),
          favorites(db),
          dayPlants(db),
          gardens(db),
          gardenPlants(db),
          groups(db),
          groupsOfGardenPlants(db),
          gardenPlantEvents(db),
          gardenLayers(db),
          pendingOps(db),
          notes(db),
          notePhotos(db),
          clientRecords(db) {}
    PlantsTable plants;
    UsersTable users;
    TablesLastModifiedTable tablesLastModified;
    FavoritesTable favorites;
    DayPlantsTable dayPlants;
    GardensTable gardens;
    GardenPlantsTable gardenPlants;
    GroupsTable groups;
    GroupsOfGardenPlantsTable groupsOfGardenPlants;
    GardenPlantEventsTable gardenPlantEvents;
    GardenLayersTable gardenLayers;
    PendingOpsTable pendingOps;
    NotesTable notes;
    NotePhotosTable notePhotos;
    ClientRecordsTable clientRecords;
  };
  std::unique_ptr<Tables> tables_;
  std::shared_ptr<std::map<std::string, ClearStep>> clearSteps_ = std::make_shared<std::map<std::string, ClearStep>>();
  std::filesystem::path path_;
  std::unique_ptr<sqlite::Database> db_;
};

// The schema steps, usable on any connection (the database runs them when it opens a file).
DbResult<void> createSchema(sqlite::Connection& c, LocalDriftDatabase& db);
DbResult<void> upgradeSchema(sqlite::Connection& c, LocalDriftDatabase& db, int from);

// Deletes "db.sqlite" and its "-wal" and "-shm" side files when present. Returns whether the
// database file was there.
Result<bool, std::string> deleteDriftDbFile(const std::filesystem::path& documentsDir);
// The one-time reset of very old files: when the marker "drift_schema_version" is missing or at
// most 18, deletes the database file and then writes 19. A failure leaves the marker as it was.
Result<void, std::string> resetDriftDbIfNeeded(IntPreferences& prefs, const std::filesystem::path& documentsDir);

// Whether an error means the database was locked.
bool isDbLockError(const std::string& text);
inline bool isDbLockError(const DbError& e) { return isDbLockError(e.toString()); }

// Runs `action` again while it fails with a lock error: at most four runs, waiting 40, 80 and
// 120 ms (on the scheduler) before the second, third and fourth. Any other error, and the fourth
// lock error, is returned as it is.
template <class T>
Task<DbResult<T>> retryOnDbLock(std::function<Task<DbResult<T>>()> action, std::string label, Scheduler* scheduler) {
  constexpr int kMaxAttempts = 4;
  for (int attempt = 1;; ++attempt) {
    DbResult<T> r = co_await action();
    if (r || attempt >= kMaxAttempts || !isDbLockError(r.error())) co_return r;
    const int waitMs = attempt * 40;
    debugLog("🔁 " + label + ": local DB locked (attempt " + std::to_string(attempt) + "/" +
             std::to_string(kMaxAttempts) + "), retrying in " + std::to_string(waitMs) + "ms");
    co_await delay(*scheduler, std::chrono::milliseconds(waitMs));
  }
}

// Timestamp texts for backend columns: UTC ISO-8601 with milliseconds ("2024-03-05T07:08:09.012Z")
// and microseconds only when they are not zero.
struct DbTime {
  static std::string nowIso();
  static std::string iso(const DateTime& t);
  static std::optional<std::string> isoOrNull(const std::optional<DateTime>& t);
};

// The variant text of a garden plant as it may be stored: trimmed, at most 29 UTF-16 units.
std::optional<std::string> fitGardenPlantVariant(const std::optional<std::string>& text);

}  // namespace grv::db
