#pragma once
// A device for the offline preparation tests: notes of garden 7 in a local database in memory,
// a backend holding their photos, and a server on 127.0.0.1 that hands the photos out by their
// signed address.
#include <QTemporaryDir>
#include <filesystem>
#include <map>
#include <optional>

#include "app/4_infrastructure/daos/local_db_support.h"
#include "app/4_infrastructure/datasources/note_local_data_source.h"
#include "app/4_infrastructure/datasources/note_photo_local_data_source.h"
#include "app/4_infrastructure/services/offline_prepare_service.h"
#include "event_loop_support.h"
#include "local_http_server_support.h"
#include "platform/backend/backend_test_support.h"
#include "platform/backend/embedded_backend.h"
#include "platform/http/http_client.h"

namespace grv::offlinetest {

namespace fs = std::filesystem;
using db::testing::await;

struct OfflinePrepareUser : CurrentUserId {
  std::string id;
  std::string currentUserId() const override { return id; }
};

struct OfflinePrepareDevice {
  FakeScheduler time;
  QTemporaryDir documents;
  testing::LocalServer server;
  std::map<std::string, std::optional<std::string>> replies;  // by storage path; nullopt: never answers
  std::shared_ptr<EmbeddedBackend> backend;
  std::shared_ptr<OfflinePrepareUser> user = std::make_shared<OfflinePrepareUser>();
  std::shared_ptr<db::LocalDriftDatabase> db = std::make_shared<db::LocalDriftDatabase>(db::testing::memoryOptions());
  std::shared_ptr<NoteLocalDataSource> notes = std::make_shared<NoteLocalDataSource>(db, user);
  std::shared_ptr<NotePhotoLocalDataSource> photos = std::make_shared<NotePhotoLocalDataSource>(db, user);
  std::shared_ptr<HttpClient> http = std::make_shared<HttpClient>(time);
  std::shared_ptr<OfflinePrepareService> service;

  OfflinePrepareDevice() {
    EmbeddedOptions options;
    options.baseUrl = server.url("").toString().toStdString();
    backend = EmbeddedBackend::inMemory(time, options);
    backend->declareBucket(BucketDef{"note-photo"});
    const auto session = testing::runTask(backend->auth().signUp("gardener@example.org", "secret-1"), &time);
    user->id = session.user->id;
    server.answer = [this](const testing::Received& r) -> std::optional<std::string> {
      const std::string prefix = "/storage/v1/object/sign/note-photo/";
      const std::string path = r.path.substr(prefix.size(), r.path.find('?') - prefix.size());
      auto it = replies.find(path);
      if (it == replies.end()) return testing::LocalServer::reply(404, "missing");
      return it->second;
    };
    Note note;
    note.id = "n1";
    note.userId = user->id;
    note.title = "Beds";
    note.createdAt = DateTime::utc(2024, 5, 1);
    note.gardenId = "7";
    EXPECT_TRUE(await(notes->upsertNote(note, true)));
    service = std::make_shared<OfflinePrepareService>(photos, backend, http, fs::path(documents.path().toStdString()));
  }

  // A photo of the note whose backend copy lies at `remotePath` (uploaded unless `uploaded` is false).
  void addPhoto(const std::string& id, const std::string& remotePath, std::optional<std::string> reply,
                bool uploaded = true) {
    NotePhoto p;
    p.id = id;
    p.noteId = "n1";
    p.userId = user->id;
    p.photoPath = remotePath;
    p.uploadTime = DateTime::utc(2024, 5, 2);
    ASSERT_TRUE(await(photos->upsertPhoto(p, true, std::nullopt, remotePath)));
    if (uploaded) (void)testing::runTask(backend->storage("note-photo").upload(remotePath, QByteArray("x")), &time);
    replies[remotePath] = std::move(reply);
  }

  struct Seen {
    std::vector<OfflinePrepareProgress> values;
    bool done = false;
    bool failed = false;
    Subscription subscription;
  };
  std::shared_ptr<Seen> listen(const std::string& gardenId = "7") {
    auto seen = std::make_shared<Seen>();
    seen->subscription = service->prepareGarden(gardenId).listen(
        [seen](const OfflinePrepareProgress& p) { seen->values.push_back(p); },
        [seen](std::exception_ptr) { seen->failed = true; }, [seen] { seen->done = true; });
    return seen;
  }
  bool spin(const std::function<bool()>& until, int ms = 5000) {
    return spinUntil(
        [&] {
          time.flush();
          return until();
        },
        ms);
  }
  std::optional<std::string> localPath(const std::string& id) {
    auto row = await(photos->getPhotoRow(id));
    return row && *row ? (*row)->localPath : std::nullopt;
  }
};

inline std::string offlineReply(const std::string& body) {
  return testing::LocalServer::reply(200, body, "", "image/jpeg");
}

}  // namespace grv::offlinetest
