#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <QThread>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <thread>

#include "platform/backend/backend_error.h"
#include "platform/log/logger.h"
#include "platform/prefs/atomic_file.h"
#include "platform/secrets/file_secret_store.h"
#include "platform/secrets/keyring_secret_store.h"
#include "../backend/backend_test_support.h"

using namespace grv;
using grv::testing::run;
namespace fs = std::filesystem;

namespace {

unsigned secretFileMode(const fs::path& file) {
  struct stat st {};
  if (::stat(file.c_str(), &st) != 0) return 0;
  return st.st_mode & 0777;
}

std::string secretFileText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void putSecretFile(const fs::path& file, const std::string& text) {
  std::ofstream out(file, std::ios::binary);
  out << text;
}

std::optional<std::string> readSecretNow(SecretStore& store, const std::string& key) {
  auto value = run(store.read(key));
  EXPECT_TRUE(value) << (value ? "" : value.error().message);
  return value ? *value : std::nullopt;
}

// Records warnings and errors of the process logger while it lives.
struct SecretLogLines {
  // A local sink: release builds forward only errors to other sinks.
  struct Local final : LogSink {
    std::vector<std::string>* lines;
    explicit Local(std::vector<std::string>* out) : lines(out) {}
    void write(const LogRecord& r) override {
      if (r.level >= LogLevel::warning) lines->push_back(r.message + " | " + r.error.value_or(""));
    }
    bool isLocal() const override { return true; }
  };
  std::vector<std::string> lines;
  std::shared_ptr<LogSink> sink = std::make_shared<Local>(&lines);
  SecretLogLines() { logger().addSink(sink); }
  ~SecretLogLines() { logger().removeSink(sink); }
  int count(const std::string& part) const {
    return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(part) != std::string::npos; }));
  }
};

// A key ring in memory that can be made to refuse: as a missing Secret Service does
// (`unavailable`), or as a locked key ring whose unlock the user declined (`declined`).
class FakeKeyring final : public SecretStore {
 public:
  bool refusing = false;
  SecretError::Kind refusalKind = SecretError::Kind::unavailable;
  std::map<std::string, std::string> values;
  int calls = 0;

  Task<Result<std::optional<std::string>, SecretError>> read(std::string key) override {
    ++calls;
    if (refusing) co_return fail(refusal());
    auto it = values.find(key);
    if (it == values.end()) co_return std::optional<std::string>();
    co_return std::optional<std::string>(it->second);
  }
  Task<Result<void, SecretError>> write(std::string key, std::string value) override {
    ++calls;
    if (refusing) co_return fail(refusal());
    values[key] = value;
    co_return Result<void, SecretError>();
  }
  Task<Result<void, SecretError>> remove(std::string key) override {
    ++calls;
    if (refusing) co_return fail(refusal());
    values.erase(key);
    co_return Result<void, SecretError>();
  }
  std::string name() const override { return "the fake key ring"; }

 private:
  SecretError refusal() const {
    return SecretError{refusalKind, refusalKind == SecretError::Kind::unavailable
                                        ? "the key ring cannot answer: no Secret Service"
                                        : "the key ring cannot answer: the user declined to unlock it"};
  }
};

}  // namespace

TEST(FileSecretStore, KeepsSecretsInOneFileOfMode0600ThatAnotherStoreReadsBack) {
  QTemporaryDir dir;
  const fs::path file = fs::path(dir.path().toStdString()) / "data" / "secrets.json";
  {
    FileSecretStore store(file);
    EXPECT_EQ(readSecretNow(store, kBackendSessionSecret), std::nullopt);
    ASSERT_TRUE(run(store.write(kBackendSessionSecret, "{\"access_token\":\"a\"}")));
    ASSERT_TRUE(run(store.write(kGuestSessionSnapshotSecret, "guest")));
    ASSERT_TRUE(run(store.remove(kGuestSessionSnapshotSecret)));
    ASSERT_TRUE(run(store.remove("never-kept")));
  }
  EXPECT_EQ(secretFileMode(file), 0600u);
  FileSecretStore again(file);
  EXPECT_EQ(readSecretNow(again, kBackendSessionSecret), "{\"access_token\":\"a\"}");
  EXPECT_EQ(readSecretNow(again, kGuestSessionSnapshotSecret), std::nullopt);
  for (const auto& entry : fs::directory_iterator(file.parent_path()))
    EXPECT_EQ(entry.path().filename(), "secrets.json");  // no temporary file left behind

  // The store the program opens under tests is the file, never the real key ring.
  auto opened = openSecretStore(SecretStoreOptions{.file = file});
  EXPECT_EQ(opened->name(), "the file " + file.string());
}

TEST(FileSecretStore, CallsTakeEffectInTheOrderTheyWereMadeWithoutWaiting) {
  QTemporaryDir dir;
  auto store = std::make_shared<FileSecretStore>(fs::path(dir.path().toStdString()) / "secrets.json");
  spawn(store->write("k", "1"));
  spawn(store->write("k", "2"));
  spawn(store->remove("k"));
  spawn(store->write("k", "3"));
  spawn(store->write("other", "x"));
  spawn(store->remove("other"));
  EXPECT_EQ(readSecretNow(*store, "k"), "3");
  EXPECT_EQ(readSecretNow(*store, "other"), std::nullopt);
}

TEST(FileSecretStore, AFailedWriteChangesNothing) {
  QTemporaryDir dir;
  const fs::path blocker = fs::path(dir.path().toStdString()) / "not-a-folder";
  putSecretFile(blocker, "a file where the folder should be");
  FileSecretStore store(blocker / "secrets.json");
  SecretLogLines log;
  auto written = run(store.write(kBackendSessionSecret, "tok-secret-value"));
  ASSERT_FALSE(written);
  EXPECT_EQ(written.error().kind, SecretError::Kind::failed);
  EXPECT_NE(written.error().message.find(kBackendSessionSecret), std::string::npos);
  EXPECT_EQ(readSecretNow(store, kBackendSessionSecret), std::nullopt);
  for (const auto& line : log.lines) EXPECT_EQ(line.find("tok-secret-value"), std::string::npos) << line;
  EXPECT_EQ(written.error().message.find("tok-secret-value"), std::string::npos);
}

TEST(FileSecretStore, AnUnusableFileIsKeptAsABackupOfMode0600AndTheStoreStartsEmpty) {
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"not JSON", "{\"backend_session\": \"tok-cut-sh"},
      {"not an object", "[\"tok-in-a-list\"]"},
      {"a value that is not a text", "{\"backend_session\": {\"access_token\": \"tok-nested\"}}"},
  };
  for (const auto& [name, content] : cases) {
    SCOPED_TRACE(name);
    QTemporaryDir dir;
    const fs::path file = fs::path(dir.path().toStdString()) / "secrets.json";
    putSecretFile(file, content);
    ::chmod(file.c_str(), 0644);
    SecretLogLines log;
    FileSecretStore store(file);
    EXPECT_EQ(readSecretNow(store, kBackendSessionSecret), std::nullopt);
    const fs::path backup = fs::path(file.string() + std::string(kCorruptBackupSuffix));
    EXPECT_EQ(secretFileText(backup), content);
    EXPECT_EQ(secretFileMode(backup), 0600u);
    ASSERT_EQ(log.count("unusable"), 1);
    EXPECT_EQ(log.lines.front().find("tok-"), std::string::npos) << log.lines.front();  // names the file, not its content
    ASSERT_TRUE(run(store.write(kBackendSessionSecret, "fresh")));
    EXPECT_EQ(secretFileText(backup), content);  // the new write leaves the old copy alone
    EXPECT_EQ(secretFileMode(file), 0600u);
  }
}

// A writer killed at any moment leaves either the previous file or the next one, whole: never a
// mix, never a cut one. The child writes versions in a loop (each value repeats its version's
// letter) until the parent kills it.
TEST(FileSecretStore, AWriterKilledMidWriteLeavesAWholeFile) {
  QTemporaryDir dir;
  const fs::path file = fs::path(dir.path().toStdString()) / "secrets.json";
  auto versionOf = [](int i) {
    return std::map<std::string, std::string>{{"n", std::to_string(i)},
                                              {"v", std::string(300000, static_cast<char>('a' + i % 26))}};
  };
  ASSERT_TRUE(saveSecretFile(file, versionOf(0)));
  for (int round = 0; round < 6; ++round) {
    SCOPED_TRACE(round);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      for (int i = 1;; ++i) (void)saveSecretFile(file, versionOf(i));
      ::_exit(0);  // not reached
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20 + 17 * round));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));

    auto content = loadSecretFile(file);
    ASSERT_TRUE(content) << content.error();
    EXPECT_FALSE(content->reset) << content->resetReason;
    const int n = std::stoi(content->values.at("n"));
    EXPECT_EQ(content->values.at("v"), versionOf(n).at("v"));
    EXPECT_EQ(secretFileMode(file), 0600u);
    // what the killed writer left half done is gone after that read
    for (const auto& entry : fs::directory_iterator(file.parent_path()))
      EXPECT_EQ(entry.path().filename().string().find(std::string(kTempFileInfix)), std::string::npos);
  }
}

TEST(FallbackSecretStore, ARefusingKeyRingHandsEveryCallToTheFileAndSaysSoOnce) {
  QTemporaryDir dir;
  auto keyring = std::make_shared<FakeKeyring>();
  keyring->refusing = true;
  auto file = std::make_shared<FileSecretStore>(fs::path(dir.path().toStdString()) / "secrets.json");
  FallbackSecretStore store(keyring, file);
  SecretLogLines log;
  ASSERT_TRUE(run(store.write(kBackendSessionSecret, "tok-a")));
  EXPECT_TRUE(store.usesFallback());
  keyring->refusing = false;  // once refused, the file serves for the rest of the run
  ASSERT_TRUE(run(store.write(kCodeVerifierSecret, "verifier")));
  EXPECT_EQ(readSecretNow(store, kBackendSessionSecret), "tok-a");
  ASSERT_TRUE(run(store.remove(kCodeVerifierSecret)));
  EXPECT_TRUE(keyring->values.empty());
  EXPECT_EQ(readSecretNow(*file, kBackendSessionSecret), "tok-a");
  ASSERT_EQ(log.count("The key ring is not available"), 1);
  EXPECT_NE(log.lines.front().find(file->name()), std::string::npos);
  EXPECT_EQ(log.lines.front().find("tok-a"), std::string::npos);
}

// A locked key ring whose unlock the user declines: the secrets live in memory for the run, no
// value reaches the clear file, and the next start asks the key ring again.
TEST(FallbackSecretStore, ADeclinedKeyRingKeepsSecretsInMemoryForTheRunAndIsAskedAgainAtTheNextStart) {
  QTemporaryDir dir;
  const fs::path path = fs::path(dir.path().toStdString()) / "secrets.json";
  auto keyring = std::make_shared<FakeKeyring>();
  keyring->values[kGuestSessionSnapshotSecret] = "guest-in-the-key-ring";
  keyring->refusing = true;
  keyring->refusalKind = SecretError::Kind::declined;
  ASSERT_TRUE(saveSecretFile(path, {{"kept_by_a_run_without_key_ring", "old"}}));
  const std::string fileBefore = secretFileText(path);
  SecretLogLines log;
  {
    FallbackSecretStore store(keyring, std::make_shared<FileSecretStore>(path));
    ASSERT_TRUE(run(store.write(kBackendSessionSecret, "tok-declined")));
    EXPECT_TRUE(store.keepsInMemory());
    EXPECT_FALSE(store.usesFallback());
    ASSERT_TRUE(run(store.write(kCodeVerifierSecret, "verifier")));
    EXPECT_EQ(readSecretNow(store, kBackendSessionSecret), "tok-declined");
    ASSERT_TRUE(run(store.remove(kCodeVerifierSecret)));
    EXPECT_EQ(readSecretNow(store, kCodeVerifierSecret), std::nullopt);
    EXPECT_EQ(readSecretNow(store, "kept_by_a_run_without_key_ring"), "old");  // read where it is
    EXPECT_EQ(keyring->calls, 1);  // asked once: no prompt again in this run
  }
  EXPECT_EQ(secretFileText(path), fileBefore);  // nothing new in the clear
  ASSERT_EQ(log.count("Access to the key ring was refused"), 1);
  EXPECT_EQ(log.lines.front().find("tok-declined"), std::string::npos);

  // The next start: the user unlocks this time.
  keyring->refusing = false;
  FallbackSecretStore next(keyring, std::make_shared<FileSecretStore>(path));
  EXPECT_EQ(readSecretNow(next, kGuestSessionSnapshotSecret), "guest-in-the-key-ring");
  EXPECT_EQ(readSecretNow(next, kBackendSessionSecret), std::nullopt);  // the declined run's session is gone
  ASSERT_TRUE(run(next.write(kBackendSessionSecret, "tok-next")));
  EXPECT_EQ(keyring->values[kBackendSessionSecret], "tok-next");
  EXPECT_FALSE(next.keepsInMemory());
}

TEST(FallbackSecretStore, AKeyKeptInTheFileByAnEarlierRunMovesIntoTheKeyRingAndARemoveClearsBoth) {
  QTemporaryDir dir;
  auto keyring = std::make_shared<FakeKeyring>();
  auto file = std::make_shared<FileSecretStore>(fs::path(dir.path().toStdString()) / "secrets.json");
  ASSERT_TRUE(run(file->write(kGuestSessionSnapshotSecret, "guest-snapshot")));
  ASSERT_TRUE(run(file->write(kBackendSessionSecret, "old-session")));
  FallbackSecretStore store(keyring, file);

  EXPECT_EQ(readSecretNow(store, kGuestSessionSnapshotSecret), "guest-snapshot");
  EXPECT_EQ(keyring->values[kGuestSessionSnapshotSecret], "guest-snapshot");
  EXPECT_EQ(readSecretNow(*file, kGuestSessionSnapshotSecret), std::nullopt);

  ASSERT_TRUE(run(store.write(kBackendSessionSecret, "new-session")));
  ASSERT_TRUE(run(store.remove(kBackendSessionSecret)));  // a sign-out leaves no copy anywhere
  EXPECT_FALSE(keyring->values.contains(kBackendSessionSecret));
  EXPECT_EQ(readSecretNow(*file, kBackendSessionSecret), std::nullopt);
  EXPECT_FALSE(store.usesFallback());
}

TEST(SecretStore, AnOldSecretFileMovesInOnceAndIsDeleted) {
  struct Case {
    const char* name;
    std::optional<std::string> fileContent;  // none: no old file
    std::optional<std::string> held;         // what the store holds already
    bool storeRefuses;
    bool moved;
    std::optional<std::string> after;        // the store's value afterwards
    bool fileStays;
  };
  const std::vector<Case> cases = {
      {"moved into an empty store", "old", std::nullopt, false, true, "old", false},
      {"the store's newer value wins", "old", "newer", false, true, "newer", false},
      {"no old file", std::nullopt, std::nullopt, false, false, std::nullopt, false},
      {"a store that cannot take it keeps the file", "old", std::nullopt, true, false, std::nullopt, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QTemporaryDir dir;
    const fs::path root(dir.path().toStdString());
    const fs::path old = root / "session.json";
    if (c.fileContent) putSecretFile(old, *c.fileContent);
    auto keyring = std::make_shared<FakeKeyring>();
    if (c.held) keyring->values[kBackendSessionSecret] = *c.held;
    keyring->refusing = c.storeRefuses;
    auto result = run(moveFileIntoSecretStore(keyring, kBackendSessionSecret, old));
    EXPECT_EQ(result.has_value() && *result, c.moved);
    EXPECT_EQ(result.has_value(), !c.storeRefuses);
    keyring->refusing = false;
    EXPECT_EQ(readSecretNow(*keyring, kBackendSessionSecret), c.after);
    EXPECT_EQ(fs::exists(old), c.fileStays);
  }
}
