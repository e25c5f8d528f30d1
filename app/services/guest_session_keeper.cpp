#include "app/services/guest_session_keeper.h"

#include "platform/backend/backend_error.h"
#include "platform/log/logger.h"
#include "platform/secrets/secret_store.h"

namespace grv {

GuestSessionKeeper::GuestSessionKeeper(AuthClient& auth, std::shared_ptr<SecretStore> secrets)
    : auth_(auth), secrets_(std::move(secrets)) {}

void GuestSessionKeeper::start() {
  events_.cancel();
  std::weak_ptr<GuestSessionKeeper> weak = weak_from_this();
  events_ = auth_.authStateChanges().listen(
      [weak](const AuthState& state) {
        if (auto self = weak.lock()) self->handle(state.session);
      },
      [](std::exception_ptr) {});
  handle(auth_.currentSession());
}

void GuestSessionKeeper::handle(const std::optional<Session>& session) {
  if (!session) return;
  if (session->user.isAnonymous) {
    spawn(storeSnapshot(*session));
    return;
  }
  spawnFn([self = shared_from_this()]() -> Task<void> {
    if (co_await self->hasRestorableGuest()) co_await self->clear();
  });
}

Task<void> GuestSessionKeeper::storeSnapshot(Session session) {
  auto secrets = secrets_;
  const std::string userId = session.user.id;
  auto stored = co_await secrets->write(kSnapshotKey, toJsonText(session.toJson()));
  if (!stored) {
    logger().debug("GuestSessionKeeper: the snapshot could not be stored in " + secrets->name() + ": " +
                   stored.error().message);
    co_return;
  }
  logger().debug("GuestSessionKeeper: snapshot stored for " + userId);
}

Task<std::optional<std::string>> GuestSessionKeeper::readSnapshot() {
  auto secrets = secrets_;
  auto read = co_await secrets->read(kSnapshotKey);
  if (!read) {
    logger().debug("GuestSessionKeeper: " + secrets->name() + " could not be read: " + read.error().message);
    co_return std::nullopt;
  }
  if (!*read || (*read)->empty()) co_return std::nullopt;
  co_return std::move(*read);
}

Task<bool> GuestSessionKeeper::hasRestorableGuest() {
  auto self = shared_from_this();
  co_return (co_await self->readSnapshot()).has_value();
}

Task<void> GuestSessionKeeper::clear() {
  auto secrets = secrets_;
  auto removed = co_await secrets->remove(kSnapshotKey);
  if (!removed) logger().debug("GuestSessionKeeper: " + secrets->name() + " could not remove the snapshot: " +
                               removed.error().message);
}

Task<std::optional<std::string>> GuestSessionKeeper::restore() {
  auto self = shared_from_this();
  AuthClient& auth = self->auth_;
  if (const auto user = auth.currentUser()) {
    if (user->isAnonymous) co_return std::string(user->id);
    logger().debug("GuestSessionKeeper: refusing restore, " + user->id + " is signed in");
    co_return std::nullopt;
  }
  const auto snapshot = co_await self->readSnapshot();
  if (!snapshot) co_return std::nullopt;
  bool clearSnapshot = false;
  try {
    const AuthResponse reply = co_await auth.recoverSession(*snapshot);
    if (!reply.user) co_return std::nullopt;
    logger().debug("GuestSessionKeeper: guest session restored for " + reply.user->id);
    if (reply.session) co_await self->storeSnapshot(*reply.session);
    co_return std::string(reply.user->id);
  } catch (const BackendException& e) {
    // No answer, or a busy or failing service (429, 5xx): the guest may come back later.
    if (!isRetryableAuthFailure(e)) {
      logger().debug("GuestSessionKeeper: restore failed (" + e.message() + ")");
      clearSnapshot = true;
    }
  } catch (...) {
    // Any other error keeps the snapshot for a later try.
  }
  if (clearSnapshot) co_await self->clear();
  co_return std::nullopt;
}

}  // namespace grv
