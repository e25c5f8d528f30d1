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
}  // namespace

void setAssetRoot(std::filesystem::path root) { overrideRoot() = std::move(root); }

std::filesystem::path assetRoot() {
  if (!overrideRoot().empty()) return overrideRoot();
  if (const char* dir = std::getenv("GROVANTHEL_ASSET_DIR"); dir && *dir) return dir;
  if (const char* src = std::getenv("GROVANTHEL_SOURCE_DIR"); src && *src) return std::filesystem::path(src) / "assets";
  if (QCoreApplication::instance()) {
    std::filesystem::path beside = QCoreApplication::applicationDirPath().toStdString();
    std::error_code ec;
    if (std::filesystem::is_directory(beside / "assets", ec)) return beside / "assets";
  }
  return std::filesystem::current_path() / "assets";
}

}  // namespace grv
