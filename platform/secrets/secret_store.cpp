#include "platform/secrets/secret_store.h"

#include <QByteArray>
#include <system_error>

#include "platform/async/background_executor.h"
#include "platform/log/logger.h"
#include "platform/prefs/atomic_file.h"
#include "platform/prefs/data_folder.h"
#include "platform/secrets/file_secret_store.h"
#include "platform/secrets/keyring_secret_store.h"

namespace grv {

namespace fs = std::filesystem;

std::shared_ptr<SecretStore> openSecretStore(SecretStoreOptions options) {
  if (options.file.empty()) options.file = appDataFolder() / "secrets.json";
  auto file = std::make_shared<FileSecretStore>(options.file);
  const bool fileOnly = !options.useKeyring || qgetenv("GROVANTHEL_SECRET_STORE") == "file";
  if (fileOnly) {
    logger().info("Secrets are kept in " + file->name());
    return file;
  }
  auto store = std::make_shared<FallbackSecretStore>(std::make_shared<KeyringSecretStore>(options.keyringService), file);
  logger().info("Secrets are kept in " + store->name());
  return store;
}

namespace {

struct SecretFileRead {
  bool present = false;
  std::string content;
  std::string error;
};

}  // namespace

Task<Result<bool, SecretError>> moveFileIntoSecretStore(std::shared_ptr<SecretStore> store, std::string key,
                                                        fs::path file) {
  BackgroundExecutor executor;
  auto readWork = [file] {
    SecretFileRead out;
    auto text = readFileIfPresent(file);
    if (!text) out.error = text.error();
    else if (*text) {
      out.present = true;
      out.content = std::move(**text);
    }
    return out;
  };
  SecretFileRead old = co_await executor.run(std::move(readWork));
  if (!old.error.empty())
    co_return fail(SecretError{SecretError::Kind::failed, "cannot read " + file.string() + ": " + old.error});
  if (!old.present) co_return false;

  auto held = co_await store->read(key);
  if (!held) co_return fail(held.error());
  if (!*held) {
    auto written = co_await store->write(key, old.content);
    if (!written) co_return fail(written.error());
  }
  auto removeWork = [file] {
    std::error_code ec;
    fs::remove(file, ec);
    return ec ? ec.message() : std::string();
  };
  const std::string removeError = co_await executor.run(std::move(removeWork));
  if (!removeError.empty())
    co_return fail(SecretError{SecretError::Kind::failed, "cannot delete " + file.string() + ": " + removeError});
  logger().info("Moved " + file.string() + " into " + store->name() + " as \"" + key + "\"");
  co_return true;
}

}  // namespace grv
