#include "platform/prefs/preferences.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <QThreadPool>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>

#include "platform/async/background_executor.h"
#include "platform/log/logger.h"

using namespace grv;
namespace fs = std::filesystem;

namespace {

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void writeFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

std::vector<std::string> filesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// A one-thread pool kept busy until open(): a write job queued behind the gate cannot run.
struct GatedPool {
  QThreadPool pool;
  std::promise<void> gate;
  bool opened = false;
  BackgroundExecutor executor{&pool};
  GatedPool() {
    pool.setMaxThreadCount(1);
    pool.start([f = gate.get_future().share()] { f.wait(); });
  }
  void open() {
    if (!std::exchange(opened, true)) gate.set_value();
  }
  ~GatedPool() {
    open();
    pool.waitForDone();
  }
};

// Counts the process logger's records with a given message while it lives.
struct LogCounter {
  struct Sink final : LogSink {
    std::string message;
    std::atomic<int> count = 0;
    void write(const LogRecord& r) override {
      if (r.message.starts_with(message)) ++count;
    }
    bool isLocal() const override { return true; }
  };
  std::shared_ptr<Sink> sink = std::make_shared<Sink>();
  explicit LogCounter(std::string message) {
    sink->message = std::move(message);
    logger().addSink(sink);
  }
  ~LogCounter() { logger().removeSink(sink); }
  int count() const { return sink->count; }
};

class PreferencesTest : public ::testing::Test {
 protected:
  QTemporaryDir dir;
  std::string folder() const { return dir.path().toStdString(); }
  std::string file() const { return folder() + "/prefs/preferences.json"; }
};

}  // namespace

TEST_F(PreferencesTest, TypedValuesSurviveAReopenAndWrongKindsReadAsAbsent) {
  {
    Preferences p(file());
    EXPECT_EQ(p.openReport().outcome, PrefsOpenReport::Outcome::missing);
    ASSERT_TRUE(p.setString("name", "Beet"));
    ASSERT_TRUE(p.setInt("big", 9'000'000'000LL));
    ASSERT_TRUE(p.setDouble("ratio", 0.25));
    ASSERT_TRUE(p.setBool("flag", true));
    ASSERT_TRUE(p.setStringList("list", {"a", "b"}));
    ASSERT_TRUE(p.setJson("obj", Json{{"x", 1}}));
  }
  Preferences p(file());
  EXPECT_EQ(p.openReport().outcome, PrefsOpenReport::Outcome::loaded);
  EXPECT_EQ(p.getString("name"), "Beet");
  EXPECT_EQ(p.getInt("big"), 9'000'000'000LL);
  EXPECT_EQ(p.getDouble("ratio"), 0.25);
  EXPECT_EQ(p.getDouble("big"), 9e9);  // an integer is a number too
  EXPECT_EQ(p.getBool("flag"), true);
  EXPECT_EQ(p.getStringList("list"), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(p.getJson("obj"), (Json{{"x", 1}}));
  EXPECT_EQ(p.keys(), (std::vector<std::string>{"name", "big", "ratio", "flag", "list", "obj"}));

  EXPECT_EQ(p.getInt("name"), std::nullopt);
  EXPECT_EQ(p.getInt("ratio"), std::nullopt);
  EXPECT_EQ(p.getBool("big"), std::nullopt);
  EXPECT_EQ(p.getStringList("obj"), std::nullopt);
  EXPECT_EQ(p.getString("missing"), std::nullopt);
}

TEST_F(PreferencesTest, SetManyRemoveAndClearReachTheFile) {
  Preferences p(file());
  ASSERT_TRUE(p.setMany(Json{{"a", 1}, {"b", 2}}));
  ASSERT_FALSE(p.setMany(Json::array({1})));
  ASSERT_TRUE(p.remove("a"));
  ASSERT_TRUE(p.remove("never-there"));
  EXPECT_FALSE(p.contains("a"));
  ASSERT_TRUE(p.flush());
  EXPECT_TRUE(Preferences(file()).contains("b"));
  EXPECT_FALSE(Preferences(file()).contains("a"));
  ASSERT_TRUE(p.clear());
  ASSERT_TRUE(p.flush());
  EXPECT_TRUE(Preferences(file()).keys().empty());
}

TEST_F(PreferencesTest, WriteLeavesOnlyTheFinishedFile) {
  Preferences p(file());
  ASSERT_TRUE(p.setString("k", std::string(100'000, 'x')));
  ASSERT_TRUE(p.setString("k", "short"));
  ASSERT_TRUE(p.flush());
  // No temporary file stays behind and the file is complete JSON with the last value.
  EXPECT_EQ(filesIn(folder() + "/prefs"), std::vector<std::string>{"preferences.json"});
  auto parsed = parseJson(readFile(file()));
  ASSERT_TRUE(parsed);
  EXPECT_EQ((*parsed)["k"], "short");
}

TEST_F(PreferencesTest, AValueThatCannotBeStoredIsRefusedAndChangesNothing) {
  Preferences p(file());
  ASSERT_TRUE(p.setInt("a", 1));
  ASSERT_TRUE(p.flush());
  std::string before = readFile(file());
  // Text that is not UTF-8 cannot be written: refused, nothing changes, later writes still work.
  auto bad = p.setString("bad", std::string("\xff\xfe", 2));
  ASSERT_FALSE(bad);
  EXPECT_NE(bad.error().message.find("cannot be stored"), std::string::npos);
  EXPECT_FALSE(p.contains("bad"));
  ASSERT_TRUE(p.flush());
  EXPECT_EQ(readFile(file()), before);
  EXPECT_TRUE(p.setInt("b", 2));
}

TEST_F(PreferencesTest, AFailedWriteKeepsTheValuesIsLoggedOnceAndIsRetried) {
  // The store's folder is a plain file, so nothing can be written there (also for root).
  const std::string blocker = folder() + "/blocker";
  writeFile(blocker, "not a folder");
  const std::string path = blocker + "/preferences.json";
  LogCounter logged("Preferences could not be written");
  Preferences p(path);
  ASSERT_TRUE(p.setInt("a", 1));
  auto res = p.flush();
  ASSERT_FALSE(res);
  EXPECT_NE(res.error().message.find("cannot create folder"), std::string::npos) << res.error().message;
  EXPECT_EQ(p.writeError(), res.error());
  EXPECT_EQ(p.getInt("a"), 1) << "the value stays set for this run";
  ASSERT_TRUE(p.setInt("b", 2));
  EXPECT_FALSE(p.flush());
  EXPECT_EQ(logged.count(), 1) << "a failing store is logged once, not at every change";

  // Once the folder can be made, the next flush writes every value.
  fs::remove(blocker);
  ASSERT_TRUE(p.flush());
  EXPECT_EQ(p.writeError(), std::nullopt);
  Preferences again(path);
  EXPECT_EQ(again.getInt("a"), 1);
  EXPECT_EQ(again.getInt("b"), 2);
}

TEST_F(PreferencesTest, WritesRunBehindTheCallerCoalescedAndAreFlushed) {
  GatedPool writer;
  {
    Preferences p(file(), &writer.executor);
    // The writer is busy: the setters return at once, reads see the new values, the file waits.
    for (int i = 1; i <= 100; ++i) ASSERT_TRUE(p.setInt("counter", i));
    ASSERT_TRUE(p.setString("name", "Beet"));
    EXPECT_EQ(p.getInt("counter"), 100);
    EXPECT_EQ(p.getString("name"), "Beet");
    EXPECT_FALSE(fs::exists(file())) << "no setter wrote the file on the calling thread";
    EXPECT_EQ(p.writeCount(), 0u);

    writer.open();
    ASSERT_TRUE(p.flush());
    EXPECT_EQ(p.writeCount(), 1u) << "101 changes made while the writer was busy are written once";
    EXPECT_EQ(Preferences(file()).getInt("counter"), 100);

    // A change right before the store closes is written by the destructor.
    ASSERT_TRUE(p.setString("name", "Chard"));
  }
  EXPECT_EQ(Preferences(file()).getString("name"), "Chard");
}

TEST_F(PreferencesTest, StaleTemporaryFilesOfACrashedWriteAreRemovedAtOpen) {
  fs::create_directories(folder() + "/prefs");
  writeFile(file(), R"({"kept": true})");
  writeFile(file() + ".tmp-a1B2c3", R"({"kept": fal)");  // a write that never reached its rename
  writeFile(file() + ".tmp-Zz9yY8", "");
  writeFile(folder() + "/prefs/other.json.tmp-a1B2c3", "another store's");
  Preferences p(file());
  EXPECT_EQ(p.openReport().outcome, PrefsOpenReport::Outcome::loaded);
  EXPECT_EQ(p.openReport().staleTempFiles, 2);
  EXPECT_EQ(p.getBool("kept"), true);
  EXPECT_EQ(filesIn(folder() + "/prefs"), (std::vector<std::string>{"other.json.tmp-a1B2c3", "preferences.json"}));
}

TEST_F(PreferencesTest, CorruptOrForeignFileIsKeptAsBackupAndTheStoreResets) {
  struct Case {
    const char* name;
    std::string content;
  };
  for (const Case& c : {Case{"truncated", "{\"a\": 1, \"b\""}, Case{"not an object", "[1,2,3]"},
                        Case{"empty", ""}, Case{"binary", std::string("\0\x01\x02", 3)}}) {
    SCOPED_TRACE(c.name);
    fs::create_directories(folder() + "/prefs");
    writeFile(file() + ".corrupt-bak", "older backup");
    writeFile(file(), c.content);
    fs::permissions(file(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                fs::perms::others_read);  // a file some other tool wrote

    Preferences p(file());
    const auto& r = p.openReport();
    EXPECT_TRUE(r.wasReset());
    EXPECT_TRUE(r.formatError);
    EXPECT_FALSE(r.error.empty());
    EXPECT_EQ(r.backupPath, file() + ".corrupt-bak");
    EXPECT_TRUE(p.keys().empty());
    EXPECT_FALSE(fs::exists(file()));
    EXPECT_EQ(readFile(file() + ".corrupt-bak"), c.content);  // the older backup is replaced
    EXPECT_EQ(fs::status(file() + ".corrupt-bak").permissions(), fs::perms::owner_read | fs::perms::owner_write)
        << "the copy shows no more than the store does";

    // The store works again and the next start reads the new file normally.
    ASSERT_TRUE(p.setBool("ok", true));
    ASSERT_TRUE(p.flush());
    Preferences again(file());
    EXPECT_EQ(again.openReport().outcome, PrefsOpenReport::Outcome::loaded);
    EXPECT_EQ(again.getBool("ok"), true);
    fs::remove(file());
  }
}

TEST_F(PreferencesTest, ReloadSeesWritesOfAnotherInstance) {
  Preferences a(file());
  Preferences b(file());
  ASSERT_TRUE(a.setString("who", "a"));
  ASSERT_TRUE(a.flush());
  EXPECT_EQ(b.getString("who"), std::nullopt);
  EXPECT_EQ(b.reload().outcome, PrefsOpenReport::Outcome::loaded);
  EXPECT_EQ(b.getString("who"), "a");
}
