#include "platform/prefs/data_folder.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

#include <mutex>
#include <set>

#include "platform/log/logger.h"
#include "platform/prefs/owner_only.h"

namespace grv {

namespace fs = std::filesystem;

namespace {

std::string joined(const std::vector<std::string>& names) {
  std::string out;
  for (const auto& n : names) out += (out.empty() ? "" : ", ") + n;
  return out;
}

}  // namespace

std::vector<std::string> restrictEntriesToOwner(const fs::path& folder) {
  std::vector<std::string> errors;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    if (auto fixed = restrictToOwner(it->path()); !fixed) errors.push_back(fixed.error());
  }
  if (ec) errors.push_back(folder.string() + ": " + ec.message());
  return errors;
}

DataFolderMove moveDataFolderContent(const fs::path& from, const fs::path& to) {
  DataFolderMove move;
  std::error_code ec;
  if (!fs::is_directory(from, ec) || fs::equivalent(from, to, ec)) return move;
  fs::create_directories(to, ec);
  if (ec) {
    move.errors.push_back(to.string() + ": " + ec.message());
    return move;
  }
  std::vector<fs::path> entries;
  for (fs::directory_iterator it(from, ec), end; !ec && it != end; it.increment(ec)) entries.push_back(it->path());
  if (ec) {
    move.errors.push_back(from.string() + ": " + ec.message());
    return move;
  }
  const fs::path oldFolder = fs::weakly_canonical(from, ec);
  for (const auto& entry : entries) {
    const std::string name = entry.filename().string();
    const fs::path target = to / entry.filename();
    std::error_code checkEc;
    // The old folder's own place inside the data folder, or a name the data folder already has.
    if (fs::weakly_canonical(target, checkEc) == oldFolder || fs::exists(fs::symlink_status(target, checkEc))) {
      move.kept.push_back(name);
      continue;
    }
    std::error_code moveEc;
    fs::rename(entry, target, moveEc);
    if (moveEc) {
      move.errors.push_back(name + ": " + moveEc.message());
    } else {
      move.moved.push_back(name);
    }
  }
  if (move.kept.empty() && move.errors.empty()) move.removedOld = fs::remove(from, ec);
  return move;
}

fs::path appDataFolder() {
  static std::mutex mutex;
  std::lock_guard lock(mutex);
  QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
  if (base.isEmpty()) base = QDir::homePath() + "/.local/share";
  QString name = QCoreApplication::applicationName();
  if (name.isEmpty()) name = "Grovanthel";
  const fs::path folder = fs::path(base.toStdString()) / name.toStdString();

  const QString old = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
  if (!old.isEmpty() && fs::path(old.toStdString()) != folder) {
    const fs::path oldFolder(old.toStdString());
    const DataFolderMove move = moveDataFolderContent(oldFolder, folder);
    if (!move.moved.empty())
      logger().info("Moved " + joined(move.moved) + " from " + oldFolder.string() + " to " + folder.string());
    if (!move.kept.empty())
      logger().warning("Left " + joined(move.kept) + " in " + oldFolder.string() + ": " + folder.string() +
                       " already has entries of these names; nothing was overwritten");
    if (!move.errors.empty())
      logger().error("Could not move the old data folder " + oldFolder.string() + " into " + folder.string(),
                     joined(move.errors));
  }
  const auto made = makeOwnerOnlyFolder(folder);
  static std::set<fs::path> madePrivate;  // said and swept once per folder and process
  if (madePrivate.insert(folder).second) {
    if (!made) logger().error("The data folder cannot be made private", made.error());
    const std::vector<std::string> notFixed = restrictEntriesToOwner(folder);
    if (!notFixed.empty())
      logger().warning("Other accounts may still open entries of the data folder", joined(notFixed));
  }
  return folder;
}

}  // namespace grv
