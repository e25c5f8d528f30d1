#include "platform/backend/auth.h"

#include <QCryptographicHash>
#include <QRandomGenerator>
#include <QUrl>
#include <QUrlQuery>
#include <algorithm>
#include <array>

#include "platform/async/completer.h"
#include "platform/backend/backend_error.h"
#include "platform/log/logger.h"

namespace grv {

// ---- records ----

AuthUser AuthUser::fromJson(const Json& j) {
  AuthUser u;
  u.id = readString(j, "id").value_or("");
  u.email = readString(j, "email");
  if (u.email && u.email->empty()) u.email.reset();
  u.newEmail = readString(j, "new_email");
  if (u.newEmail && u.newEmail->empty()) u.newEmail.reset();
  u.emailConfirmedAt = readString(j, "email_confirmed_at");
  u.isAnonymous = readBool(j, "is_anonymous").value_or(false);
  if (const Json* m = field(j, "user_metadata"); m && m->is_object()) u.userMetadata = *m;
  if (const Json* m = field(j, "app_metadata"); m && m->is_object()) u.appMetadata = *m;
  u.createdAt = readString(j, "created_at").value_or("");
  return u;
}

Json AuthUser::toJson() const {
  Json j = Json::object();
  j["id"] = id;
  j["email"] = email ? Json(*email) : Json(nullptr);
  j["new_email"] = newEmail ? Json(*newEmail) : Json(nullptr);
  j["email_confirmed_at"] = emailConfirmedAt ? Json(*emailConfirmedAt) : Json(nullptr);
  j["is_anonymous"] = isAnonymous;
  j["user_metadata"] = userMetadata;
  j["app_metadata"] = appMetadata;
  j["created_at"] = createdAt;
  return j;
}

std::optional<Session> Session::fromJson(const Json& j) {
  if (!j.is_object()) return std::nullopt;
  auto access = readString(j, "access_token");
  auto refresh = readString(j, "refresh_token");
  const Json* user = field(j, "user");
  if (!access || access->empty() || !refresh || !user || !user->is_object()) return std::nullopt;
  Session s;
  s.accessToken = *access;
  s.refreshToken = *refresh;
  s.tokenType = readString(j, "token_type").value_or("bearer");
  s.expiresIn = readInt(j, "expires_in").value_or(3600);
  s.expiresAt = readInt(j, "expires_at").value_or(0);
  s.user = AuthUser::fromJson(*user);
  if (s.user.id.empty()) return std::nullopt;
  return s;
}

Json Session::toJson() const {
  Json j = Json::object();
  j["access_token"] = accessToken;
  j["token_type"] = tokenType;
  j["expires_in"] = expiresIn;
  j["expires_at"] = expiresAt;
  j["refresh_token"] = refreshToken;
  j["user"] = user.toJson();
  return j;
}

std::string_view authChangeEventName(AuthChangeEvent e) {
  switch (e) {
    case AuthChangeEvent::initialSession: return "INITIAL_SESSION";
    case AuthChangeEvent::signedIn: return "SIGNED_IN";
    case AuthChangeEvent::signedOut: return "SIGNED_OUT";
    case AuthChangeEvent::tokenRefreshed: return "TOKEN_REFRESHED";
    case AuthChangeEvent::userUpdated: return "USER_UPDATED";
    case AuthChangeEvent::passwordRecovery: return "PASSWORD_RECOVERY";
  }
  return "";
}

std::string_view otpTypeName(OtpType t) {
  switch (t) {
    case OtpType::signup: return "signup";
    case OtpType::emailChange: return "email_change";
    case OtpType::recovery: return "recovery";
    case OtpType::magiclink: return "magiclink";
    case OtpType::email: return "email";
  }
  return "";
}

bool isRefusedRefreshToken(const BackendException& e) {
  static constexpr std::array<std::string_view, 5> kRefusals = {"refresh_token_not_found", "refresh_token_already_used",
                                                                "session_not_found", "session_expired", "invalid_grant"};
  if (e.kind() != BackendException::Kind::service || !e.statusCode() || !e.code()) return false;
  if (*e.statusCode() != 400 && *e.statusCode() != 401) return false;
  return std::find(kRefusals.begin(), kRefusals.end(), *e.code()) != kRefusals.end();
}

bool isRetryableAuthFailure(const BackendException& e) {
  switch (e.kind()) {
    case BackendException::Kind::network:
    case BackendException::Kind::timeout:
    case BackendException::Kind::cancelled: return true;
    case BackendException::Kind::service: return e.statusCode() && (*e.statusCode() == 429 || *e.statusCode() >= 500);
    default: return false;
  }
}

// ---- client ----

namespace {
// The pauses before a refresh asks a busy or failing service again; then the session is kept and
// the failure thrown.
constexpr std::array<Duration, 3> kRefreshRetryDelays = {std::chrono::seconds(1), std::chrono::seconds(2),
                                                         std::chrono::seconds(4)};
}  // namespace

struct AuthClient::Shared {
  StreamController<AuthState> events{true};
  // None until the first announcement: a listener that comes before the stored session was read
  // waits for it instead of taking "no session" for the answer.
  std::optional<AuthState> latest;
  bool refreshing = false;
  StreamController<bool> refreshDone{true};
  // How the latest refresh failed (none: it did not), for the requests that waited for it.
  std::exception_ptr refreshFailure;
  // Counts sign-ins and sign-outs: a refresh whose answer arrives after one of them is stale.
  std::uint64_t generation = 0;
  // The user of the session that the first read of the store found (settled by that read).
  std::shared_ptr<Completer<std::optional<std::string>>> userAtStart;
  // False once the client is gone: a refresh waiting for its next try then ends.
  bool alive = true;
};

AuthClient::AuthClient(Scheduler& scheduler, AuthTransport& transport, AuthOptions options)
    : scheduler_(scheduler), transport_(transport), options_(std::move(options)), shared_(std::make_shared<Shared>()) {}

AuthClient::~AuthClient() {
  shared_->alive = false;
  shared_->events.close();
}

std::optional<AuthUser> AuthClient::currentUser() const {
  if (!session_) return std::nullopt;
  return session_->user;
}

Stream<AuthState> AuthClient::authStateChanges() const {
  std::weak_ptr<Shared> weak = shared_;
  return Stream<AuthState>(
      [weak](Sink<AuthState> sink) {
        auto shared = weak.lock();
        if (!shared) {
          auto state = std::make_shared<Subscription::State>();
          state->active = false;
          if (sink.done) sink.done();
          return Subscription(state);
        }
        if (sink.data && shared->latest) sink.data(*shared->latest);
        return shared->events.stream().listen(std::move(sink));
      },
      true);
}

void AuthClient::announce(AuthChangeEvent event) {
  shared_->latest = AuthState{event, session_};
  if (!shared_->events.isClosed()) shared_->events.add(*shared_->latest);
}

void AuthClient::persist() const {
  auto store = options_.sessionStore;
  if (!store) return;
  // The store applies calls in order, so the latest session wins without waiting here.
  std::optional<std::string> text;
  if (session_) text = toJsonText(session_->toJson());
  spawnFn([store, key = options_.sessionKey, text]() -> Task<void> {
    Result<void, SecretError> done;
    if (text) done = co_await store->write(key, *text);
    else done = co_await store->remove(key);
    if (!done) logger().error("The session could not be kept in " + store->name(), done.error().message);
  });
}

void AuthClient::setSession(std::optional<Session> session, AuthChangeEvent event) {
  if (event != AuthChangeEvent::tokenRefreshed && event != AuthChangeEvent::userUpdated) ++shared_->generation;
  session_ = std::move(session);
  persist();
  announce(event);
}

Task<AuthResponse> AuthClient::takeTokenResponse(Json answer, AuthChangeEvent event) {
  AuthResponse r;
  if (auto s = Session::fromJson(answer)) {
    r.session = *s;
    r.user = s->user;
    setSession(*s, event);
  } else if (const Json* u = field(answer, "user"); u && u->is_object()) {
    r.user = AuthUser::fromJson(*u);
  } else if (field(answer, "id")) {
    r.user = AuthUser::fromJson(answer);
  }
  co_return r;
}

Task<std::optional<std::string>> AuthClient::readStoredSession() {
  auto store = options_.sessionStore;
  auto shared = shared_;
  std::shared_ptr<Completer<std::optional<std::string>>> first;
  if (!shared->userAtStart) first = shared->userAtStart = std::make_shared<Completer<std::optional<std::string>>>();
  auto stored = co_await store->read(options_.sessionKey);
  if (!stored) logger().error("The stored session could not be read from " + store->name(), stored.error().message);
  std::optional<std::string> text;
  if (stored && *stored) text = **stored;
  if (first) {
    std::optional<std::string> user;
    if (text) {
      if (auto json = parseJson(*text))
        if (auto session = Session::fromJson(*json)) user = session->user.id;
    }
    first->complete(std::move(user));
  }
  co_return text;
}

Task<std::optional<std::string>> AuthClient::storedSessionUserAtStart() {
  if (!options_.sessionStore) co_return std::nullopt;
  auto shared = shared_;
  if (!shared->userAtStart) (void)co_await readStoredSession();
  auto answer = shared->userAtStart;
  co_return co_await answer->future();
}

Task<void> AuthClient::initialize() {
  auto store = options_.sessionStore;
  if (!store) {
    announce(AuthChangeEvent::initialSession);
    co_return;
  }
  const std::uint64_t generation = shared_->generation;
  const std::optional<std::string> stored = co_await readStoredSession();
  // A sign-in or sign-out while the store was read (a link the program was started with may
  // verify a code meanwhile) is newer than what the store held: it stays.
  if (shared_->generation != generation) co_return;
  if (!stored) {
    announce(AuthChangeEvent::initialSession);
    co_return;
  }
  const std::string text = *stored;
  try {
    co_await recover(text, true);
  } catch (const BackendException&) {
    // A refused refresh token has ended the session (SIGNED_OUT). Otherwise (offline, a busy or
    // failing service) the stored session stays and is announced; the first request later renews
    // it. An unreadable value is left as it is and the start goes on without a session.
    if (!shared_->latest) announce(AuthChangeEvent::initialSession);
  }
}

Task<AuthResponse> AuthClient::signUp(std::string email, std::string password, Json data, std::string emailRedirectTo) {
  Json body = {{"email", email}, {"password", password}, {"data", data}};
  if (options_.pkce) {
    body["code_challenge"] = rememberedChallenge();
    body["code_challenge_method"] = "s256";
  }
  std::string path = "/signup";
  if (!emailRedirectTo.empty())
    path += "?redirect_to=" + QUrl::toPercentEncoding(QString::fromStdString(emailRedirectTo)).toStdString();
  Json answer = co_await transport_.authRequest("POST", path, body, std::nullopt);
  co_return co_await takeTokenResponse(answer, AuthChangeEvent::signedIn);
}

Task<AuthResponse> AuthClient::signInWithPassword(std::string email, std::string password) {
  Json body = Json::object();
  body["email"] = email;
  body["password"] = password;
  Json answer = co_await transport_.authRequest("POST", "/token?grant_type=password", body, std::nullopt);
  co_return co_await takeTokenResponse(answer, AuthChangeEvent::signedIn);
}

Task<AuthResponse> AuthClient::signInAnonymously(Json data) {
  Json body = Json::object();
  body["data"] = data;
  Json answer = co_await transport_.authRequest("POST", "/signup", body, std::nullopt);
  co_return co_await takeTokenResponse(answer, AuthChangeEvent::signedIn);
}

Task<AuthResponse> AuthClient::signInWithIdToken(std::string provider, std::string idToken, std::string nonce,
                                                 std::string accessToken) {
  Json body = {{"provider", provider}, {"id_token", idToken}};
  if (!nonce.empty()) body["nonce"] = nonce;
  if (!accessToken.empty()) body["access_token"] = accessToken;
  Json answer = co_await transport_.authRequest("POST", "/token?grant_type=id_token", body, std::nullopt);
  co_return co_await takeTokenResponse(answer, AuthChangeEvent::signedIn);
}

namespace {
std::string base64Url(const QByteArray& bytes) {
  return bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals).toStdString();
}
}  // namespace

std::pair<std::string, std::string> AuthClient::newCodeChallenge() const {
  QByteArray random(48, '\0');
  for (auto& c : random) c = static_cast<char>(QRandomGenerator::system()->bounded(256));
  std::string verifier = base64Url(random);
  std::string challenge = base64Url(QCryptographicHash::hash(QByteArray::fromStdString(verifier), QCryptographicHash::Sha256));
  return {std::move(verifier), std::move(challenge)};
}

std::string AuthClient::rememberedChallenge() {
  auto [verifier, challenge] = newCodeChallenge();
  rememberCodeVerifier(std::move(verifier));
  return challenge;
}

void AuthClient::rememberCodeVerifier(std::optional<std::string> verifier) {
  codeVerifier_ = std::move(verifier);
  auto store = options_.sessionStore;
  if (!store) return;
  spawnFn([store, key = options_.codeVerifierKey, verifier = codeVerifier_]() -> Task<void> {
    Result<void, SecretError> done;
    if (verifier) done = co_await store->write(key, *verifier);
    else done = co_await store->remove(key);
    if (!done) logger().error("The sign-in's code verifier could not be kept in " + store->name(), done.error().message);
  });
}

Task<std::optional<std::string>> AuthClient::codeVerifierForExchange() {
  if (codeVerifier_) co_return std::optional<std::string>(*codeVerifier_);
  auto store = options_.sessionStore;
  if (!store) co_return std::nullopt;
  // A browser sign-in begun by an earlier run of the program.
  auto kept = co_await store->read(options_.codeVerifierKey);
  if (!kept) {
    logger().error("The sign-in's code verifier could not be read from " + store->name(), kept.error().message);
    co_return std::nullopt;
  }
  co_return std::move(*kept);
}

std::string AuthClient::getOAuthSignInUrl(const std::string& provider, const std::string& redirectTo) {
  auto [verifier, challenge] = newCodeChallenge();
  // A backend that refuses browser sign-in throws here, before the verifier is kept.
  std::string url = transport_.authorizeUrl(provider, redirectTo, challenge);
  rememberCodeVerifier(std::move(verifier));
  return url;
}

Task<AuthResponse> AuthClient::exchangeCodeForSession(std::string authCode) {
  const std::optional<std::string> verifier = co_await codeVerifierForExchange();
  if (!verifier)
    throw BackendException(BackendException::Kind::auth, "AuthPKCEException: no code verifier for this sign-in", 400,
                           "pkce_verifier_missing");
  Json body = {{"auth_code", authCode}, {"code_verifier", *verifier}};
  Json answer = co_await transport_.authRequest("POST", "/token?grant_type=pkce", body, std::nullopt);
  rememberCodeVerifier(std::nullopt);  // also a copy kept by an earlier run
  const bool recovery = readString(answer, "redirect_type").value_or("") == "recovery";
  co_return co_await takeTokenResponse(answer, recovery ? AuthChangeEvent::passwordRecovery : AuthChangeEvent::signedIn);
}

namespace {
// A callback address's parameters: its query, then its fragment read as a query ("+" is a blank).
std::optional<std::string> callbackParameter(const QUrl& url, const QString& name) {
  for (const QString& part : {url.query(QUrl::FullyEncoded), url.fragment(QUrl::FullyEncoded)}) {
    QString text = part;
    const QUrlQuery query(text.replace('+', "%20"));
    if (query.hasQueryItem(name)) return query.queryItemValue(name, QUrl::FullyDecoded).toStdString();
  }
  return std::nullopt;
}
}  // namespace

Task<AuthResponse> AuthClient::getSessionFromUrl(std::string url) {
  const QUrl address(QString::fromStdString(url));
  if (auto description = callbackParameter(address, "error_description")) {
    const std::string code = callbackParameter(address, "error_code")
                                 .value_or(callbackParameter(address, "error").value_or("unexpected_failure"));
    throw BackendException(BackendException::Kind::auth, "AuthException: " + *description, 400, code);
  }
  const auto code = callbackParameter(address, "code");
  if (!code || code->empty())
    throw BackendException(BackendException::Kind::auth, "AuthPKCEException: No code detected in query parameters.", 400,
                           "no_code");
  co_return co_await exchangeCodeForSession(*code);
}

Task<std::string> AuthClient::linkIdentity(std::string provider, std::string redirectTo) {
  auto token = co_await accessTokenForRequest();
  if (!token) throw BackendException::sessionMissing();
  auto [verifier, challenge] = newCodeChallenge();
  auto encoded = [](const std::string& v) { return QUrl::toPercentEncoding(QString::fromStdString(v)).toStdString(); };
  const std::string path = "/user/identities/authorize?provider=" + encoded(provider) + "&redirect_to=" +
                           encoded(redirectTo) + "&code_challenge=" + challenge +
                           "&code_challenge_method=s256&skip_http_redirect=true";
  Json answer = co_await transport_.authRequest("GET", path, Json(), *token);
  auto url = readString(answer, "url");
  if (!url || url->empty())
    throw BackendException(BackendException::Kind::auth, "AuthException: the service gave no address to link " + provider,
                           500, "unexpected_failure");
  rememberCodeVerifier(std::move(verifier));
  co_return std::move(*url);
}

Task<AuthUser> AuthClient::updateUser(UserAttributes attributes) {
  auto token = co_await accessTokenForRequest();
  if (!token) throw BackendException::sessionMissing();
  Json body = Json::object();
  if (attributes.email) body["email"] = *attributes.email;
  if (attributes.password) body["password"] = *attributes.password;
  if (attributes.data) body["data"] = *attributes.data;
  Json answer = co_await transport_.authRequest("PUT", "/user", body, *token);
  AuthUser user = AuthUser::fromJson(answer);
  if (session_) {
    Session s = *session_;
    s.user = user;
    setSession(s, AuthChangeEvent::userUpdated);
  }
  co_return user;
}

Task<AuthUser> AuthClient::getUser() {
  auto token = co_await accessTokenForRequest();
  if (!token) throw BackendException::sessionMissing();
  Json answer = co_await transport_.authRequest("GET", "/user", Json(), *token);
  AuthUser user = AuthUser::fromJson(answer);
  if (session_ && session_->user != user) {
    Session s = *session_;
    s.user = user;
    setSession(s, AuthChangeEvent::userUpdated);
  }
  co_return user;
}

Task<AuthResponse> AuthClient::verifyOtp(OtpType type, std::string email, std::string token, bool fromLink) {
  Json body = {{"type", std::string(otpTypeName(type))}, {"email", email}, {"token", token}};
  std::string path = fromLink ? "/verify?via=link" : "/verify";
  Json answer = co_await transport_.authRequest("POST", std::move(path), body, std::nullopt);
  co_return co_await takeTokenResponse(answer, type == OtpType::recovery ? AuthChangeEvent::passwordRecovery
                                                                         : AuthChangeEvent::signedIn);
}

Task<AuthResponse> AuthClient::verifyOtpHash(OtpType type, std::string tokenHash) {
  Json body = {{"type", std::string(otpTypeName(type))}, {"token_hash", tokenHash}};
  Json answer = co_await transport_.authRequest("POST", "/verify", body, std::nullopt);
  co_return co_await takeTokenResponse(answer, type == OtpType::recovery ? AuthChangeEvent::passwordRecovery
                                                                         : AuthChangeEvent::signedIn);
}

Task<void> AuthClient::resend(OtpType type, std::string email, std::string emailRedirectTo) {
  Json body = {{"type", std::string(otpTypeName(type))}, {"email", email}};
  if (!emailRedirectTo.empty()) body["options"] = {{"email_redirect_to", emailRedirectTo}};
  co_await transport_.authRequest("POST", "/resend", body, std::nullopt);
}

Task<void> AuthClient::resetPasswordForEmail(std::string email, std::string redirectTo) {
  Json body = {{"email", email}};
  if (options_.pkce) {
    body["code_challenge"] = rememberedChallenge();
    body["code_challenge_method"] = "s256";
  }
  std::string path = "/recover";
  if (!redirectTo.empty())
    path += "?redirect_to=" + QUrl::toPercentEncoding(QString::fromStdString(redirectTo)).toStdString();
  co_await transport_.authRequest("POST", path, body, std::nullopt);
}

Task<AuthResponse> AuthClient::refreshSession() { return refresh(true); }

Task<AuthResponse> AuthClient::refresh(bool backOff) {
  auto shared = shared_;
  if (shared->refreshing) {
    co_await shared->refreshDone.stream().first();
    if (!shared->alive) throw BackendException::sessionMissing();
    if (shared->refreshFailure) std::rethrow_exception(shared->refreshFailure);
    if (!session_) throw BackendException::sessionMissing();
    co_return AuthResponse{session_, session_->user};
  }
  if (!session_) throw BackendException::sessionMissing();
  shared->refreshing = true;
  shared->refreshFailure = nullptr;
  struct Done {
    std::shared_ptr<Shared> s;
    ~Done() {
      s->refreshing = false;
      s->refreshDone.add(true);
    }
  } done{shared};
  // A sign-out or another sign-in while the answer is on its way wins: the late answer is
  // dropped, so it neither brings the session back nor rewrites the session file.
  const std::uint64_t generation = shared->generation;
  const std::string refreshToken = session_->refreshToken;
  std::optional<Json> answer;
  for (std::size_t attempt = 0; !answer; ++attempt) {
    std::optional<BackendException> failure;
    try {
      Json body = Json::object();
      body["refresh_token"] = refreshToken;
      answer = co_await transport_.authRequest("POST", "/token?grant_type=refresh_token", std::move(body), std::nullopt);
    } catch (const BackendException& e) {
      failure = e;
    }
    if (answer) break;
    if (!shared->alive) throw *failure;
    const bool current = shared->generation == generation;
    // Only a refused refresh token ends the session; any other failure keeps it for a later try.
    if (current && isRefusedRefreshToken(*failure)) setSession(std::nullopt, AuthChangeEvent::signedOut);
    const bool busy = failure->kind() == BackendException::Kind::service && isRetryableAuthFailure(*failure);
    if (!current || !busy || !backOff || attempt >= kRefreshRetryDelays.size()) {
      if (current) shared->refreshFailure = std::make_exception_ptr(*failure);
      throw *failure;
    }
    co_await delay(scheduler_, kRefreshRetryDelays[attempt]);
    if (!shared->alive) throw *failure;
    if (shared->generation != generation) break;  // signed out or in meanwhile: no more tries
  }
  if (shared->generation != generation) {
    if (!session_) throw BackendException::sessionMissing();
    co_return AuthResponse{session_, session_->user};
  }
  co_return co_await takeTokenResponse(std::move(*answer), AuthChangeEvent::tokenRefreshed);
}

Task<AuthResponse> AuthClient::recoverSession(std::string sessionJson) { return recover(std::move(sessionJson), false); }

Task<AuthResponse> AuthClient::recover(std::string sessionJson, bool atStart) {
  auto parsed = parseJson(sessionJson);
  auto session = parsed ? Session::fromJson(*parsed) : std::nullopt;
  if (!session)
    throw BackendException(BackendException::Kind::auth, "AuthException: the stored session is not readable", 400,
                           "session_invalid");
  if (session->isExpired(scheduler_.now(), options_.refreshMarginSeconds)) {
    auto shared = shared_;
    std::optional<Session> before = session_;
    const std::uint64_t generation = shared->generation;
    session_ = *session;
    std::optional<BackendException> failure;
    try {
      co_return co_await refresh(!atStart);
    } catch (const BackendException& e) {
      failure = e;
    }
    // Not renewed: at start the stored session stays (offline); otherwise the client is left as
    // it was, unless the refused token has signed it out or another session came meanwhile.
    if (!atStart && shared->alive && shared->generation == generation && session_ == session) session_ = std::move(before);
    throw *failure;
  }
  setSession(*session, AuthChangeEvent::signedIn);
  co_return AuthResponse{session, session->user};
}

Task<void> AuthClient::signOut() {
  // This device first, before any wait: a slow or failing service keeps neither the session nor
  // the channels (they follow SIGNED_OUT) alive.
  std::optional<std::string> token;
  if (session_) token = session_->accessToken;
  rememberCodeVerifier(std::nullopt);
  setSession(std::nullopt, AuthChangeEvent::signedOut);
  if (!token) co_return;
  // Then the service, with the old token. Nothing of this client is touched after the wait.
  AuthTransport& transport = transport_;
  try {
    co_await transport.authRequest("POST", "/logout", Json::object(), std::move(token));
  } catch (const BackendException& e) {
    logger().warning("Sign-out: the service was not told; the session has ended on this device", e.toString());
  }
}

Task<std::optional<std::string>> AuthClient::accessTokenForRequest() {
  if (!session_) co_return std::nullopt;
  if (options_.autoRefresh && session_->isExpired(scheduler_.now(), options_.refreshMarginSeconds)) {
    try {
      co_await refreshSession();
    } catch (const BackendException& e) {
      if (e.kind() == BackendException::Kind::service) throw;
      // offline: go on with the old token; the service will say whether it still holds
    }
  }
  if (!session_) co_return std::nullopt;
  co_return std::optional<std::string>(session_->accessToken);  // a copy: co_return would move from an lvalue
}

}  // namespace grv
