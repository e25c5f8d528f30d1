#include "platform/prefs/preferences.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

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

TEST_F(PreferencesTest, SetManyRemoveAndClearAreWrittenThrough) {
  Preferences p(file());
  ASSERT_TRUE(p.setMany(Json{{"a", 1}, {"b", 2}}));
  ASSERT_FALSE(p.setMany(Json::array({1})));
  ASSERT_TRUE(p.remove("a"));
  ASSERT_TRUE(p.remove("never-there"));
  EXPECT_FALSE(p.contains("a"));
  EXPECT_TRUE(Preferences(file()).contains("b"));
  EXPECT_FALSE(Preferences(file()).contains("a"));
  ASSERT_TRUE(p.clear());
  EXPECT_TRUE(Preferences(file()).keys().empty());
}

TEST_F(PreferencesTest, WriteLeavesOnlyTheFinishedFile) {
  Preferences p(file());
  ASSERT_TRUE(p.setString("k", std::string(100'000, 'x')));
  ASSERT_TRUE(p.setString("k", "short"));
  // No temporary file stays behind and the file is complete JSON with the last value.
  EXPECT_EQ(filesIn(folder() + "/prefs"), std::vector<std::string>{"preferences.json"});
  auto parsed = parseJson(readFile(file()));
  ASSERT_TRUE(parsed);
  EXPECT_EQ((*parsed)["k"], "short");
}

TEST_F(PreferencesTest, FailedWriteIsReportedAndKeepsTheOldFile) {
  Preferences p(file());
  ASSERT_TRUE(p.setInt("a", 1));
  std::string before = readFile(file());
  // Text that is not UTF-8 cannot be written: refused, nothing changes, later writes still work.
  auto bad = p.setString("bad", std::string("\xff\xfe", 2));
  ASSERT_FALSE(bad);
  EXPECT_NE(bad.error().message.find("cannot be stored"), std::string::npos);
  EXPECT_FALSE(p.contains("bad"));
  EXPECT_EQ(readFile(file()), before);
  EXPECT_TRUE(p.setInt("b", 2));

  // A folder that cannot be written to: the error is returned, the file is untouched.
  fs::permissions(folder() + "/prefs", fs::perms::owner_read | fs::perms::owner_exec);
  bool rootIgnoresModes = ::access((folder() + "/prefs").c_str(), W_OK) == 0;
  auto res = p.setInt("c", 3);
  fs::permissions(folder() + "/prefs", fs::perms::owner_all);
  if (!rootIgnoresModes) {
    EXPECT_FALSE(res);
    EXPECT_EQ(Preferences(file()).getInt("c"), std::nullopt);
  }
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

    Preferences p(file());
    const auto& r = p.openReport();
    EXPECT_TRUE(r.wasReset());
    EXPECT_TRUE(r.formatError);
    EXPECT_FALSE(r.error.empty());
    EXPECT_EQ(r.backupPath, file() + ".corrupt-bak");
    EXPECT_TRUE(p.keys().empty());
    EXPECT_FALSE(fs::exists(file()));
    EXPECT_EQ(readFile(file() + ".corrupt-bak"), c.content);  // the older backup is replaced

    // The store works again and the next start reads the new file normally.
    ASSERT_TRUE(p.setBool("ok", true));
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
  EXPECT_EQ(b.getString("who"), std::nullopt);
  EXPECT_EQ(b.reload().outcome, PrefsOpenReport::Outcome::loaded);
  EXPECT_EQ(b.getString("who"), "a");
}
