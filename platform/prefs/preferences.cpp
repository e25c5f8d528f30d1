#include "platform/prefs/preferences.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <QStandardPaths>

namespace grv {

namespace fs = std::filesystem;

namespace {

std::string errnoText(const std::string& what) { return what + ": " + std::strerror(errno); }

bool writeAll(int fd, const std::string& data) {
  std::size_t done = 0;
  while (done < data.size()) {
    ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// Writes `data` to `path` through a temporary file in the same folder: write, fsync, rename,
// then fsync the folder so that the rename itself is on disk.
Result<void, PrefsError> writeAtomically(const std::string& path, const std::string& data) {
  fs::path target(path);
  fs::path folder = target.parent_path();
  if (folder.empty()) folder = ".";
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec) return fail(PrefsError{"cannot create folder " + folder.string() + ": " + ec.message()});

  std::string tmpl = path + ".tmp-XXXXXX";
  int fd = ::mkstemp(tmpl.data());
  if (fd < 0) return fail(PrefsError{errnoText("cannot create temporary file for " + path)});
  auto failWith = [&](const std::string& what) {
    PrefsError error{errnoText(what)};
    if (fd >= 0) ::close(fd);
    ::unlink(tmpl.c_str());
    return fail(std::move(error));
  };
  if (!writeAll(fd, data)) return failWith("cannot write " + tmpl);
  if (::fsync(fd) != 0) return failWith("cannot flush " + tmpl);
  int closed = ::close(fd);
  fd = -1;
  if (closed != 0) return failWith("cannot close " + tmpl);
  if (::rename(tmpl.c_str(), path.c_str()) != 0) return failWith("cannot replace " + path);
  int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
  if (dirFd >= 0) {
    ::fsync(dirFd);  // best effort: the data itself is already on disk
    ::close(dirFd);
  }
  return {};
}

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

Preferences::Preferences(std::string filePath) : path_(std::move(filePath)) { report_ = load(); }

std::string Preferences::defaultPath() {
  QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
  return (fs::path(folder.toStdString()) / "preferences.json").string();
}

PrefsOpenReport Preferences::reload() {
  std::lock_guard lock(mutex_);
  report_ = load();
  return report_;
}

PrefsOpenReport Preferences::load() {
  PrefsOpenReport report;
  values_ = Json::object();
  std::error_code ec;
  bool exists = fs::exists(path_, ec);
  if (ec) {
    report.outcome = PrefsOpenReport::Outcome::reset;
    report.error = "cannot check " + path_ + ": " + ec.message();
    return report;  // nothing to move aside when the file cannot even be looked at
  }
  if (!exists) return report;

  std::ifstream in(path_, std::ios::binary);
  std::ostringstream text;
  if (in) text << in.rdbuf();
  if (!in || in.bad()) {
    report.outcome = PrefsOpenReport::Outcome::reset;
    report.error = "cannot read " + path_;
  } else if (auto parsed = parseJson(text.str()); !parsed || !parsed->is_object()) {
    report.outcome = PrefsOpenReport::Outcome::reset;
    report.formatError = true;
    report.error = parsed ? "not a JSON object: " + path_ : "not valid JSON: " + path_;
  } else {
    values_ = std::move(*parsed);
    report.outcome = PrefsOpenReport::Outcome::loaded;
    return report;
  }

  // Keep the unusable file as "<file>.corrupt-bak" (replacing an older backup) and start empty.
  std::string backup = path_ + std::string(kCorruptBackupSuffix);
  fs::remove(backup, ec);
  ec.clear();
  fs::rename(path_, backup, ec);
  if (ec) {
    std::error_code copyEc;
    fs::copy_file(path_, backup, fs::copy_options::overwrite_existing, copyEc);
    if (!copyEc) {
      ec.clear();
      fs::remove(path_, ec);
    } else {
      ec = copyEc;
    }
  }
  if (ec) {
    // The old file stays where it is; it is replaced by the next write.
    report.backupError = "cannot keep " + path_ + " as " + backup + ": " + ec.message();
  } else {
    report.backupPath = backup;
  }
  return report;
}

std::optional<std::string> Preferences::getString(std::string_view key) const {
  std::lock_guard lock(mutex_);
  auto it = values_.find(key);
  if (it == values_.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

std::optional<std::int64_t> Preferences::getInt(std::string_view key) const {
  std::lock_guard lock(mutex_);
  auto it = values_.find(key);
  if (it == values_.end() || !it->is_number_integer()) return std::nullopt;
  return it->get<std::int64_t>();
}

std::optional<double> Preferences::getDouble(std::string_view key) const {
  std::lock_guard lock(mutex_);
  auto it = values_.find(key);
  if (it == values_.end() || !it->is_number()) return std::nullopt;
  return it->get<double>();
}

std::optional<bool> Preferences::getBool(std::string_view key) const {
  std::lock_guard lock(mutex_);
  auto it = values_.find(key);
  if (it == values_.end() || !it->is_boolean()) return std::nullopt;
  return it->get<bool>();
}

std::optional<std::vector<std::string>> Preferences::getStringList(std::string_view key) const {
  std::lock_guard lock(mutex_);
  auto it = values_.find(key);
  if (it == values_.end() || !it->is_array()) return std::nullopt;
  std::vector<std::string> out;
  for (const auto& v : *it) {
    if (!v.is_string()) return std::nullopt;
    out.push_back(v.get<std::string>());
  }
  return out;
}

std::optional<Json> Preferences::getJson(std::string_view key) const {
  std::lock_guard lock(mutex_);
  auto it = values_.find(key);
  if (it == values_.end()) return std::nullopt;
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

Result<void, PrefsError> Preferences::setMany(const Json& values) {
  if (!values.is_object()) return fail(PrefsError{"setMany needs an object of key -> value"});
  if (auto ok = checkWritable(values); !ok) return ok;
  std::lock_guard lock(mutex_);
  for (const auto& [k, v] : values.items()) values_[k] = v;
  return writeLocked();
}


Result<void, PrefsError> Preferences::store(std::string_view key, Json value) {
  if (auto ok = checkWritable(Json(std::string(key))); !ok) return ok;
  if (auto ok = checkWritable(value); !ok) return ok;
  std::lock_guard lock(mutex_);
  values_[std::string(key)] = std::move(value);
  return writeLocked();
}

Result<void, PrefsError> Preferences::remove(std::string_view key) {
  std::lock_guard lock(mutex_);
  auto it = values_.find(key);
  if (it == values_.end()) return {};
  values_.erase(it);
  return writeLocked();
}

Result<void, PrefsError> Preferences::clear() {
  std::lock_guard lock(mutex_);
  values_ = Json::object();
  return writeLocked();
}

bool Preferences::contains(std::string_view key) const {
  std::lock_guard lock(mutex_);
  return values_.contains(key);
}

std::vector<std::string> Preferences::keys() const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> out;
  for (const auto& [k, v] : values_.items()) out.push_back(k);
  return out;
}

Result<void, PrefsError> Preferences::writeLocked() {
  return writeAtomically(path_, values_.dump(2));
}

}  // namespace grv
