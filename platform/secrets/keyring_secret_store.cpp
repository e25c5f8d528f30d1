#include "platform/secrets/keyring_secret_store.h"

#include <qt6keychain/keychain.h>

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
  // Deleting an entry can fail on its own; every other error means the key ring cannot serve.
  const auto kind = job.error() == QKeychain::CouldNotDeleteEntry ? SecretError::Kind::failed : SecretError::Kind::unavailable;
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
  AsyncMutex mutex;  // one call at a time, so a switch to the fallback never reorders calls
  bool usingFallback = false;

  // From now on the fallback serves; said once.
  void turnToFallback(const SecretError& why) {
    if (usingFallback) return;
    usingFallback = true;
    logger().warning("The key ring is not available: secrets are kept in " + fallback->name(), why.message);
  }
};

namespace {

using FallbackShared = std::shared_ptr<FallbackSecretStore::Shared>;

Task<Result<std::optional<std::string>, SecretError>> readWithFallback(FallbackShared s, std::string key) {
  auto guard = co_await s->mutex.lock();
  if (!s->usingFallback) {
    auto found = co_await s->primary->read(key);
    if (found && *found) co_return found;
    if (!found && found.error().kind != SecretError::Kind::unavailable) co_return found;
    if (!found) {
      s->turnToFallback(found.error());
    } else {
      // Not in the key ring: a run without one may have kept it in the fallback. Move it over.
      auto kept = co_await s->fallback->read(key);
      if (!kept || !*kept) co_return std::optional<std::string>();
      auto moved = co_await s->primary->write(key, **kept);
      if (moved) {
        auto cleared = co_await s->fallback->remove(key);
        if (!cleared) logger().warning("A moved secret stays in " + s->fallback->name(), cleared.error().message);
      } else if (moved.error().kind == SecretError::Kind::unavailable) {
        s->turnToFallback(moved.error());
      }
      co_return kept;
    }
  }
  co_return co_await s->fallback->read(key);
}

Task<Result<void, SecretError>> writeWithFallback(FallbackShared s, std::string key, std::string value) {
  auto guard = co_await s->mutex.lock();
  if (!s->usingFallback) {
    auto written = co_await s->primary->write(key, value);
    if (written || written.error().kind != SecretError::Kind::unavailable) co_return written;
    s->turnToFallback(written.error());
  }
  co_return co_await s->fallback->write(key, value);
}

Task<Result<void, SecretError>> removeWithFallback(FallbackShared s, std::string key) {
  auto guard = co_await s->mutex.lock();
  std::optional<Result<void, SecretError>> primary;
  if (!s->usingFallback) {
    auto removed = co_await s->primary->remove(key);
    if (!removed && removed.error().kind == SecretError::Kind::unavailable) s->turnToFallback(removed.error());
    else primary = removed;
  }
  // Also from the fallback, where an earlier run may have kept a copy.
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
  return s_->usingFallback ? s_->fallback->name() : s_->primary->name() + " (else " + s_->fallback->name() + ")";
}

bool FallbackSecretStore::usesFallback() const { return s_->usingFallback; }

}  // namespace grv
