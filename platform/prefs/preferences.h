#pragma once
// Preferences: small key/value settings kept in one JSON file (an object of key -> value).
//
// Reading: the file is read once when the store is opened; every get answers from memory, so a
// read always sees the latest change, written or not.
// Writing: write-behind. A change is made in memory at once and the file is written by a job on
// the background pool (the BackgroundExecutor's), never on the calling thread, so a setter costs
// microseconds on the loop. Changes made while a write runs are coalesced into the next write.
// Each write is atomic: the whole object goes to a temporary file in the same folder (mode
// 0600), which is flushed to disk (fsync) and renamed over the file, so a crash leaves either
// the old or the new file, never a partial one. flush() waits until every change so far is in
// the file (the app's before-exit step calls it off the loop); the destructor flushes too.
// Temporary files that a crash left behind are removed when the store opens.
//
// A file that cannot be read or is not a JSON object is kept as "<file>.corrupt-bak" (mode
// 0600; an older backup is replaced), removed, and the store starts empty; openReport() tells
// what happened so that the start-up can log it. Nothing stored is thrown away silently.
//
// A value that cannot be written (text that is not UTF-8) is refused by its setter and changes
// nothing. A write that fails (disk full, folder not writable) keeps the values in memory, is
// logged at error level once until a write works again, and is answered by flush(); the next
// change or flush() tries again.
//
// Typed getters give nullopt for a missing key and for a value of another kind (an integer is
// accepted where a double is asked for). The store is safe to use from several threads.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/json/json.h"
#include "platform/prefs/atomic_file.h"
#include "platform/result/result.h"

class QThreadPool;

namespace grv {

class BackgroundExecutor;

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
  int staleTempFiles = 0;       // temporary files of an interrupted write, removed
  bool wasReset() const { return outcome == Outcome::reset; }
};

class Preferences {
 public:
  // Opens the store kept in `filePath` (the folder is created when needed). Writes run on
  // `executor`'s pool (default: the process's background pool), which must outlive the store.
  explicit Preferences(std::string filePath, BackgroundExecutor* executor = nullptr);
  // Waits for the pending write (see flush()).
  ~Preferences();
  Preferences(const Preferences&) = delete;
  Preferences& operator=(const Preferences&) = delete;

  // "<data folder>/preferences.json" (appDataFolder()).
  static std::string defaultPath();
  // The suffix of the copy kept of a corrupt file.
  static constexpr std::string_view kCorruptBackupSuffix = grv::kCorruptBackupSuffix;

  const std::string& path() const;
  const PrefsOpenReport& openReport() const { return report_; }

  // Writes what is pending, then reads the file again (as on opening); returns the new report.
  PrefsOpenReport reload();

  std::optional<std::string> getString(std::string_view key) const;
  std::optional<std::int64_t> getInt(std::string_view key) const;
  std::optional<double> getDouble(std::string_view key) const;
  std::optional<bool> getBool(std::string_view key) const;
  std::optional<std::vector<std::string>> getStringList(std::string_view key) const;  // only lists of texts
  std::optional<Json> getJson(std::string_view key) const;                           // any stored value

  // Each setter stores the value in memory and has the file written behind; the error tells
  // that the value cannot be stored (then nothing changed).
  Result<void, PrefsError> setString(std::string_view key, std::string value);
  Result<void, PrefsError> setInt(std::string_view key, std::int64_t value);
  Result<void, PrefsError> setDouble(std::string_view key, double value);
  Result<void, PrefsError> setBool(std::string_view key, bool value);
  Result<void, PrefsError> setStringList(std::string_view key, std::vector<std::string> value);
  Result<void, PrefsError> setJson(std::string_view key, Json value);
  // Sets every key of `values` (an object) as one change.
  Result<void, PrefsError> setMany(const Json& values);

  // Removing a missing key changes nothing and writes nothing.
  Result<void, PrefsError> remove(std::string_view key);
  Result<void, PrefsError> clear();

  bool contains(std::string_view key) const;
  std::vector<std::string> keys() const;  // in stored order

  // Blocks until every change made so far is in the file: waits for the running write, and
  // writes on the calling thread what is left (also retrying a write that failed). The error
  // tells that the file could not be written. Call it off the loop, or at exit.
  Result<void, PrefsError> flush();
  // The failure of the last write, none when it worked (or nothing was written yet).
  std::optional<PrefsError> writeError() const;
  // How many times the file was written (coalesced changes count once).
  std::uint64_t writeCount() const;

 private:
  struct Shared;
  PrefsOpenReport load();
  Result<void, PrefsError> store(std::string_view key, Json value);
  void change(const std::function<void(Json&)>& edit);

  std::shared_ptr<Shared> s_;
  QThreadPool* pool_;
  PrefsOpenReport report_;
};

}  // namespace grv
