#include "platform/i18n/asset_root.h"

#include <QCoreApplication>
#include <QString>
#include <cstdlib>

namespace grv {
namespace {

std::filesystem::path& overrideRoot() {
  static std::filesystem::path root;
  return root;
}

bool isFolder(const std::filesystem::path& path) {
  std::error_code ec;
  return std::filesystem::is_directory(path, ec);
}

Result<std::filesystem::path, std::string> existing(std::filesystem::path folder, const std::string& origin) {
  if (isFolder(folder)) return folder;
  return fail("the asset folder \"" + folder.string() + "\" (" + origin + ") does not exist");
}

}  // namespace

void setAssetRoot(std::filesystem::path root) { overrideRoot() = std::move(root); }

Result<std::filesystem::path, std::string> assetRoot() {
  if (!overrideRoot().empty()) return existing(overrideRoot(), "set by the program");
  if (const char* dir = std::getenv("GROVANTHEL_ASSET_DIR"); dir && *dir) {
    return existing(dir, "from GROVANTHEL_ASSET_DIR");
  }
  if (const char* src = std::getenv("GROVANTHEL_SOURCE_DIR"); src && *src) {
    return existing(std::filesystem::path(src) / "assets", "from GROVANTHEL_SOURCE_DIR");
  }
  if (!QCoreApplication::instance()) {
    return fail(std::string("the asset folder is unknown: no application object, and neither GROVANTHEL_ASSET_DIR "
                            "nor GROVANTHEL_SOURCE_DIR is set"));
  }
  const std::filesystem::path beside =
      std::filesystem::path(QCoreApplication::applicationDirPath().toStdString()) / "assets";
  return existing(beside, "beside the program");
}

}  // namespace grv
