#pragma once
// AuthRepository: the sign-in and account operations of the backend's authentication service
// and of the server functions that act on whole accounts. Operations that wait hand their answer
// to a completion (called exactly once, on the loop); they never throw to the caller.
//
// The domain sees a session only through its user (SignedInUser): tokens stay in the backend
// client and its secret store.
#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "app/3_domain/core/completion.h"
#include "app/3_domain/core/failures/auth_failures.h"
#include "platform/json/json.h"
#include "platform/result/result.h"

namespace grv {

// The user of a backend session, as the application reads it.
struct SignedInUser {
  std::string id;
  std::optional<std::string> email;
  std::optional<std::string> newEmail;          // an address change waiting for confirmation
  std::optional<std::string> emailConfirmedAt;  // absent while unconfirmed
  bool isAnonymous = false;                     // a guest
  Json userMetadata = Json::object();

  // The metadata flag "needs_onboarding" is exactly true.
  bool needsOnboarding() const;
  bool operator==(const SignedInUser&) const = default;
};

enum class AuthEventKind { initialSession, signedIn, signedOut, tokenRefreshed, userUpdated, passwordRecovery };
// "INITIAL_SESSION", "SIGNED_IN", "SIGNED_OUT", "TOKEN_REFRESHED", "USER_UPDATED", "PASSWORD_RECOVERY"
std::string_view authEventKindName(AuthEventKind kind);

// One authentication event: its kind and the user of the session it carries (none: no session).
struct AuthChange {
  AuthEventKind kind = AuthEventKind::initialSession;
  std::optional<SignedInUser> sessionUser;
};

// A listener registration; cancelled by cancel() or when destroyed.
class AuthWatch {
 public:
  AuthWatch() = default;
  explicit AuthWatch(std::function<void()> cancel) : cancel_(std::move(cancel)) {}
  AuthWatch(AuthWatch&& other) noexcept : cancel_(std::exchange(other.cancel_, nullptr)) {}
  AuthWatch& operator=(AuthWatch&& other) noexcept {
    if (this != &other) {
      cancel();
      cancel_ = std::exchange(other.cancel_, nullptr);
    }
    return *this;
  }
  AuthWatch(const AuthWatch&) = delete;
  AuthWatch& operator=(const AuthWatch&) = delete;
  ~AuthWatch() { cancel(); }
  void cancel() {
    if (auto f = std::exchange(cancel_, nullptr)) f();
  }

 private:
  std::function<void()> cancel_;
};

using AuthOutcome = Result<void, auth::AuthFailure>;

class AuthRepository {
 public:
  virtual ~AuthRepository() = default;

  // The backend client's authentication events; a new listener first receives the latest one.
  // Errors of the event stream are dropped (logged at debug level), never delivered.
  virtual AuthWatch watchAuthStateChange(std::function<void(const AuthChange&)> onChange) = 0;
  // The user of the current session, or none.
  virtual std::optional<SignedInUser> getSignedInUser() const = 0;
  // Signs the backend client out: done (the error, null on success) once the session has ended on
  // this device; telling the service goes on behind and never delays it.
  virtual void signOut(Completion<std::exception_ptr> done) = 0;
  // Reuses any existing session (guest or registered); else a new anonymous account.
  // ServerFailure when that fails.
  virtual void signInAnonymously(Completion<AuthOutcome> done) = 0;
  // The reset mail for the address as given, with the "reset-password" link. ServerFailure.
  virtual void sendPasswordResetEmail(std::string email, Completion<AuthOutcome> done) = 0;
  // True when the nickname is taken; false when free and when the check fails.
  virtual void checkNicknameExists(std::string nickname, Completion<bool> done) = 0;
  // True when an account has this address; false otherwise and when the check fails.
  virtual void checkEmailExists(std::string email, Completion<bool> done) = 0;
  // Deletes the signed-in account on the backend (only status 200 counts); does not sign out.
  virtual void deleteUserAccount(Completion<AuthOutcome> done) = 0;
  // Moves the signed-in guest's data into the existing account of email/password.
  virtual void mergeGuestIntoExistingAccount(std::string email, std::string password, Completion<AuthOutcome> done) = 0;
  // Mails the existing account a link that completes the merge (lang: interface language code).
  virtual void sendGuestMergePasswordLink(std::string email, std::string lang, Completion<AuthOutcome> done) = 0;
  // Records the login time (now, UTC) in the user's row; done receives the error (null on success).
  virtual void updateLastLogin(std::string userId, Completion<std::exception_ptr> done) = 0;
};

}  // namespace grv
