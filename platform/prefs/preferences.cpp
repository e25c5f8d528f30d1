#include "platform/prefs/preferences.h"

#include <QThreadPool>

#include <condition_variable>
#include <functional>
#include <filesystem>
#include <mutex>

#include "platform/async/background_executor.h"
#include "platform/log/logger.h"
#include "platform/prefs/data_folder.h"

namespace grv {

namespace fs = std::filesystem;

// The state shared by the store and its write jobs (a job may outlive neither, but holds it).
struct Preferences::Shared {
  std::string path;
  mutable std::mutex mutex;
  std::condition_variable idle;
  Json values = Json::object();
  std::uint64_t version = 0;    // bumped by every change
  std::uint64_t attempted = 0;  // the version the last write tried
  std::uint64_t written = 0;    // the version in the file
  bool writing = false;         // a job (or flush) owns the writing
  std::optional<PrefsError> writeError;
  bool errorLogged = false;
  std::uint64_t writes = 0;

  // Writes until the file holds the latest version (or the latest attempt failed). Called with
  // the lock held and `writing` set; clears `writing` at the end.
  void drain(std::unique_lock<std::mutex>& lock) {
    while (attempted != version) {
      const std::uint64_t v = version;
      attempted = v;
      Json snapshot = values;
      lock.unlock();
      // Values are checked when they are set, so the dump cannot fail on them.
      auto result = writeFileAtomically(path, snapshot.dump(2));
      lock.lock();
      ++writes;
      if (result) {
        written = v;
        writeError.reset();
        errorLogged = false;
        continue;
      }
      writeError = PrefsError{result.error()};
      if (!errorLogged) {
        errorLogged = true;
        const std::string message = "Preferences could not be written to " + path;
        lock.unlock();
        logger().error(message, result.error());
        lock.lock();
      }
    }
    writing = false;
    idle.notify_all();
  }
};

namespace {

// A value that cannot be written (text that is not UTF-8) is refused before it is stored, so
// that one bad value never blocks every later write.
Result<void, PrefsError> checkWritable(const Json& value) {
  try {
    (void)value.dump();
  } catch (const std::exception& e) {
    return fail(PrefsError{std::string("value cannot be stored: ") + e.what()});
  }
  return {};
}

}  // namespace

Preferences::Preferences(std::string filePath, BackgroundExecutor* executor)
    : s_(std::make_shared<Shared>()), pool_(executor ? executor->pool() : QThreadPool::globalInstance()) {
  s_->path = std::move(filePath);
  std::lock_guard lock(s_->mutex);
  report_ = load();
}

Preferences::~Preferences() { (void)flush(); }

std::string Preferences::defaultPath() { return (appDataFolder() / "preferences.json").string(); }

const std::string& Preferences::path() const { return s_->path; }

PrefsOpenReport Preferences::reload() {
  (void)flush();
  std::lock_guard lock(s_->mutex);
  report_ = load();
  return report_;
}

// Called with the lock held.
PrefsOpenReport Preferences::load() {
  PrefsOpenReport report;
  const std::string& path = s_->path;
  s_->values = Json::object();
  s_->attempted = s_->written = s_->version;
  report.staleTempFiles = removeStaleTempFiles(path);
  auto text = readFileIfPresent(path);
  if (text && !*text) return report;
  if (!text) {
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(path, ec))) {
      report.outcome = PrefsOpenReport::Outcome::reset;
      report.error = text.error();
      return report;  // nothing to move aside when the file cannot even be looked at
    }
    report.outcome = PrefsOpenReport::Outcome::reset;
    report.error = text.error();
  } else if (auto parsed = parseJson(**text); !parsed || !parsed->is_object()) {
    report.outcome = PrefsOpenReport::Outcome::reset;
    report.formatError = true;
    report.error = parsed ? "not a JSON object: " + path : "not valid JSON: " + path;
  } else {
    s_->values = std::move(*parsed);
    report.outcome = PrefsOpenReport::Outcome::loaded;
    return report;
  }

  // Keep the unusable file as "<file>.corrupt-bak" (replacing an older backup) and start empty.
  if (auto backup = keepCorruptCopy(path)) {
    report.backupPath = backup->string();
  } else {
    // The old file stays where it is; it is replaced by the next write.
    report.backupError = backup.error();
  }
  return report;
}

std::optional<std::string> Preferences::getString(std::string_view key) const {
  std::lock_guard lock(s_->mutex);
  auto it = s_->values.find(key);
  if (it == s_->values.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

std::optional<std::int64_t> Preferences::getInt(std::string_view key) const {
  std::lock_guard lock(s_->mutex);
  auto it = s_->values.find(key);
  if (it == s_->values.end()) return std::nullopt;
  return int64Of(*it);
}

std::optional<double> Preferences::getDouble(std::string_view key) const {
  std::lock_guard lock(s_->mutex);
  auto it = s_->values.find(key);
  if (it == s_->values.end() || !it->is_number()) return std::nullopt;
  return it->get<double>();
}

std::optional<bool> Preferences::getBool(std::string_view key) const {
  std::lock_guard lock(s_->mutex);
  auto it = s_->values.find(key);
  if (it == s_->values.end() || !it->is_boolean()) return std::nullopt;
  return it->get<bool>();
}

std::optional<std::vector<std::string>> Preferences::getStringList(std::string_view key) const {
  std::lock_guard lock(s_->mutex);
  auto it = s_->values.find(key);
  if (it == s_->values.end() || !it->is_array()) return std::nullopt;
  std::vector<std::string> out;
  for (const auto& v : *it) {
    if (!v.is_string()) return std::nullopt;
    out.push_back(v.get<std::string>());
  }
  return out;
}

std::optional<Json> Preferences::getJson(std::string_view key) const {
  std::lock_guard lock(s_->mutex);
  auto it = s_->values.find(key);
  if (it == s_->values.end()) return std::nullopt;
  return *it;
}

Result<void, PrefsError> Preferences::setString(std::string_view key, std::string value) {
  return store(key, Json(std::move(value)));
}
Result<void, PrefsError> Preferences::setInt(std::string_view key, std::int64_t value) { return store(key, Json(value)); }
Result<void, PrefsError> Preferences::setDouble(std::string_view key, double value) { return store(key, Json(value)); }
Result<void, PrefsError> Preferences::setBool(std::string_view key, bool value) { return store(key, Json(value)); }
Result<void, PrefsError> Preferences::setStringList(std::string_view key, std::vector<std::string> value) {
  return store(key, Json(std::move(value)));
}
Result<void, PrefsError> Preferences::setJson(std::string_view key, Json value) { return store(key, std::move(value)); }

// Applies `edit` to the values as one change and has the file written behind: a job on the pool
// unless one is running already (it picks the change up).
void Preferences::change(const std::function<void(Json&)>& edit) {
  {
    std::lock_guard lock(s_->mutex);
    edit(s_->values);
    ++s_->version;
    if (s_->writing) return;
    s_->writing = true;
  }
  pool_->start([s = s_] {
    std::unique_lock lock(s->mutex);
    s->drain(lock);
  });
}

Result<void, PrefsError> Preferences::setMany(const Json& values) {
  if (!values.is_object()) return fail(PrefsError{"setMany needs an object of key -> value"});
  if (auto ok = checkWritable(values); !ok) return ok;
  change([&](Json& stored) {
    for (const auto& [k, v] : values.items()) stored[k] = v;
  });
  return {};
}

Result<void, PrefsError> Preferences::store(std::string_view key, Json value) {
  if (auto ok = checkWritable(Json(std::string(key))); !ok) return ok;
  if (auto ok = checkWritable(value); !ok) return ok;
  change([&](Json& stored) { stored[std::string(key)] = std::move(value); });
  return {};
}

Result<void, PrefsError> Preferences::remove(std::string_view key) {
  {
    std::lock_guard lock(s_->mutex);
    if (!s_->values.contains(key)) return {};
  }
  change([&](Json& stored) { stored.erase(std::string(key)); });
  return {};
}

Result<void, PrefsError> Preferences::clear() {
  change([](Json& stored) { stored = Json::object(); });
  return {};
}

bool Preferences::contains(std::string_view key) const {
  std::lock_guard lock(s_->mutex);
  return s_->values.contains(key);
}

std::vector<std::string> Preferences::keys() const {
  std::lock_guard lock(s_->mutex);
  std::vector<std::string> out;
  for (const auto& [k, v] : s_->values.items()) out.push_back(k);
  return out;
}

Result<void, PrefsError> Preferences::flush() {
  std::unique_lock lock(s_->mutex);
  s_->idle.wait(lock, [&] { return !s_->writing; });
  if (s_->written != s_->version) {
    s_->attempted = s_->written;  // try again also when the last attempt failed
    s_->writing = true;
    s_->drain(lock);
  }
  if (s_->writeError) return fail(*s_->writeError);
  return {};
}

std::optional<PrefsError> Preferences::writeError() const {
  std::lock_guard lock(s_->mutex);
  return s_->writeError;
}

std::uint64_t Preferences::writeCount() const {
  std::lock_guard lock(s_->mutex);
  return s_->writes;
}

}  // namespace grv
