#pragma once
// KeyringSecretStore: the secrets in the system key ring (the Secret Service on Linux), through
// QtKeychain, under one service name. A key ring that is missing answers with the error kind
// `unavailable`, one whose access the user refused (a declined unlock) with `declined`;
// openSecretStore() then turns to the file, or to memory for the run (FallbackSecretStore).
// QtKeychain runs its jobs one after the other in the order they were started.
#include <string>

#include "platform/secrets/secret_store.h"

namespace grv {

class KeyringSecretStore final : public SecretStore {
 public:
  explicit KeyringSecretStore(std::string service);

  Task<Result<std::optional<std::string>, SecretError>> read(std::string key) override;
  Task<Result<void, SecretError>> write(std::string key, std::string value) override;
  Task<Result<void, SecretError>> remove(std::string key) override;
  std::string name() const override { return "the key ring"; }

 private:
  std::string service_;
};

// Uses `primary` until it answers `unavailable`, then `fallback` for the rest of the process
// (logged once, naming both stores). When the primary answers `declined` (the user refused to
// unlock the key ring), the values are kept in memory for the rest of the process and nothing
// new reaches the fallback: a new store (the next start) asks the primary again. A key that the
// primary lacks is also looked for in the fallback, where an earlier run without key ring kept
// it, and moved into the primary (while in memory it is read from there, not moved); a remove
// clears every place, so no copy outlives a sign-out.
class FallbackSecretStore final : public SecretStore {
 public:
  FallbackSecretStore(std::shared_ptr<SecretStore> primary, std::shared_ptr<SecretStore> fallback);
  ~FallbackSecretStore() override;

  Task<Result<std::optional<std::string>, SecretError>> read(std::string key) override;
  Task<Result<void, SecretError>> write(std::string key, std::string value) override;
  Task<Result<void, SecretError>> remove(std::string key) override;
  std::string name() const override;

  // Whether the fallback has taken over.
  bool usesFallback() const;
  // Whether the values are kept in memory for this run (the primary declined).
  bool keepsInMemory() const;

  struct Shared;

 private:
  std::shared_ptr<Shared> s_;
};

}  // namespace grv
