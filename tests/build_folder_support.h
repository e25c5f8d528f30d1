#pragma once
// Where a test program finds the source tree and the build's asset index when it is run by hand,
// without the variables CTest sets: the build folder that holds the program names the source
// folder it was configured from (its CMakeCache.txt).
#include <QByteArray>
#include <QtGlobal>
#include <filesystem>
#include <fstream>
#include <string>

namespace grv::testpaths {

struct BuildFolder {
  std::filesystem::path build;   // the folder with the CMakeCache.txt; empty when none was found
  std::filesystem::path source;  // its CMAKE_HOME_DIRECTORY
};

// The build folder around `program`: the nearest folder above it that holds a CMakeCache.txt.
inline BuildFolder buildFolderOf(const std::filesystem::path& program) {
  const std::string key = "CMAKE_HOME_DIRECTORY:INTERNAL=";
  for (auto dir = program.parent_path(); !dir.empty(); dir = dir.parent_path()) {
    std::ifstream cache(dir / "CMakeCache.txt");
    if (cache) {
      std::string line;
      while (std::getline(cache, line))
        if (line.starts_with(key)) return BuildFolder{dir, line.substr(key.size())};
      return {};
    }
    if (dir == dir.parent_path()) break;
  }
  return {};
}

// Sets GROVANTHEL_SOURCE_DIR and GROVANTHEL_ASSET_MANIFEST from the build folder of the running
// program where they are unset; a variable that is set wins.
inline void setSourceFolderWhenUnset() {
  std::error_code ec;
  const auto program = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return;
  const BuildFolder found = buildFolderOf(program);
  if (found.source.empty()) return;
  if (qEnvironmentVariableIsEmpty("GROVANTHEL_SOURCE_DIR"))
    qputenv("GROVANTHEL_SOURCE_DIR", QByteArray::fromStdString(found.source.string()));
  if (qEnvironmentVariableIsEmpty("GROVANTHEL_ASSET_MANIFEST"))
    qputenv("GROVANTHEL_ASSET_MANIFEST", QByteArray::fromStdString((found.build / "bin" / "AssetManifest.json").string()));
}

}  // namespace grv::testpaths
