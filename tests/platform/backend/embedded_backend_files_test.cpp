#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <QTemporaryDir>
#include <filesystem>

#include "platform/async/scheduler.h"
#include "platform/backend/embedded_backend.h"

using namespace grv;
namespace fs = std::filesystem;

namespace {

unsigned embeddedFileMode(const fs::path& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return 0;
  return st.st_mode & 07777;
}

}  // namespace

// The embedded backend's file holds every account's password hash and every user's rows: it,
// its -wal and -shm files and the storage folder are the owner's alone, whatever the umask, and
// an earlier install's files are fixed when the backend opens them.
TEST(EmbeddedBackendFiles, TheDatabaseAndTheStorageFolderAreReadableByTheOwnerAlone) {
  for (const bool earlierInstall : {false, true}) {
    SCOPED_TRACE(earlierInstall ? "an earlier install's files" : "new files");
    QTemporaryDir dir;
    const fs::path root(dir.path().toStdString());
    const std::string database = (root / "embedded-backend.sqlite").string();
    const fs::path storage = root / "embedded-storage";
    const mode_t previousMask = ::umask(0);
    sqlite3* earlier = nullptr;  // an earlier build's program, still running: its -wal and -shm stay
    if (earlierInstall) {
      ASSERT_EQ(sqlite3_open(database.c_str(), &earlier), SQLITE_OK);
      ASSERT_EQ(sqlite3_exec(earlier, "PRAGMA journal_mode = WAL; CREATE TABLE t (x); INSERT INTO t VALUES (1);",
                             nullptr, nullptr, nullptr),
                SQLITE_OK);
      fs::create_directories(storage / "avatars");
      ::chmod(storage.c_str(), 0755);
    }
    {
      FakeScheduler time;
      EmbeddedOptions options;
      options.databasePath = database;
      options.storageDir = storage.string();
      EmbeddedBackend backend(time, options);
      for (const char* suffix : {"", "-wal", "-shm"}) {
        ASSERT_TRUE(fs::exists(database + suffix)) << suffix;
        EXPECT_EQ(embeddedFileMode(database + suffix), 0600u) << suffix;
      }
      EXPECT_EQ(embeddedFileMode(storage), 0700u);
    }
    sqlite3_close(earlier);
    ::umask(previousMask);
  }
}
