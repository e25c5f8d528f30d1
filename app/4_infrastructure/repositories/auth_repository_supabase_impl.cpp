#include "app/4_infrastructure/repositories/auth_repository_supabase_impl.h"

#include "app/3_domain/core/text_util.h"
#include "app/4_infrastructure/daos/local_drift_database.h"
#include "app/utils/safe_auth_state_stream.h"
#include "app/utils/timeout_guard.h"
#include "platform/backend/backend_client.h"
#include "platform/log/logger.h"

namespace grv {

namespace {

SignedInUser signedInUserFrom(const AuthUser& user) {
  SignedInUser out;
  out.id = user.id;
  out.email = user.email;
  out.newEmail = user.newEmail;
  out.emailConfirmedAt = user.emailConfirmedAt;
  out.isAnonymous = user.isAnonymous;
  out.userMetadata = user.userMetadata;
  return out;
}

AuthEventKind authEventKindFrom(AuthChangeEvent event) {
  switch (event) {
    case AuthChangeEvent::initialSession: return AuthEventKind::initialSession;
    case AuthChangeEvent::signedIn: return AuthEventKind::signedIn;
    case AuthChangeEvent::signedOut: return AuthEventKind::signedOut;
    case AuthChangeEvent::tokenRefreshed: return AuthEventKind::tokenRefreshed;
    case AuthChangeEvent::userUpdated: return AuthEventKind::userUpdated;
    case AuthChangeEvent::passwordRecovery: return AuthEventKind::passwordRecovery;
  }
  return AuthEventKind::initialSession;
}

// An error of the authentication service itself (a refusal), not of the way there.
bool isAuthRefusal(const BackendException& e) {
  return e.kind() == BackendException::Kind::service || e.kind() == BackendException::Kind::auth;
}

// The refusal code of a server function's reply body: its "error" text when the body is a JSON
// object; else none.
std::optional<std::string> refusalCode(const std::optional<std::string>& body) {
  if (!body) return std::nullopt;
  const Json parsed = parseJson(*body).value_or(Json());
  if (!parsed.is_object()) return std::nullopt;
  const auto it = parsed.find("error");
  if (it == parsed.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

// Signs in on the second client; the frame holds the client, so a sign-in still running after
// the time-out keeps it alive until it ends.
Task<AuthResponse> signInOnShortLivedClient(std::shared_ptr<BackendClient> client, std::string email,
                                            std::string password) {
  co_return co_await client->auth().signInWithPassword(std::move(email), std::move(password));
}

Task<FunctionResponse> invokeMergeFunction(std::shared_ptr<BackendClient> client, Json body) {
  co_return co_await client->invoke("merge-guest-account", std::move(body));
}

// The operation within its time limit (no fallback: a time-out fails the guard).
template <class T>
Task<T> withinLimit(Task<T> operation, Duration limit, std::string label, Scheduler& scheduler) {
  return timeoutGuard<T>(std::move(operation), limit, std::move(label), {}, &scheduler);
}

Task<HttpResponse> postDeletion(std::shared_ptr<BackendClient> client) {
  co_return co_await client->postAuthorized("/functions/v1/delete_user_account");
}

}  // namespace

// g++ 12 at -O3 sees the default link's short string concatenation write past a string: false.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Warray-bounds"
std::shared_ptr<AuthRepositorySupabaseImpl> AuthRepositorySupabaseImpl::create(std::shared_ptr<BackendClient> client) {
  return create(std::move(client), Options{});
}
#pragma GCC diagnostic pop

std::shared_ptr<AuthRepositorySupabaseImpl> AuthRepositorySupabaseImpl::create(std::shared_ptr<BackendClient> client,
                                                                               Options options) {
  return std::make_shared<AuthRepositorySupabaseImpl>(std::move(client), std::move(options));
}

AuthRepositorySupabaseImpl::AuthRepositorySupabaseImpl(std::shared_ptr<BackendClient> client, Options options)
    : client_(std::move(client)), options_(std::move(options)) {
  if (!options_.makeShortLivedClient) {
    std::weak_ptr<BackendClient> weak = client_;
    options_.makeShortLivedClient = [weak]() -> std::shared_ptr<BackendClient> {
      auto client = weak.lock();
      if (!client) throw std::logic_error("the backend client is gone");
      return std::shared_ptr<BackendClient>(client->createShortLivedClient());
    };
  }
}

Scheduler& AuthRepositorySupabaseImpl::scheduler() const {
  return options_.scheduler ? *options_.scheduler : client_->scheduler();
}

AuthWatch AuthRepositorySupabaseImpl::watchAuthStateChange(std::function<void(const AuthChange&)> onChange) {
  auto subscription = std::make_shared<Subscription>(
      SafeAuthStateStream::withoutAuthErrors(client_->auth().authStateChanges(), "AuthRepository")
          .listen([onChange = std::move(onChange)](const AuthState& state) {
            AuthChange change;
            change.kind = authEventKindFrom(state.event);
            if (state.session) change.sessionUser = signedInUserFrom(state.session->user);
            onChange(change);
          }));
  return AuthWatch([subscription] { subscription->cancel(); });
}

std::optional<SignedInUser> AuthRepositorySupabaseImpl::getSignedInUser() const {
  const auto user = client_->auth().currentUser();
  if (!user) return std::nullopt;
  return signedInUserFrom(*user);
}

void AuthRepositorySupabaseImpl::signOut(Completion<std::exception_ptr> done) {
  // The session ends on this device before the sign-out's first wait; telling the service goes
  // on behind (the task holds the client) and never keeps the caller waiting.
  spawnFn([client = client_]() -> Task<void> { co_await client->auth().signOut(); });
  done(client_->auth().currentSession() ? std::make_exception_ptr(std::runtime_error("the session did not end"))
                                        : std::exception_ptr());
}

void AuthRepositorySupabaseImpl::signInAnonymously(Completion<AuthOutcome> done) {
  spawnFn([self = shared_from_this(), done = std::move(done)]() -> Task<void> { done(co_await self->doSignInAnonymously()); });
}

Task<AuthOutcome> AuthRepositorySupabaseImpl::doSignInAnonymously() {
  AuthClient& auth = client_->auth();
  if (auth.currentSession()) {
    logger().debug("Anonymous sign-in: the existing session is reused");
    co_return AuthOutcome();
  }
  try {
    const AuthResponse reply = co_await auth.signInAnonymously();
    if (!reply.user || reply.user->id.empty()) co_return fail(auth::AuthFailure::server());
    co_return AuthOutcome();
  } catch (const BackendException& e) {
    if (isAuthRefusal(e)) {
      logger().error("Anonymous sign-in refused (status=" +
                         (e.statusCode() ? std::to_string(*e.statusCode()) : std::string("null")) +
                         ", code=" + e.code().value_or("null") + ")",
                     e.message());
    } else {
      logger().error("[DEBUG] Unknown error during anonymous sign-in", e.toString());
    }
  } catch (...) {
    logger().error("[DEBUG] Unknown error during anonymous sign-in", describeException(std::current_exception()));
  }
  co_return fail(auth::AuthFailure::server());
}

void AuthRepositorySupabaseImpl::sendPasswordResetEmail(std::string email, Completion<AuthOutcome> done) {
  spawnFn([client = client_, email = std::move(email), redirect = options_.resetPasswordRedirect,
           done = std::move(done)]() -> Task<void> {
    AuthOutcome outcome;
    try {
      co_await client->auth().resetPasswordForEmail(email, redirect);
    } catch (...) {
      logger().debug("Password reset mail failed: " + describeException(std::current_exception()));
      outcome = fail(auth::AuthFailure::server());
    }
    done(std::move(outcome));
  });
}

void AuthRepositorySupabaseImpl::checkNicknameExists(std::string nickname, Completion<bool> done) {
  spawnFn([client = client_, nickname = std::move(nickname), done = std::move(done)]() -> Task<void> {
    bool taken = false;
    try {
      Json params = {{"p_nick", nickname}};
      const Json reply = co_await client->rpc("is_nickname_available", std::move(params));
      if (reply.is_boolean()) {
        taken = !reply.get<bool>();
      } else {
        logger().debug("is_nickname_available answered no truth value: counted as free");
      }
    } catch (...) {
      logger().debug("Nickname check failed: " + describeException(std::current_exception()));
    }
    done(taken);
  });
}

void AuthRepositorySupabaseImpl::checkEmailExists(std::string email, Completion<bool> done) {
  spawnFn([client = client_, email = std::move(email), done = std::move(done)]() -> Task<void> {
    bool exists = false;
    try {
      Json params = {{"email_input", email}};
      const Json reply = co_await client->rpc("check_email_exists", std::move(params));
      exists = reply.is_boolean() && reply.get<bool>();
    } catch (...) {
      logger().debug("E-mail check failed: " + describeException(std::current_exception()));
    }
    done(exists);
  });
}

void AuthRepositorySupabaseImpl::deleteUserAccount(Completion<AuthOutcome> done) {
  spawnFn([self = shared_from_this(), done = std::move(done)]() -> Task<void> { done(co_await self->doDelete()); });
}

Task<AuthOutcome> AuthRepositorySupabaseImpl::doDelete() {
  try {
    Task<HttpResponse> request = postDeletion(client_);
    const HttpResponse reply =
        co_await withinLimit<HttpResponse>(std::move(request), options_.deleteLimit, "delete_user_account", scheduler());
    if (reply.status == 200) co_return AuthOutcome();
    const std::string body = reply.body.toStdString();
    logger().debug("❌ Failed to delete user: " + body);
    co_return fail(auth::AuthFailure::authServer("Server error: " + body));
  } catch (...) {
    co_return fail(auth::AuthFailure::authUnknown("Unknown error: " + describeException(std::current_exception())));
  }
}

void AuthRepositorySupabaseImpl::mergeGuestIntoExistingAccount(std::string email, std::string password,
                                                               Completion<AuthOutcome> done) {
  spawnFn([self = shared_from_this(), email = std::move(email), password = std::move(password),
           done = std::move(done)]() -> Task<void> { done(co_await self->doMerge(email, password)); });
}

Task<AuthOutcome> AuthRepositorySupabaseImpl::doMerge(std::string email, std::string password) {
  std::shared_ptr<BackendClient> second;
  AuthOutcome outcome;
  try {
    second = options_.makeShortLivedClient();
    std::optional<std::string> targetToken;
    try {
      Task<AuthResponse> signIn = signInOnShortLivedClient(second, text::trim(email), std::move(password));
      const AuthResponse reply =
          co_await withinLimit<AuthResponse>(std::move(signIn), options_.signInLimit, "guest merge sign-in", scheduler());
      if (reply.session && !reply.session->accessToken.empty()) targetToken = reply.session->accessToken;
    } catch (const BackendException& e) {
      if (!isAuthRefusal(e)) throw;
      logger().debug("guest merge: sign-in to existing account failed: " + e.message());
    }
    if (!targetToken) {
      outcome = fail(auth::AuthFailure::invalidEmailAndPasswordCombination());
    } else {
      Json body = {{"action", "merge"}, {"target_access_token", *targetToken}};
      try {
        Task<FunctionResponse> merge = invokeMergeFunction(client_, std::move(body));
        (void)co_await withinLimit<FunctionResponse>(std::move(merge), options_.mergeLimit, "merge-guest-account", scheduler());
        (void)co_await client_->auth().refreshSession();
      } catch (const BackendException& e) {
        if (e.kind() != BackendException::Kind::service || !e.statusCode()) throw;
        const auto code = refusalCode(e.details());
        logger().debug("guest merge refused: status=" + std::to_string(*e.statusCode()) + " code=" + code.value_or("null"));
        if (code == "target_has_data") {
          outcome = fail(auth::AuthFailure::guestMergeTargetHasData());
        } else {
          outcome = fail(auth::AuthFailure::authServer("merge-guest-account: " + code.value_or(std::to_string(*e.statusCode()))));
        }
      }
    }
  } catch (...) {
    const std::string error = describeException(std::current_exception());
    logger().error("guest merge failed", error);
    outcome = fail(auth::AuthFailure::authUnknown("guest merge: " + error));
  }
  second.reset();  // the second client goes on every path
  co_return outcome;
}

void AuthRepositorySupabaseImpl::sendGuestMergePasswordLink(std::string email, std::string lang,
                                                            Completion<AuthOutcome> done) {
  spawnFn([self = shared_from_this(), email = std::move(email), lang = std::move(lang),
           done = std::move(done)]() -> Task<void> { done(co_await self->doSendLink(email, lang)); });
}

Task<AuthOutcome> AuthRepositorySupabaseImpl::doSendLink(std::string email, std::string lang) {
  try {
    Json body = {{"action", "send_link"}, {"email", text::trim(email)}, {"lang", lang}};
    Task<FunctionResponse> send = invokeMergeFunction(client_, std::move(body));
    (void)co_await withinLimit<FunctionResponse>(std::move(send), options_.linkLimit, "merge-guest-account send_link", scheduler());
    co_return AuthOutcome();
  } catch (const BackendException& e) {
    if (e.kind() == BackendException::Kind::service && e.statusCode()) {
      logger().debug("guest merge link failed: status=" + std::to_string(*e.statusCode()) + " " + e.details().value_or(""));
      co_return fail(auth::AuthFailure::authServer("merge-guest-account send_link: " + std::to_string(*e.statusCode())));
    }
    logger().error("guest merge link failed", e.toString());
    co_return fail(auth::AuthFailure::authUnknown("guest merge link: " + e.toString()));
  } catch (...) {
    const std::string error = describeException(std::current_exception());
    logger().error("guest merge link failed", error);
    co_return fail(auth::AuthFailure::authUnknown("guest merge link: " + error));
  }
}

void AuthRepositorySupabaseImpl::updateLastLogin(std::string userId, Completion<std::exception_ptr> done) {
  spawnFn([client = client_, userId = std::move(userId), done = std::move(done)]() -> Task<void> {
    std::exception_ptr error;
    try {
      Json values = {{"last_login", db::DbTime::nowIso()}};
      (void)co_await client->from("users").update(std::move(values)).eq("id", userId).execute();
    } catch (...) {
      error = std::current_exception();
    }
    done(error);
  });
}

}  // namespace grv
