#pragma once
// A garden journal for tests: the embedded backend in memory with two accounts, the local
// database (in memory, or a file that can be closed and opened again), connectivity, the outbox
// and its replayer in a locator of their own, the notes cache in a preferences file, and the
// note repository over them, all on a fake clock.
#include <QCoreApplication>
#include <QTemporaryDir>
#include <memory>
#include <optional>
#include <string>

#include "app/3_domain/repositories/app_status.h"
#include "app/4_infrastructure/backend/backend_tables.h"
#include "app/4_infrastructure/daos/local_db_support.h"
#include "app/4_infrastructure/datasources/note_local_data_source.h"
#include "app/4_infrastructure/datasources/note_photo_local_data_source.h"
#include "app/4_infrastructure/datasources/note_supabase_data_source.h"
#include "app/4_infrastructure/repositories/note_multisource_repository_impl.h"
#include "app/4_infrastructure/repositories/outbox_replayer.h"
#include "app/4_infrastructure/repositories/outbox_repository.h"
#include "app/services/connectivity_service.h"
#include "platform/backend/backend_test_support.h"
#include "platform/backend/embedded_backend.h"
#include "platform/di/service_locator.h"
#include "platform/prefs/preferences.h"

namespace grv::notestest {

using namespace std::chrono_literals;

class JournalUser final : public CurrentUserId {
 public:
  std::string id;
  std::string currentUserId() const override { return id; }
};

class JournalConnectivity final : public ConnectivityStatus {
 public:
  std::shared_ptr<ConnectivityService> service;
  bool hasInternetAccess() const override { return service && service->isOnline(); }
};

struct JournalOptions {
  bool fileDatabase = false;
};

class Journal {
 public:
  explicit Journal(JournalOptions options = {}) : options_(options) {
    time.install();
    declareEmbeddedBackendTables(*backend);
    bob = run(backend->auth().signUp("bob@example.org", "secret-2")).user->id;
    alice = run(backend->auth().signUp("alice@example.org", "secret-1")).user->id;
    user->id = alice;
    connectivity->service = ConnectivityService::create(backend, nullptr, time);
    time.flush();
    openDatabase();
    locator.registerSingleton(connectivity->service);
    locator.registerFactory<OutboxRepository>([this] { return outbox; });
    locator.registerFactory<NoteRepository>([this] { return std::static_pointer_cast<NoteRepository>(repo); });
    locator.registerFactory<NoteGardenPlantLinks>(
        [this] { return std::static_pointer_cast<NoteGardenPlantLinks>(repo); });
  }
  ~Journal() { time.advance(1s); }
  Journal(const Journal&) = delete;
  Journal& operator=(const Journal&) = delete;

  FakeScheduler time{DateTime::utc(2025, 6, 1, 9)};
  QTemporaryDir folder;
  std::shared_ptr<EmbeddedBackend> backend{EmbeddedBackend::inMemory(time)};
  std::shared_ptr<JournalUser> user = std::make_shared<JournalUser>();
  std::shared_ptr<JournalConnectivity> connectivity = std::make_shared<JournalConnectivity>();
  std::shared_ptr<Preferences> prefs = std::make_shared<Preferences>(folder.filePath("prefs.json").toStdString());
  ServiceLocator locator;
  std::shared_ptr<db::LocalDriftDatabase> db;
  std::shared_ptr<OutboxRepository> outbox;
  std::shared_ptr<OutboxReplayer> replayer;
  std::shared_ptr<NoteSupabaseDataSource> remote;
  std::shared_ptr<NoteLocalDataSource> localNotes;
  std::shared_ptr<NotePhotoLocalDataSource> localPhotos;
  std::shared_ptr<NoteMultisourceRepositoryImpl> repo;
  std::string alice;
  std::string bob;

  // (Re)opens the local database and everything built on it (a restart of the app).
  void openDatabase() {
    if (db) db->close();
    db::LocalDriftDatabase::Options o = db::testing::memoryOptions(&time);
    if (options_.fileDatabase) {
      o.inMemory = false;
      o.documentsDir = folder.filePath("docs").toStdString();
    }
    db = std::make_shared<db::LocalDriftDatabase>(o);
    outbox = std::make_shared<OutboxRepository>(db, user);
    replayer = std::make_shared<OutboxReplayer>(connectivity->service, &locator, outbox, time);
    remote = std::make_shared<NoteSupabaseDataSource>(backend, connectivity, user, prefs);
    localNotes = std::make_shared<NoteLocalDataSource>(db, user);
    localPhotos = std::make_shared<NotePhotoLocalDataSource>(db, user);
    repo = std::make_shared<NoteMultisourceRepositoryImpl>(remote, localNotes, localPhotos, &locator);
  }

  // Runs the task to its end, moving the fake clock in 1 ms steps and turning the Qt loop.
  template <class T>
  T run(Task<T> task) {
    return testing::runAdvancing(std::move(task), time, 200'000, /*turnLoop=*/true);
  }

  void goOffline() {
    backend->setUnreachable(true);
    run(connectivity->service->probe());
  }
  void goOnline() {
    backend->setUnreachable(false);
    run(connectivity->service->probe());
  }
  void signInAs(const std::string& id) {
    run(backend->auth().signInWithPassword(id == alice ? "alice@example.org" : "bob@example.org",
                                           id == alice ? "secret-1" : "secret-2"));
    user->id = id;
  }

  static Note note(std::string id, std::string userId, std::string title) {
    Note n;
    n.id = std::move(id);
    n.userId = std::move(userId);
    n.title = std::move(title);
    n.createdAt = DateTime::utc(2025, 4, 1, 10, 0, 0);
    n.gardenId = "3";
    return n;
  }

  Json backendRows(const std::string& table) { return run(backend->from(table).select("*").execute()); }
  std::vector<OutboxItem> queued() { return run(outbox->getAll()).value(); }
  std::vector<std::string> queuedTypes() {
    std::vector<std::string> types;
    for (const auto& item : queued()) types.push_back(item.operation->type());
    return types;
  }
  template <class N>
  std::vector<std::string> titles(const std::vector<N>& notes) {
    std::vector<std::string> out;
    for (const auto& n : notes) out.push_back(n.title.value_or(""));
    return out;
  }

 private:
  JournalOptions options_;
};

}  // namespace grv::notestest
