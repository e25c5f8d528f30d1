#pragma once
// AuthClient: the signed-in session of one backend client and the sign-in flows.
//
// The session is held in memory (and, when a session file is set, kept there with mode 0600
// so that it survives a restart). Each change is announced on authStateChanges(); a new
// listener first receives the latest event. With auto refresh on, a request that finds the
// access token expired (or about to) refreshes the session first; concurrent requests share
// one refresh. A sign-out or a sign-in while a refresh is under way wins: the refresh's late
// answer is dropped. Tokens and passwords are never logged.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/async/scheduler.h"
#include "platform/async/stream.h"
#include "platform/async/task.h"
#include "platform/json/json.h"

namespace grv {

struct AuthUser {
  std::string id;
  std::optional<std::string> email;
  std::optional<std::string> newEmail;           // a change of address waiting for confirmation
  std::optional<std::string> emailConfirmedAt;   // absent while unconfirmed
  bool isAnonymous = false;
  Json userMetadata = Json::object();
  Json appMetadata = Json::object();
  std::string createdAt;

  static AuthUser fromJson(const Json& json);
  Json toJson() const;
  bool operator==(const AuthUser&) const = default;
};

struct Session {
  std::string accessToken;
  std::string refreshToken;
  std::string tokenType = "bearer";
  std::int64_t expiresIn = 0;   // seconds
  std::int64_t expiresAt = 0;   // seconds since the epoch
  AuthUser user;

  // nullopt when the JSON is not a session.
  static std::optional<Session> fromJson(const Json& json);
  Json toJson() const;
  bool isExpired(const DateTime& now, std::int64_t marginSeconds = 0) const {
    return now.secondsSinceEpoch() + marginSeconds >= expiresAt;
  }
  bool operator==(const Session&) const = default;
};

enum class AuthChangeEvent { initialSession, signedIn, signedOut, tokenRefreshed, userUpdated, passwordRecovery };
std::string_view authChangeEventName(AuthChangeEvent e);  // "INITIAL_SESSION", "SIGNED_IN", ...

struct AuthState {
  AuthChangeEvent event = AuthChangeEvent::initialSession;
  std::optional<Session> session;
};

struct AuthResponse {
  std::optional<Session> session;
  std::optional<AuthUser> user;
};

struct UserAttributes {
  std::optional<std::string> email;
  std::optional<std::string> password;
  std::optional<Json> data;  // merged into the user metadata
};

// The kinds of one-time codes (verifyOtp) and of mails that can be sent again (resend).
enum class OtpType { signup, emailChange, recovery, magiclink, email };
std::string_view otpTypeName(OtpType t);  // "signup", "email_change", "recovery", "magiclink", "email"

// How an AuthClient reaches the authentication service. Paths are those under /auth/v1
// ("/token?grant_type=password", "/signup", "/user", ...); answers are the service's JSON.
class AuthTransport {
 public:
  virtual ~AuthTransport() = default;
  virtual Task<Json> authRequest(std::string method, std::string path, Json body, std::optional<std::string> bearer) = 0;
  // The address that starts a provider sign-in in the browser (PKCE).
  virtual std::string authorizeUrl(const std::string& provider, const std::string& redirectTo,
                                   const std::string& codeChallenge) const = 0;
};

struct AuthOptions {
  bool autoRefresh = true;
  std::int64_t refreshMarginSeconds = 30;  // refresh this long before the access token ends
  std::optional<std::string> sessionFile;  // where the session is kept between runs (mode 0600)
  bool pkce = true;                        // mailed links carry a code for exchangeCodeForSession
};

class AuthClient {
 public:
  AuthClient(Scheduler& scheduler, AuthTransport& transport, AuthOptions options = {});
  ~AuthClient();

  // Restores the session from the session file, if any (renewing it when expired). Offline, the
  // stored session stays and is announced as INITIAL_SESSION; the first request once back online
  // renews it. A refused refresh token ends it (SIGNED_OUT).
  Task<void> initialize();

  const std::optional<Session>& currentSession() const { return session_; }
  std::optional<AuthUser> currentUser() const;
  // The latest event first, then every later one.
  Stream<AuthState> authStateChanges() const;

  Task<AuthResponse> signUp(std::string email, std::string password, Json data = Json::object(),
                            std::string emailRedirectTo = "");
  Task<AuthResponse> signInWithPassword(std::string email, std::string password);
  Task<AuthResponse> signInAnonymously(Json data = Json::object());
  Task<AuthResponse> signInWithIdToken(std::string provider, std::string idToken, std::string nonce = "",
                                       std::string accessToken = "");
  // PKCE: the browser address for a provider sign-in; keeps the verifier for the exchange.
  std::string getOAuthSignInUrl(const std::string& provider, const std::string& redirectTo);
  Task<AuthResponse> exchangeCodeForSession(std::string authCode);
  Task<AuthUser> updateUser(UserAttributes attributes);
  // Reloads the user of the current session from the service.
  Task<AuthUser> getUser();
  Task<AuthResponse> verifyOtp(OtpType type, std::string email, std::string token);
  Task<AuthResponse> verifyOtpHash(OtpType type, std::string tokenHash);
  Task<void> resend(OtpType type, std::string email, std::string emailRedirectTo = "");
  Task<void> resetPasswordForEmail(std::string email, std::string redirectTo = "");
  Task<AuthResponse> refreshSession();
  // Makes a stored session (its JSON text) current again, renewing it when its access token
  // has expired.
  Task<AuthResponse> recoverSession(std::string sessionJson);
  // Ends the session on the service (errors there are ignored) and locally.
  Task<void> signOut();

  // For requests: the current access token, refreshed first when needed; nullopt without session.
  Task<std::optional<std::string>> accessTokenForRequest();

 private:
  Task<AuthResponse> takeTokenResponse(Json answer, AuthChangeEvent event);
  void setSession(std::optional<Session> session, AuthChangeEvent event);
  void announce(AuthChangeEvent event);
  void persist() const;
  std::string newCodeChallenge();

  Scheduler& scheduler_;
  AuthTransport& transport_;
  AuthOptions options_;
  std::optional<Session> session_;
  std::optional<std::string> codeVerifier_;
  struct Shared;
  std::shared_ptr<Shared> shared_;
};

}  // namespace grv
