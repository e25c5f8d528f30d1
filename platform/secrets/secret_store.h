#pragma once
// SecretStore: small secrets of the app (the backend session, the browser sign-in's code
// verifier, the guest session snapshot) kept between runs, by key.
//
// openSecretStore() gives the system key ring (the Secret Service, through QtKeychain) with one
// file of mode 0600 in the app data folder as its fallback: a key ring that is absent (no D-Bus
// session, no Secret Service) hands every later call to the file, and says so once in the log. A
// key ring that is there but whose unlock the user declined keeps the secrets in memory for the
// rest of the run, never in the file; the next start asks the key ring again.
// GROVANTHEL_SECRET_STORE=file (set for every test) uses the file alone, so no test touches the
// real key ring.
//
// Every operation of a store takes effect in the order it was called, also when the caller does
// not wait for it (a write started before a read is seen by that read). Errors and logs name the
// store and the key, never a stored value.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/async/task.h"
#include "platform/result/result.h"

namespace grv {

struct SecretError {
  enum class Kind {
    unavailable,  // the store cannot be used at all (no key ring)
    declined,     // the store is there, but access to it was refused (a declined unlock)
    failed,       // this operation failed (a file that cannot be written, ...)
  };
  Kind kind = Kind::failed;
  std::string message;  // names the store and the key, never a value
  bool operator==(const SecretError&) const = default;
};

// The keys the app keeps.
inline constexpr const char* kBackendSessionSecret = "backend_session";
inline constexpr const char* kCodeVerifierSecret = "pkce_code_verifier";
inline constexpr const char* kGuestSessionSnapshotSecret = "guest_session_snapshot";

class SecretStore {
 public:
  virtual ~SecretStore() = default;

  // The value kept under `key`; nullopt when there is none.
  virtual Task<Result<std::optional<std::string>, SecretError>> read(std::string key) = 0;
  virtual Task<Result<void, SecretError>> write(std::string key, std::string value) = 0;
  // Removing a key that is not kept succeeds.
  virtual Task<Result<void, SecretError>> remove(std::string key) = 0;
  // Which store this is, for logs: "the key ring", "the file /home/u/.local/share/Grovanthel/secrets.json".
  virtual std::string name() const = 0;
};

struct SecretStoreOptions {
  // The fallback file; empty: "secrets.json" in appDataFolder().
  std::filesystem::path file;
  // false, or the environment's GROVANTHEL_SECRET_STORE=file: the file alone, no key ring.
  bool useKeyring = true;
  // The key ring's service name under which the keys are kept.
  std::string keyringService = "Grovanthel";
};

// The app's store: the key ring with the file as its fallback (see the top of this file).
std::shared_ptr<SecretStore> openSecretStore(SecretStoreOptions options = {});

// Moves a secret that an earlier build kept in a file of its own (such as "session.json") into
// the store, once: when the store has no value under `key`, the file's content is written there;
// the file is deleted once the store holds a value (also when it held one already, which is the
// newer). True when the file was there and is gone. A failed write keeps the file, so nothing
// is lost; the next start tries again.
Task<Result<bool, SecretError>> moveFileIntoSecretStore(std::shared_ptr<SecretStore> store, std::string key,
                                                        std::filesystem::path file);

}  // namespace grv
