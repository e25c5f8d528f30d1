#include "platform/secrets/keyring_secret_store.h"

#include <qt6keychain/keychain.h>

#include <map>

#include "platform/async/async_mutex.h"
#include "platform/async/completer.h"
#include "platform/log/logger.h"

namespace grv {

// ---- KeyringSecretStore ----

namespace {

// Jobs are released on a later turn: the coroutine resumes inside the job's own signal.
struct KeyringJobRelease {
  void operator()(QKeychain::Job* job) const { job->deleteLater(); }
};
template <class J>
using KeyringJob = std::unique_ptr<J, KeyringJobRelease>;

// Starts the job and waits for its end; gives its error code.
Task<QKeychain::Error> runKeyringJob(QKeychain::Job* job, std::string key) {
  job->setAutoDelete(false);
  job->setInsecureFallback(false);
  job->setKey(QString::fromStdString(key));
  Completer<int> finished;
  QObject::connect(job, &QKeychain::Job::finished,
                   [finished](QKeychain::Job* done) mutable { finished.complete(static_cast<int>(done->error())); });
  job->start();
  const int error = co_await finished.future();
  co_return static_cast<QKeychain::Error>(error);
}

SecretError keyringError(const QKeychain::Job& job, const std::string& what) {
  // Deleting an entry can fail on its own; a refused access (a declined unlock of a locked key
  // ring) means the key ring is there; every other error means it cannot serve.
  auto kind = SecretError::Kind::unavailable;
  if (job.error() == QKeychain::CouldNotDeleteEntry) kind = SecretError::Kind::failed;
  if (job.error() == QKeychain::AccessDeniedByUser || job.error() == QKeychain::AccessDenied)
    kind = SecretError::Kind::declined;
  return SecretError{kind, "the key ring cannot " + what + ": " + job.errorString().toStdString()};
}

}  // namespace

KeyringSecretStore::KeyringSecretStore(std::string service) : service_(std::move(service)) {}

Task<Result<std::optional<std::string>, SecretError>> KeyringSecretStore::read(std::string key) {
  KeyringJob<QKeychain::ReadPasswordJob> job(new QKeychain::ReadPasswordJob(QString::fromStdString(service_)));
  const QKeychain::Error error = co_await runKeyringJob(job.get(), key);
  if (error == QKeychain::EntryNotFound) co_return std::optional<std::string>();
  if (error != QKeychain::NoError) co_return fail(keyringError(*job, "read \"" + key + "\""));
  co_return std::optional<std::string>(job->binaryData().toStdString());
}

Task<Result<void, SecretError>> KeyringSecretStore::write(std::string key, std::string value) {
  KeyringJob<QKeychain::WritePasswordJob> job(new QKeychain::WritePasswordJob(QString::fromStdString(service_)));
  job->setBinaryData(QByteArray::fromStdString(value));
  const QKeychain::Error error = co_await runKeyringJob(job.get(), key);
  if (error != QKeychain::NoError) co_return fail(keyringError(*job, "write \"" + key + "\""));
  co_return Result<void, SecretError>();
}

Task<Result<void, SecretError>> KeyringSecretStore::remove(std::string key) {
  KeyringJob<QKeychain::DeletePasswordJob> job(new QKeychain::DeletePasswordJob(QString::fromStdString(service_)));
  const QKeychain::Error error = co_await runKeyringJob(job.get(), key);
  if (error != QKeychain::NoError && error != QKeychain::EntryNotFound)
    co_return fail(keyringError(*job, "remove \"" + key + "\""));
  co_return Result<void, SecretError>();
}

// ---- FallbackSecretStore ----

struct FallbackSecretStore::Shared {
  std::shared_ptr<SecretStore> primary;
  std::shared_ptr<SecretStore> fallback;
  AsyncMutex mutex;  // one call at a time, so a switch of store never reorders calls
  enum class Serving { primary, memory, fallback };
  Serving serving = Serving::primary;
  // While in memory: each key written or removed in this run (nullopt: removed).
  std::map<std::string, std::optional<std::string>> memory;

  // From now on the fallback serves; said once.
  void turnToFallback(const SecretError& why) {
    if (serving != Serving::primary) return;
    serving = Serving::fallback;
    logger().warning("The key ring is not available: secrets are kept in " + fallback->name(), why.message);
  }
  // From now on memory serves, until the process ends; said once.
  void keepInMemory(const SecretError& why) {
    if (serving != Serving::primary) return;
    serving = Serving::memory;
    logger().warning("Access to the key ring was refused: secrets are kept in memory until the program ends; "
                     "the next start asks the key ring again",
                     why.message);
  }
  // Switches away from the primary after an answer that says it cannot serve. True when it did.
  bool leavePrimaryAfter(const SecretError& error) {
    if (error.kind == SecretError::Kind::unavailable) turnToFallback(error);
    else if (error.kind == SecretError::Kind::declined) keepInMemory(error);
    else return false;
    return true;
  }
};

namespace {

using FallbackShared = std::shared_ptr<FallbackSecretStore::Shared>;
using Serving = FallbackSecretStore::Shared::Serving;

Task<Result<std::optional<std::string>, SecretError>> readWithFallback(FallbackShared s, std::string key) {
  auto guard = co_await s->mutex.lock();
  if (s->serving == Serving::primary) {
    auto found = co_await s->primary->read(key);
    if (found && *found) co_return found;
    if (!found && !s->leavePrimaryAfter(found.error())) co_return found;
    if (found) {
      // Not in the key ring: a run without one may have kept it in the fallback. Move it over.
      auto kept = co_await s->fallback->read(key);
      if (!kept || !*kept) co_return std::optional<std::string>();
      auto moved = co_await s->primary->write(key, **kept);
      if (moved) {
        auto cleared = co_await s->fallback->remove(key);
        if (!cleared) logger().warning("A moved secret stays in " + s->fallback->name(), cleared.error().message);
      } else {
        s->leavePrimaryAfter(moved.error());
      }
      co_return kept;
    }
  }
  if (s->serving == Serving::memory) {
    if (auto it = s->memory.find(key); it != s->memory.end()) co_return std::optional<std::string>(it->second);
    // A copy that a run without key ring kept stays readable where it is; nothing is written there.
  }
  co_return co_await s->fallback->read(key);
}

Task<Result<void, SecretError>> writeWithFallback(FallbackShared s, std::string key, std::string value) {
  auto guard = co_await s->mutex.lock();
  if (s->serving == Serving::primary) {
    auto written = co_await s->primary->write(key, value);
    if (written || !s->leavePrimaryAfter(written.error())) co_return written;
  }
  if (s->serving == Serving::memory) {
    s->memory[key] = std::move(value);
    co_return Result<void, SecretError>();
  }
  co_return co_await s->fallback->write(key, value);
}

Task<Result<void, SecretError>> removeWithFallback(FallbackShared s, std::string key) {
  auto guard = co_await s->mutex.lock();
  std::optional<Result<void, SecretError>> primary;
  if (s->serving == Serving::primary) {
    auto removed = co_await s->primary->remove(key);
    if (removed || !s->leavePrimaryAfter(removed.error())) primary = removed;
  }
  if (s->serving == Serving::memory) s->memory[key] = std::nullopt;
  // Also from the fallback, where an earlier run may have kept a copy (nothing is written when
  // it holds none).
  auto cleared = co_await s->fallback->remove(key);
  if (primary && !*primary) co_return std::move(*primary);
  co_return cleared;
}

}  // namespace

FallbackSecretStore::FallbackSecretStore(std::shared_ptr<SecretStore> primary, std::shared_ptr<SecretStore> fallback)
    : s_(std::make_shared<Shared>()) {
  s_->primary = std::move(primary);
  s_->fallback = std::move(fallback);
}

FallbackSecretStore::~FallbackSecretStore() = default;

Task<Result<std::optional<std::string>, SecretError>> FallbackSecretStore::read(std::string key) {
  return readWithFallback(s_, std::move(key));
}

Task<Result<void, SecretError>> FallbackSecretStore::write(std::string key, std::string value) {
  return writeWithFallback(s_, std::move(key), std::move(value));
}

Task<Result<void, SecretError>> FallbackSecretStore::remove(std::string key) {
  return removeWithFallback(s_, std::move(key));
}

std::string FallbackSecretStore::name() const {
  switch (s_->serving) {
    case Serving::fallback: return s_->fallback->name();
    case Serving::memory: return "memory (access to " + s_->primary->name() + " was refused)";
    case Serving::primary: break;
  }
  return s_->primary->name() + " (else " + s_->fallback->name() + ")";
}

bool FallbackSecretStore::usesFallback() const { return s_->serving == Serving::fallback; }

bool FallbackSecretStore::keepsInMemory() const { return s_->serving == Serving::memory; }

}  // namespace grv
