#pragma once
// GuestSessionKeeper: keeps a snapshot of the latest guest session in the secret store (key
// "guest_session_snapshot", never in the preferences or a log), so that the sign-in page can
// offer a way back into the guest account whenever nobody is signed in; it drops the snapshot as
// soon as a registered user signs in.
//
// The start-up starts the process keeper after the backend client exists; sign-out and account
// deletion clear the snapshot. Every token refresh of the guest's session is stored, so the
// snapshot always holds the newest tokens. The keeper never reports errors: storage failures are
// logged (naming the store, never contents) and restore() answers none whenever no guest session
// can be entered.
#include <memory>
#include <optional>
#include <string>

#include "platform/async/stream.h"
#include "platform/async/task.h"
#include "platform/backend/auth.h"

namespace grv {

class SecretStore;

class GuestSessionKeeper : public std::enable_shared_from_this<GuestSessionKeeper> {
 public:
  static constexpr const char* kSnapshotKey = "guest_session_snapshot";  // kGuestSessionSnapshotSecret

  GuestSessionKeeper(AuthClient& auth, std::shared_ptr<SecretStore> secrets);

  // Follows the authentication events (a second call replaces the first subscription) and
  // handles the current session at once.
  void start();
  // Whether a snapshot is stored (a read error counts as none).
  Task<bool> hasRestorableGuest();
  // Enters the kept guest session: the guest's id, or none. A guest already signed in answers
  // its own id; a registered user signed in: none (snapshot kept). No answer or a busy or
  // failing service (429, 5xx) keeps the snapshot; a refused session (its refresh token unknown or
  // used, an unreadable snapshot) clears it.
  Task<std::optional<std::string>> restore();
  // Removes the snapshot (errors ignored).
  Task<void> clear();

 private:
  void handle(const std::optional<Session>& session);
  Task<void> storeSnapshot(Session session);
  Task<std::optional<std::string>> readSnapshot();

  AuthClient& auth_;
  std::shared_ptr<SecretStore> secrets_;
  Subscription events_;
};

}  // namespace grv
