#pragma once
// KeyringSecretStore: the secrets in the system key ring (the Secret Service on Linux), through
// QtKeychain, under one service name. A key ring that is missing or refuses answers with the
// error kind `unavailable`; openSecretStore() then turns to the file (FallbackSecretStore).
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
// (logged once, naming both stores). A key that the primary lacks is also looked for in the
// fallback, where an earlier run without key ring kept it, and moved into the primary; a remove
// clears both, so no copy outlives a sign-out.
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

  struct Shared;

 private:
  std::shared_ptr<Shared> s_;
};

}  // namespace grv
