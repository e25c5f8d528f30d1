#pragma once
// Preferences: small key/value settings kept in one JSON file (an object of key -> value).
//
// Reading: the file is read once when the store is opened; every get answers from memory.
// Writing: every change is written through at once, atomically: the whole object goes to a
// temporary file in the same folder, which is flushed to disk (fsync) and renamed over the
// file, so a crash leaves either the old or the new file, never a partial one. The file is
// small (a few kilobytes), so the write is done synchronously on the calling thread; it costs
// well under a millisecond on a local disk. Callers that change many keys at once use
// setMany() to write once.
//
// A file that cannot be read or is not a JSON object is kept as "<file>.corrupt-bak" (an older
// backup is replaced), removed, and the store starts empty; openReport() tells what happened
// so that the start-up can log it. Nothing stored is thrown away silently.
//
// Typed getters give nullopt for a missing key and for a value of another kind (an integer is
// accepted where a double is asked for). The store is safe to use from several threads.
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/json/json.h"
#include "platform/result/result.h"

namespace grv {

struct PrefsError {
  std::string message;
  bool operator==(const PrefsError&) const = default;
};

// What happened when the file was opened.
struct PrefsOpenReport {
  enum class Outcome {
    loaded,    // the file was read
    missing,   // no file yet: the store starts empty
    reset,     // the file was unreadable or corrupt: kept as backup, store reset to empty
  };
  Outcome outcome = Outcome::missing;
  bool formatError = false;     // reset because the content was not a JSON object (else: read failure)
  std::string error;            // why the file could not be used (reset only)
  std::string backupPath;       // where the old file was kept (reset only; empty when the copy failed)
  std::string backupError;      // why the old file could not be moved aside (reset only)
  bool wasReset() const { return outcome == Outcome::reset; }
};

class Preferences {
 public:
  // Opens the store kept in `filePath` (the folder is created when needed).
  explicit Preferences(std::string filePath);
  Preferences(const Preferences&) = delete;
  Preferences& operator=(const Preferences&) = delete;

  // "<app data folder>/preferences.json" (QStandardPaths::AppDataLocation).
  static std::string defaultPath();
  // The suffix of the copy kept of a corrupt file.
  static constexpr std::string_view kCorruptBackupSuffix = ".corrupt-bak";

  const std::string& path() const { return path_; }
  const PrefsOpenReport& openReport() const { return report_; }

  // Reads the file again (as on opening); returns the new report.
  PrefsOpenReport reload();

  std::optional<std::string> getString(std::string_view key) const;
  std::optional<std::int64_t> getInt(std::string_view key) const;
  std::optional<double> getDouble(std::string_view key) const;
  std::optional<bool> getBool(std::string_view key) const;
  std::optional<std::vector<std::string>> getStringList(std::string_view key) const;  // only lists of texts
  std::optional<Json> getJson(std::string_view key) const;                           // any stored value

  // Each setter stores the value in memory and writes the file; the error tells that the file
  // could not be written (the value stays set for this run).
  Result<void, PrefsError> setString(std::string_view key, std::string value);
  Result<void, PrefsError> setInt(std::string_view key, std::int64_t value);
  Result<void, PrefsError> setDouble(std::string_view key, double value);
  Result<void, PrefsError> setBool(std::string_view key, bool value);
  Result<void, PrefsError> setStringList(std::string_view key, std::vector<std::string> value);
  Result<void, PrefsError> setJson(std::string_view key, Json value);
  // Sets every key of `values` (an object) with one write.
  Result<void, PrefsError> setMany(const Json& values);

  // Removing a missing key changes nothing and writes nothing.
  Result<void, PrefsError> remove(std::string_view key);
  Result<void, PrefsError> clear();

  bool contains(std::string_view key) const;
  std::vector<std::string> keys() const;  // in stored order

 private:
  PrefsOpenReport load();
  Result<void, PrefsError> store(std::string_view key, Json value);
  Result<void, PrefsError> writeLocked();

  std::string path_;
  mutable std::mutex mutex_;
  Json values_ = Json::object();
  PrefsOpenReport report_;
};

}  // namespace grv
