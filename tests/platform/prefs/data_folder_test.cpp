#include "platform/prefs/data_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <fstream>
#include <sstream>

#include "platform/prefs/preferences.h"

using namespace grv;
namespace fs = std::filesystem;

namespace {

void writeFile(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The program's names and a data home of its own, for one test.
class DataFolderTest : public ::testing::Test {
 protected:
  QTemporaryDir home;
  QByteArray oldDataHome = qgetenv("XDG_DATA_HOME");
  QString oldApp = QCoreApplication::applicationName();
  QString oldOrg = QCoreApplication::organizationName();
  fs::path dataHome() const { return fs::path(home.path().toStdString()) / "share"; }
  fs::path folder() const { return dataHome() / "Grovanthel"; }
  fs::path doubled() const { return folder() / "Grovanthel"; }

  void SetUp() override {
    qputenv("XDG_DATA_HOME", QByteArray::fromStdString(dataHome().string()));
    QCoreApplication::setApplicationName("Grovanthel");
    QCoreApplication::setOrganizationName("Grovanthel");
  }
  void TearDown() override {
    QCoreApplication::setApplicationName(oldApp);
    QCoreApplication::setOrganizationName(oldOrg);
    if (oldDataHome.isNull()) {
      qunsetenv("XDG_DATA_HOME");
    } else {
      qputenv("XDG_DATA_HOME", oldDataHome);
    }
  }
};

}  // namespace

TEST_F(DataFolderTest, TheProgramKeepsOneFolderUnderTheDataHome) {
  EXPECT_EQ(appDataFolder(), folder());
  EXPECT_TRUE(fs::is_directory(folder()));
  EXPECT_FALSE(fs::exists(doubled()));
  EXPECT_EQ(fs::path(Preferences::defaultPath()), folder() / "preferences.json");
}

TEST_F(DataFolderTest, TheOldDoubledFolderMovesUpOnceAndNothingIsOverwritten) {
  writeFile(doubled() / "preferences.json", R"({"locale":"de"})");
  writeFile(doubled() / "embedded-storage" / "avatars" / "me.png", "png");
  writeFile(doubled() / "db.sqlite", "the older database");
  writeFile(doubled() / "Grovanthel" / "note.txt", "a folder named like the old one");
  writeFile(folder() / "db.sqlite", "a database already in the new place");

  EXPECT_EQ(appDataFolder(), folder());
  EXPECT_EQ(readFile(folder() / "preferences.json"), R"({"locale":"de"})");
  EXPECT_EQ(readFile(folder() / "embedded-storage" / "avatars" / "me.png"), "png");
  // Names the data folder already has stay where they were: both copies are kept.
  EXPECT_EQ(readFile(folder() / "db.sqlite"), "a database already in the new place");
  EXPECT_EQ(readFile(doubled() / "db.sqlite"), "the older database");
  EXPECT_EQ(readFile(doubled() / "Grovanthel" / "note.txt"), "a folder named like the old one");
  EXPECT_FALSE(fs::exists(doubled() / "preferences.json"));

  // Without the conflicts the rest moves and the old folder goes away.
  fs::remove(folder() / "db.sqlite");
  fs::rename(doubled() / "Grovanthel", dataHome() / "elsewhere");
  const DataFolderMove move = moveDataFolderContent(doubled(), folder());
  EXPECT_EQ(move.moved, std::vector<std::string>{"db.sqlite"});
  EXPECT_TRUE(move.kept.empty());
  EXPECT_TRUE(move.removedOld);
  EXPECT_FALSE(fs::exists(doubled()));
  EXPECT_EQ(readFile(folder() / "db.sqlite"), "the older database");
  EXPECT_EQ(appDataFolder(), folder());
}

TEST_F(DataFolderTest, AnOldFolderBesideTheNewOneMovesWhole) {
  const fs::path old = dataHome() / "OldOrg" / "Grovanthel";
  writeFile(old / "session.json", "{}");
  const DataFolderMove move = moveDataFolderContent(old, folder());
  EXPECT_EQ(move.moved, std::vector<std::string>{"session.json"});
  EXPECT_TRUE(move.removedOld);
  EXPECT_EQ(readFile(folder() / "session.json"), "{}");
  EXPECT_TRUE(moveDataFolderContent(old, folder()).moved.empty()) << "nothing left to move";
}

namespace {

unsigned dataEntryMode(const fs::path& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return 0;
  return st.st_mode & 07777;
}

}  // namespace

// Another account on the computer must not open the user's gardens: the data folder is the
// owner's alone, in a new install and in one made before, where the folder, its files and its
// folders lose group and other access at the next start. A link inside is not followed.
TEST_F(DataFolderTest, TheFolderAndItsEntriesAreTheOwnersAloneAlsoInAnEarlierInstall) {
  for (const bool earlierInstall : {false, true}) {
    SCOPED_TRACE(earlierInstall ? "an earlier install" : "a new install");
    const fs::path dataHome = fs::path(home.path().toStdString()) / (earlierInstall ? "earlier" : "new");
    const fs::path data = dataHome / "Grovanthel";
    const fs::path outside = fs::path(home.path().toStdString()) / "outside.txt";
    qputenv("XDG_DATA_HOME", QByteArray::fromStdString(dataHome.string()));
    if (earlierInstall) {
      writeFile(data / "preferences.json", "{}");
      writeFile(data / "plant_images" / "rose.jpg", "jpg");
      writeFile(outside, "not the app's");
      fs::create_symlink(outside, data / "a-link");
      for (const fs::path& p : {data, data / "plant_images"}) ::chmod(p.c_str(), 0755);
      for (const fs::path& p : {data / "preferences.json", outside}) ::chmod(p.c_str(), 0644);
    }
    EXPECT_EQ(appDataFolder(), data);
    EXPECT_EQ(dataEntryMode(data), 0700u);
    if (earlierInstall) {
      EXPECT_EQ(dataEntryMode(data / "preferences.json"), 0600u);
      EXPECT_EQ(dataEntryMode(data / "plant_images"), 0700u);
      EXPECT_EQ(dataEntryMode(outside), 0644u);
    }
  }
}
