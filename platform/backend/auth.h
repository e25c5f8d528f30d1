#pragma once
// AuthClient: the signed-in session of one backend client and the sign-in flows.
//
// The session is held in memory and, when a session store is set (AuthOptions), kept there so
// that it survives a restart: the app's SecretStore (the key ring, else a file of mode 0600).
// So is the code verifier of a browser sign-in (PKCE), so that its callback link may arrive in
// a later run. Each change is announced on authStateChanges(); a new
// listener first receives the latest event. With auto refresh on, a request that finds the
// access token expired (or about to) refreshes the session first; concurrent requests share
// one refresh. Only a refused refresh token (isRefusedRefreshToken) ends the session; a busy or
// failing service (429, 5xx) is asked again after 1, 2 and 4 s on the scheduler, then the
// session is kept and the failure thrown, so that the next request tries again; no answer at
// all (offline) keeps the session at once. A sign-out or a sign-in while a refresh is under way
// wins: the refresh's late answer is dropped. A sign-out ends the session on this device first
// and tells the service afterwards. Tokens and passwords are never logged.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "platform/async/scheduler.h"
#include "platform/async/stream.h"
#include "platform/async/task.h"
#include "platform/json/json.h"
#include "platform/secrets/secret_store.h"

namespace grv {

class BackendException;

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

// A refresh token the service refused for good (unknown, used already, or of a session that has
// ended): status 400 or 401 with one of the service's refusal codes ("refresh_token_not_found",
// "refresh_token_already_used", "session_not_found", "session_expired", "invalid_grant").
bool isRefusedRefreshToken(const BackendException& e);
// A failure that may pass when asked again later: no answer (network, time-out, cancelled) or a
// service that is busy or failing (429, 5xx).
bool isRetryableAuthFailure(const BackendException& e);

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
  // Where the session (under sessionKey) and a browser sign-in's code verifier (under
  // codeVerifierKey) are kept between runs. None: in memory only, as for a short-lived client.
  std::shared_ptr<SecretStore> sessionStore;
  std::string sessionKey = kBackendSessionSecret;
  std::string codeVerifierKey = kCodeVerifierSecret;
  bool pkce = true;                        // mailed links carry a code for exchangeCodeForSession
};

class AuthClient {
 public:
  AuthClient(Scheduler& scheduler, AuthTransport& transport, AuthOptions options = {});
  ~AuthClient();

  // Restores the session from the session store, if any (renewing it when expired). Offline, the
  // stored session stays and is announced as INITIAL_SESSION; the first request once back online
  // renews it. A refused refresh token ends it (SIGNED_OUT). A sign-in or sign-out made while the
  // store is read wins: the stored session is then left alone.
  Task<void> initialize();
  // The user id of the session the store held when this client first read it (by initialize(),
  // or by this call when nothing has read it yet): who was signed in when the program started.
  // Later sign-ins, sign-outs and refusals do not change the answer. None without a store, without
  // a stored session, or when it cannot be read.
  Task<std::optional<std::string>> storedSessionUserAtStart();

  const std::optional<Session>& currentSession() const { return session_; }
  std::optional<AuthUser> currentUser() const;
  // The latest event first, then every later one. Before the first announcement (initialize()
  // or a sign-in) there is no latest event: a listener then waits for the first.
  Stream<AuthState> authStateChanges() const;

  Task<AuthResponse> signUp(std::string email, std::string password, Json data = Json::object(),
                            std::string emailRedirectTo = "");
  Task<AuthResponse> signInWithPassword(std::string email, std::string password);
  Task<AuthResponse> signInAnonymously(Json data = Json::object());
  Task<AuthResponse> signInWithIdToken(std::string provider, std::string idToken, std::string nonce = "",
                                       std::string accessToken = "");
  // PKCE: the browser address for a provider sign-in; keeps the verifier for the exchange. A
  // backend without browser sign-in (the embedded one) throws BackendException
  // "provider_disabled" and keeps nothing.
  std::string getOAuthSignInUrl(const std::string& provider, const std::string& redirectTo);
  // Uses the verifier of this client's latest PKCE request (also one kept by an earlier run);
  // without one: BackendException code "pkce_verifier_missing".
  Task<AuthResponse> exchangeCodeForSession(std::string authCode);
  // The session carried by a callback address (the app's link "...://auth-callback?code=..."):
  // its query, or its fragment read as a query, holds "error_description" (with "error_code",
  // "error"): BackendException kind auth with that description and code; or "code": exchanged
  // as by exchangeCodeForSession; else BackendException "No code detected in query parameters."
  // (code "no_code").
  Task<AuthResponse> getSessionFromUrl(std::string url);
  // A guest keeps its account and adds a provider's identity: the browser address (PKCE) where
  // the person signs in with `provider`; the callback's code is exchanged as for a sign-in and
  // the user keeps its id, now with the provider's e-mail. Needs a session.
  Task<std::string> linkIdentity(std::string provider, std::string redirectTo);
  Task<AuthUser> updateUser(UserAttributes attributes);
  // Reloads the user of the current session from the service.
  Task<AuthUser> getUser();
  // A one-time code for an address. `fromLink`: the code came in a link rather than typed from a
  // mail ("/verify?via=link"); the embedded backend counts wrong codes from links apart, so that a
  // forged link cannot use up the tries of the address it names. The hosted service reads the
  // same request.
  Task<AuthResponse> verifyOtp(OtpType type, std::string email, std::string token, bool fromLink = false);
  Task<AuthResponse> verifyOtpHash(OtpType type, std::string tokenHash);
  Task<void> resend(OtpType type, std::string email, std::string emailRedirectTo = "");
  Task<void> resetPasswordForEmail(std::string email, std::string redirectTo = "");
  // Renews the session with its refresh token (see the class comment for failures).
  Task<AuthResponse> refreshSession();
  // Makes a stored session (its JSON text) current again, renewing it when its access token
  // has expired. When it cannot be renewed, the client is left as it was (a refused token:
  // signed out) and the failure thrown.
  Task<AuthResponse> recoverSession(std::string sessionJson);
  // Ends the session on this device at once, before the call's first wait: SIGNED_OUT, the
  // stored session removed, the realtime channels of the user left. Then tells the service
  // ("/logout") with the old token and waits for its answer; a failure there is logged (without
  // the token) and never thrown. A caller that must not wait for the service starts the task and
  // goes on.
  Task<void> signOut();

  // For requests: the current access token, refreshed first when needed; nullopt without session.
  Task<std::optional<std::string>> accessTokenForRequest();

 private:
  Task<AuthResponse> takeTokenResponse(Json answer, AuthChangeEvent event);
  // refreshSession; `backOff`: a busy or failing service is asked again before giving up.
  Task<AuthResponse> refresh(bool backOff);
  // recoverSession; `atStart`: the stored session of an earlier run, kept when the service does
  // not renew it now (asked once, without back-off).
  Task<AuthResponse> recover(std::string sessionJson, bool atStart);
  void setSession(std::optional<Session> session, AuthChangeEvent event);
  void announce(AuthChangeEvent event);
  void persist() const;
  // A new verifier and its challenge; rememberCodeVerifier keeps the verifier (and stores it).
  std::pair<std::string, std::string> newCodeChallenge() const;
  std::string rememberedChallenge();
  void rememberCodeVerifier(std::optional<std::string> verifier);
  Task<std::optional<std::string>> codeVerifierForExchange();
  // Reads the stored session's text; the first read of this client also settles the answer of
  // storedSessionUserAtStart().
  Task<std::optional<std::string>> readStoredSession();

  Scheduler& scheduler_;
  AuthTransport& transport_;
  AuthOptions options_;
  std::optional<Session> session_;
  std::optional<std::string> codeVerifier_;
  struct Shared;
  std::shared_ptr<Shared> shared_;
};

}  // namespace grv
