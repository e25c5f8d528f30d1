#pragma once
// Files and folders that only their owner may open: the data folder and what the app keeps there
// (the databases with the files SQLite keeps beside them, the embedded backend's storage), so
// that another account on the same computer reads none of a user's gardens or password hashes.
// Folders get mode 0700, files 0600, whatever the umask; existing ones lose their group and
// other access when the app opens them, so installs made before keep up.
//
// A symbolic link inside a folder is never followed: it is left as it is, so fixing modes never
// changes anything outside the folder. Only a folder the app was given by path (the data folder,
// the storage folder) is taken as it is, also when that path is a link.
//
// Blocking calls (a few system calls each): run them where the file is opened, off the loop or
// at start-up before the first frame.
#include <filesystem>
#include <string>

#include "platform/result/result.h"

namespace grv {

// Creates `folder` (and its missing parents, with the usual modes) with mode 0700, or takes group
// and other access away from the existing folder. The error names the folder and the cause.
Result<void, std::string> makeOwnerOnlyFolder(const std::filesystem::path& folder);

// Takes group and other access away from an existing file or folder (the owner's bits stay).
// A missing path or a symbolic link is left alone and counts as done.
Result<void, std::string> restrictToOwner(const std::filesystem::path& path);

// Readies the file of a SQLite database at `path` before it is opened: an empty file of mode
// 0600 is made when there is none (SQLite then gives its journal, -wal and -shm files the mode of
// the database file), and an existing file, with its "-wal", "-shm" and "-journal" files, loses
// group and other access. ":memory:", "" and "file:" addresses are left to SQLite. The error
// names the first file that could not be fixed; the open may still go ahead.
Result<void, std::string> makeDatabaseFilesOwnerOnly(const std::string& path);

}  // namespace grv
