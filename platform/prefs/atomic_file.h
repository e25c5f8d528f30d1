#pragma once
// Small files that must never be left half written: the preferences and the analytics queue.
//
// writeFileAtomically writes the whole content to a temporary file "<file>.tmp-XXXXXX" in the
// same folder (mode 0600), flushes it to disk (fsync), renames it over the file and flushes the
// folder, so a crash leaves either the old or the new file. A crash in the middle leaves the
// temporary file behind; removeStaleTempFiles, called when a store opens its file, deletes those.
//
// A file that cannot be used is kept as "<file>.corrupt-bak" (replacing an older copy), with mode
// 0600 whatever the mode of the file was, so that a copy never shows more than the store did.
//
// Blocking calls: run them on a worker (the BackgroundExecutor or a write-behind job), not on
// the loop, except at start-up before the first frame.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/result/result.h"

namespace grv {

inline constexpr std::string_view kCorruptBackupSuffix = ".corrupt-bak";
inline constexpr std::string_view kTempFileInfix = ".tmp-";

// Writes `data` to `path` (the folder is created when missing). The error names what failed.
Result<void, std::string> writeFileAtomically(const std::filesystem::path& path, std::string_view data);

// The content of `path`, nullopt when there is no such file; an error when it cannot be read.
Result<std::optional<std::string>, std::string> readFileIfPresent(const std::filesystem::path& path);

// Deletes the temporary files that an interrupted writeFileAtomically of `path` left behind
// ("<file>.tmp-*" beside it). Returns how many were removed; failures are skipped.
int removeStaleTempFiles(const std::filesystem::path& path);

// Moves `path` aside as "<path>.corrupt-bak" (mode 0600). Returns the backup's path, or the
// error that kept the file where it is.
Result<std::filesystem::path, std::string> keepCorruptCopy(const std::filesystem::path& path);

}  // namespace grv
