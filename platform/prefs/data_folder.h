#pragma once
// The application's one data folder: "$XDG_DATA_HOME/<application name>" (Qt's generic data
// location, ~/.local/share when XDG_DATA_HOME is not set), "$XDG_DATA_HOME/Grovanthel" for the
// program. Everything the app keeps for its user lives there: the preferences, the analytics
// queue, the local database, the stored session, the embedded backend and the caches.
//
// Earlier builds used Qt's application data location, which adds the organisation name and so
// gave ".../Grovanthel/Grovanthel". The first call that finds such an old folder moves its
// content into the data folder, once: an entry the data folder lacks is moved there (renamed),
// an entry the data folder already has stays in the old folder and is named in the log, so that
// nothing is overwritten or lost; the old folder is removed when it is empty.
//
// The data folder is readable by its owner alone: it is made with mode 0700, and the first call
// of a process takes group and other access away from an existing folder and from the entries
// directly in it (files 0600, folders 0700; links are left alone, see owner_only.h), so installs
// made before are fixed at the next start.
#include <filesystem>
#include <string>
#include <vector>

namespace grv {

struct DataFolderMove {
  std::vector<std::string> moved;   // entries now in the data folder
  std::vector<std::string> kept;    // entries left in the old folder: the data folder has one of that name
  std::vector<std::string> errors;  // entries that could not be moved, with the reason
  bool removedOld = false;          // the old folder was empty at the end and is gone
};

// Moves the content of `from` into `to` as described above (`from` may lie inside `to`).
// Nothing happens when `from` does not exist.
DataFolderMove moveDataFolderContent(const std::filesystem::path& from, const std::filesystem::path& to);

// Takes group and other access away from every entry directly in `folder` (links are not
// followed). Gives what could not be fixed, one text each.
std::vector<std::string> restrictEntriesToOwner(const std::filesystem::path& folder);

// The data folder (created when missing), after moving an old one's content into it; private to
// its owner as described above.
std::filesystem::path appDataFolder();

}  // namespace grv
