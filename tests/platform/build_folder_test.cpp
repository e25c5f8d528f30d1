// A test program run by hand, without the variables CTest sets, finds the source tree through the
// build folder that holds it.
#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <filesystem>
#include <fstream>

#include "build_folder_support.h"

namespace grv {
namespace {

TEST(TestBuildFolder, IsTheNearestFolderWithACacheAndNamesItsSourceFolder) {
  QTemporaryDir dir;
  const std::filesystem::path root = dir.path().toStdString();
  std::filesystem::create_directories(root / "build/tests");
  std::filesystem::create_directories(root / "loose");
  std::ofstream(root / "build/CMakeCache.txt") << "# comment\nCMAKE_BUILD_TYPE:STRING=Check\n"
                                                  "CMAKE_HOME_DIRECTORY:INTERNAL=/src/grovanthel\n";
  const auto found = testpaths::buildFolderOf(root / "build/tests/platform_tests");
  EXPECT_EQ(found.build, root / "build");
  EXPECT_EQ(found.source, "/src/grovanthel");
  EXPECT_EQ(testpaths::buildFolderOf(root / "build/platform_tests").source, "/src/grovanthel");
  EXPECT_TRUE(testpaths::buildFolderOf(root / "loose/platform_tests").source.empty());
}

// What the program run by hand sees (the case below runs it so).
TEST(TestBuildFolder, TheSourceTreeAndTheAssetIndexAreKnown) {
  const char* source = std::getenv("GROVANTHEL_SOURCE_DIR");
  ASSERT_TRUE(source);
  EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(source) / "ARCHITECTURE.md")) << source;
  const char* manifest = std::getenv("GROVANTHEL_ASSET_MANIFEST");
  ASSERT_TRUE(manifest);
  const auto build = testpaths::buildFolderOf(std::filesystem::read_symlink("/proc/self/exe")).build;
  EXPECT_EQ(std::filesystem::path(manifest), build / "bin" / "AssetManifest.json");
}

TEST(TestBuildFolder, AProgramRunWithoutCTestsVariablesFindsTheSourceTree) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.remove("GROVANTHEL_SOURCE_DIR");
  env.remove("GROVANTHEL_ASSET_MANIFEST");
  QProcess child;
  child.setProcessEnvironment(env);
  child.setProcessChannelMode(QProcess::MergedChannels);
  child.start(QString::fromStdString(std::filesystem::read_symlink("/proc/self/exe").string()),
              {"--gtest_filter=TestBuildFolder.TheSourceTreeAndTheAssetIndexAreKnown"});
  ASSERT_TRUE(child.waitForFinished(60'000));
  EXPECT_EQ(child.exitCode(), 0) << child.readAll().toStdString();
}

}  // namespace
}  // namespace grv
