#pragma once
// FileSecretStore: the secrets in one JSON file (an object of key -> text), mode 0600.
//
// The file is read once, on the first call, and every change is written as a whole, atomically
// (writeFileAtomically: a temporary file of mode 0600 in the same folder, fsync, rename), on the
// BackgroundExecutor, never on the loop; a crash leaves the old file or the new one, and the
// temporary files it leaves are removed at the next read. A change is made in memory only once
// the file holds it, so a failed write changes nothing. Calls run one after the other, in the
// order they were made.
//
// A file that is not a JSON object of texts is kept as "<file>.corrupt-bak" (mode 0600) and the
// store starts empty; a file that cannot be read at all is left alone and every call fails, so
// nothing stored is overwritten. Logs name the file, never a value.
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "platform/result/result.h"
#include "platform/secrets/secret_store.h"

namespace grv {

class BackgroundExecutor;

// What reading the file found (blocking; run it off the loop).
struct SecretFileContent {
  std::map<std::string, std::string> values;
  bool reset = false;            // the file was unusable: kept as backup, the values start empty
  std::string resetReason;       // why (never the content)
  std::string backupPath;        // where the old file was kept (reset only; empty when that failed)
  int staleTempFiles = 0;        // temporary files of an interrupted write, removed
};

// Reads the file (a missing file is empty). The error: the file exists but cannot be read.
Result<SecretFileContent, std::string> loadSecretFile(const std::filesystem::path& file);
// Writes every value as the whole file, atomically, mode 0600 (blocking).
Result<void, std::string> saveSecretFile(const std::filesystem::path& file,
                                         const std::map<std::string, std::string>& values);

class FileSecretStore final : public SecretStore {
 public:
  // Works on `executor`'s pool (default: the process's background pool).
  explicit FileSecretStore(std::filesystem::path file, BackgroundExecutor* executor = nullptr);
  ~FileSecretStore() override;

  Task<Result<std::optional<std::string>, SecretError>> read(std::string key) override;
  Task<Result<void, SecretError>> write(std::string key, std::string value) override;
  Task<Result<void, SecretError>> remove(std::string key) override;
  std::string name() const override;

  const std::filesystem::path& file() const;

  struct Shared;

 private:
  std::shared_ptr<Shared> s_;
};

}  // namespace grv
