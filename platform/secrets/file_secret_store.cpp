#include "platform/secrets/file_secret_store.h"

#include <system_error>

#include "platform/async/async_mutex.h"
#include "platform/async/background_executor.h"
#include "platform/json/json.h"
#include "platform/log/logger.h"
#include "platform/prefs/atomic_file.h"

namespace grv {

namespace fs = std::filesystem;

Result<SecretFileContent, std::string> loadSecretFile(const fs::path& file) {
  SecretFileContent content;
  content.staleTempFiles = removeStaleTempFiles(file);
  auto text = readFileIfPresent(file);
  if (!text) return fail(text.error());
  if (!*text) return content;
  // The parser's own message may quote the content: only the kind of fault is kept.
  auto parsed = parseJson(**text);
  if (!parsed) content.resetReason = "not valid JSON";
  else if (!parsed->is_object()) content.resetReason = "not a JSON object";
  else {
    for (const auto& [key, value] : parsed->items()) {
      if (!value.is_string()) {
        content.resetReason = "the value of \"" + key + "\" is not a text";
        break;
      }
      content.values[key] = value.get<std::string>();
    }
  }
  if (content.resetReason.empty()) {
    std::error_code ec;  // an older file may have a wider mode: the next write makes it 0600 too
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write, ec);
    return content;
  }
  content.values.clear();
  content.reset = true;
  if (auto backup = keepCorruptCopy(file)) content.backupPath = backup->string();
  return content;
}

Result<void, std::string> saveSecretFile(const fs::path& file, const std::map<std::string, std::string>& values) {
  Json object = Json::object();
  for (const auto& [key, value] : values) object[key] = value;
  return writeFileAtomically(file, toJsonText(object));
}

struct FileSecretStore::Shared {
  fs::path file;
  BackgroundExecutor executor;
  AsyncMutex mutex;  // one call at a time, in the order of the calls
  bool loaded = false;
  std::map<std::string, std::string> values;

  explicit Shared(fs::path f, BackgroundExecutor* e) : file(std::move(f)), executor(e ? e->pool() : nullptr) {}

  std::string name() const { return "the file " + file.string(); }
  SecretError failure(const std::string& what) const { return SecretError{SecretError::Kind::failed, what}; }
};

namespace {

using SecretShared = std::shared_ptr<FileSecretStore::Shared>;

// Reads the file on the first call (the caller holds the mutex).
Task<Result<void, SecretError>> loadSecretsOnce(SecretShared s) {
  if (s->loaded) co_return Result<void, SecretError>();
  auto work = [file = s->file] { return loadSecretFile(file); };
  auto content = co_await s->executor.run(std::move(work));
  if (!content) {
    logger().error("The secrets in " + s->file.string() + " cannot be read", content.error());
    co_return fail(s->failure("cannot read " + s->name() + ": " + content.error()));
  }
  if (content->reset)
    logger().error("The secrets file " + s->file.string() + " was unusable (" + content->resetReason + "): " +
                   (content->backupPath.empty() ? "it could not be kept aside" : "kept as " + content->backupPath) +
                   "; starting without secrets");
  s->values = std::move(content->values);
  s->loaded = true;
  co_return Result<void, SecretError>();
}

// Writes `values` as the file and, once it holds them, takes them as the store's values.
Task<Result<void, SecretError>> storeSecretValues(SecretShared s, std::map<std::string, std::string> values,
                                                  std::string key) {
  auto work = [file = s->file, values] { return saveSecretFile(file, values); };
  auto saved = co_await s->executor.run(std::move(work));
  if (!saved) {
    logger().error("The secret \"" + key + "\" could not be kept in " + s->file.string(), saved.error());
    co_return fail(s->failure("cannot write \"" + key + "\" to " + s->name() + ": " + saved.error()));
  }
  s->values = std::move(values);
  co_return Result<void, SecretError>();
}

Task<Result<std::optional<std::string>, SecretError>> readSecretFrom(SecretShared s, std::string key) {
  auto guard = co_await s->mutex.lock();
  auto loaded = co_await loadSecretsOnce(s);
  if (!loaded) co_return fail(loaded.error());
  auto it = s->values.find(key);
  if (it == s->values.end()) co_return std::optional<std::string>();
  co_return std::optional<std::string>(it->second);
}

Task<Result<void, SecretError>> writeSecretTo(SecretShared s, std::string key, std::string value) {
  auto guard = co_await s->mutex.lock();
  auto loaded = co_await loadSecretsOnce(s);
  if (!loaded) co_return fail(loaded.error());
  if (auto it = s->values.find(key); it != s->values.end() && it->second == value) co_return Result<void, SecretError>();
  auto values = s->values;
  values[key] = std::move(value);
  co_return co_await storeSecretValues(s, std::move(values), std::move(key));
}

Task<Result<void, SecretError>> removeSecretFrom(SecretShared s, std::string key) {
  auto guard = co_await s->mutex.lock();
  auto loaded = co_await loadSecretsOnce(s);
  if (!loaded) co_return fail(loaded.error());
  if (!s->values.contains(key)) co_return Result<void, SecretError>();
  auto values = s->values;
  values.erase(key);
  co_return co_await storeSecretValues(s, std::move(values), std::move(key));
}

}  // namespace

FileSecretStore::FileSecretStore(fs::path file, BackgroundExecutor* executor)
    : s_(std::make_shared<Shared>(std::move(file), executor)) {}

FileSecretStore::~FileSecretStore() = default;

Task<Result<std::optional<std::string>, SecretError>> FileSecretStore::read(std::string key) {
  return readSecretFrom(s_, std::move(key));
}

Task<Result<void, SecretError>> FileSecretStore::write(std::string key, std::string value) {
  return writeSecretTo(s_, std::move(key), std::move(value));
}

Task<Result<void, SecretError>> FileSecretStore::remove(std::string key) { return removeSecretFrom(s_, std::move(key)); }

std::string FileSecretStore::name() const { return s_->name(); }

const fs::path& FileSecretStore::file() const { return s_->file; }

}  // namespace grv
