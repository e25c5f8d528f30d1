#include "app/2_application/auth/auth_helper.h"

#include "app/2_application/user/user_cubit.h"
#include "app/3_domain/core/text_util.h"
#include "app/core/app_build.h"
#include "app/core/app_preferences.h"
#include "app/core/supabase_client.h"
#include "platform/backend/auth.h"
#include "platform/di/service_locator.h"
#include "platform/i18n/translations.h"
#include "platform/log/logger.h"

namespace grv {

namespace {

AuthHelper::Environment& authHelperEnvironment() {
  static AuthHelper::Environment environment;
  return environment;
}

AuthClient& flowAuth() {
  auto& env = authHelperEnvironment();
  return env.auth ? *env.auth : supabase().auth();
}

std::shared_ptr<Preferences> flowPreferences() {
  auto& env = authHelperEnvironment();
  return env.preferences ? env.preferences : appPreferences();
}

Task<void> refreshUserState() {
  auto& env = authHelperEnvironment();
  if (env.refreshUser) {
    co_await env.refreshUser();
  } else if (sl().isRegistered<UserCubit>()) {
    co_await sl().get<UserCubit>()->refresh();
  }
}

// An error of the authentication service itself (a refusal), as opposed to a failed transport.
bool isAuthServiceError(const BackendException& e) {
  return e.kind() == BackendException::Kind::service || e.kind() == BackendException::Kind::auth;
}

bool isWrongCredentials(const BackendException& e) {
  if (e.code() && !e.code()->empty() && e.statusCode() && *e.code() != std::to_string(*e.statusCode())) {
    const std::string code = text::lower(*e.code());
    return code == "invalid_credentials" || code == "invalid_grant" || code == "email_not_confirmed";
  }
  const std::string message = text::lower(e.message());
  return message.find("invalid login credentials") != std::string::npos ||
         message.find("email not confirmed") != std::string::npos;
}

// The service's refusal of further attempts for a while (HTTP 429).
bool isTooManySignIns(const BackendException& e) {
  return e.statusCode() == 429 || e.code() == "over_request_rate_limit";
}

bool metadataNeedsOnboarding(const AuthUser& user) {
  const auto it = user.userMetadata.is_object() ? user.userMetadata.find("needs_onboarding") : user.userMetadata.end();
  return user.userMetadata.is_object() && it != user.userMetadata.end() && it->is_boolean() && it->get<bool>();
}

std::optional<std::string> pendingText(const char* key) {
  auto value = flowPreferences()->getString(key);
  if (!value || value->empty()) return std::nullopt;
  return value;
}

// `path`, with or without its leading "/", is `base` (given with it) or lies below it.
bool pathIs(std::string_view path, std::string_view base) {
  if (path.starts_with('/')) path.remove_prefix(1);
  base.remove_prefix(1);
  if (path == base) return true;
  if (!path.starts_with(base) || path.size() == base.size()) return false;
  const char next = path[base.size()];
  return next == '/' || next == '?';
}

// Shown when the page is still there, with the top route closed first.
void failSignIn(const std::shared_ptr<AuthFlowHost>& host, const std::string& detail) {
  if (!host->mounted()) return;
  host->showSnackBar(tr("tSIGN_IN_FAILED") + ": " + detail);
  host->closeTopRoute();
  host->replaceAfterFrame(AuthDestination::signIn());
}

}  // namespace

std::optional<std::string> MapDraftLink::pending() { return pendingText(kPendingKey); }
bool MapDraftLink::isDraftPath(std::string path) { return pathIs(path, "/map-draft"); }
std::optional<std::string> ShareLink::pending() { return pendingText(kPendingKey); }
bool ShareLink::isSharePath(std::string path) { return pathIs(path, "/g"); }

void AuthHelper::setEnvironment(Environment environment) { authHelperEnvironment() = std::move(environment); }

Task<bool> AuthHelper::checkSessionAndProceed(std::shared_ptr<AuthFlowHost> host, std::string email,
                                              std::string password, bool expectVerifiedEmail) {
  (void)co_await reconcileGuestUpgrade();
  try {
    co_return co_await proceedWithSession(host, email, std::move(password), expectVerifiedEmail);
  } catch (const BackendException& e) {
    if (isAuthServiceError(e)) {
      if (text::lower(e.message()).find("email not confirmed") != std::string::npos) {
        logger().debug("[AUTH] Sign-in blocked, email not confirmed: " + e.message());
        if (!expectVerifiedEmail && host->mounted()) host->showSnackBar(tr("tEMAIL_NOT_VERIFIED"));
        co_return false;
      }
      logger().error("Sign-in failed", e.message());
      failSignIn(host, e.message());
      co_return false;
    }
    logger().error("[ERROR] Unexpected error during checkSessionAndProceed: " + e.message());
    failSignIn(host, e.message());
    co_return false;
  } catch (...) {
    const std::string error = describeException(std::current_exception());
    logger().error("[ERROR] Unexpected error during checkSessionAndProceed: " + error);
    failSignIn(host, error);
    co_return false;
  }
}

Task<bool> AuthHelper::proceedWithSession(std::shared_ptr<AuthFlowHost> host, std::string email, std::string password,
                                          bool expectVerifiedEmail) {
  AuthClient& auth = flowAuth();
  std::optional<AuthUser> user = auth.currentUser();
  if (!user) {
    if (password.empty()) {
      host->replaceAfterFrame(AuthDestination::signIn());
      co_return true;
    }
    const AuthResponse reply = co_await auth.signInWithPassword(email, password);
    if (!reply.user) {
      if (host->mounted()) host->showSnackBar(tr("tSIGN_IN_FAILED"));
      co_return false;
    }
    user = reply.user;
  }
  if (user->isAnonymous) {
    if (expectVerifiedEmail) co_return false;
    if (host->mounted()) {
      host->closeTopRoute();
      host->replaceAfterFrame(AuthDestination::home());
    }
    co_return true;
  }
  if (!user->emailConfirmedAt) {
    logger().debug("[DEBUG] Email not confirmed for " + email);
    if (!expectVerifiedEmail && host->mounted()) host->showSnackBar(tr("tEMAIL_NOT_VERIFIED"));
    co_return false;
  }
  if (metadataNeedsOnboarding(*user)) {
    host->replaceAfterFrame(AuthDestination::onboardingProfiling(*user));
    co_return true;
  }
  if (host->mounted()) {
    host->closeTopRoute();
    host->replaceAfterFrame(AuthDestination::home());
  }
  co_return true;
}

void AuthHelper::proceedToAppOrOnboarding(std::shared_ptr<AuthFlowHost> host) {
  const auto user = flowAuth().currentUser();
  if (!user) {
    host->replaceAll(AuthDestination::signIn());
    return;
  }
  if (!user->isAnonymous && metadataNeedsOnboarding(*user)) {
    host->replace(AuthDestination::onboardingProfiling(*user));
    return;
  }
  spawn(proceedToPendingOrHome(std::move(host)));
}

Task<void> AuthHelper::proceedToPendingOrHome(std::shared_ptr<AuthFlowHost> host) {
  if (const auto draft = MapDraftLink::pending()) {
    logger().debug("[AUTH] pending map draft " + *draft + " → MapDraftImportRoute");
    host->replace(AuthDestination::mapDraftImport(*draft));
  } else if (const auto share = ShareLink::pending()) {
    // The share token is a secret: it is never written to the log.
    logger().debug("[AUTH] pending garden share → GardenShareClaimRoute");
    host->replace(AuthDestination::gardenShareClaim(*share));
  } else {
    host->replace(AuthDestination::home());
  }
  co_return;
}

Task<std::optional<std::string>> AuthHelper::loginWithTracking(std::shared_ptr<AuthFlowHost> host, std::string email,
                                                               std::string password) {
  const std::string normalized = text::lower(text::trim(email));
  const PackageInfo package = packageInfo();
  const Json tracking = {{"platform", kPlatformName}, {"version", package.version}, {"buildNumber", package.buildNumber}};
  try {
    const AuthResponse reply = co_await flowAuth().signInWithPassword(normalized, password);
    if (!reply.session || !reply.user) {
      logger().debug("Login failed - invalid credentials " + tracking.dump());
      co_return tr("error_invalid_login");
    }
  } catch (const BackendException& e) {
    if (isTooManySignIns(e)) {
      logger().info("Login refused: too many attempts " + tracking.dump());
      co_return tr("tSIGN_IN_TOO_MANY_ATTEMPTS");
    }
    if (!isAuthServiceError(e)) {
      logger().fatal("Unexpected error during login", e.message());
      co_return tr("tUNEXPECTED_ERROR");
    }
    if (isWrongCredentials(e)) {
      logger().debug("Login rejected (wrong credentials): " + e.message() + " " + tracking.dump());
    } else {
      logger().error("Login rejected: " + e.message(), e.toString());
    }
    co_return tr("error_invalid_login");
  } catch (...) {
    logger().fatal("Unexpected error during login", describeException(std::current_exception()));
    co_return tr("tUNEXPECTED_ERROR");
  }
  if (!host->mounted()) co_return std::nullopt;
  (void)co_await checkSessionAndProceed(host, normalized, std::move(password));
  co_return std::nullopt;
}

Task<std::optional<ResendFailure>> AuthHelper::resendConfirmationMail(std::string email) {
  AuthClient& auth = flowAuth();
  const auto user = auth.currentUser();
  const bool upgrade = user && user->isAnonymous && user->newEmail && !user->newEmail->empty();
  try {
    co_await auth.resend(upgrade ? OtpType::emailChange : OtpType::signup, text::lower(text::trim(email)));
    logger().debug(std::string("[AUTH] Confirmation mail resent (upgrade=") + (upgrade ? "true" : "false") + ")");
    co_return std::nullopt;
  } catch (const BackendException& e) {
    if (isAuthServiceError(e)) {
      logger().debug("[AUTH] Resend rejected: " + e.message() + " (status=" +
                     (e.statusCode() ? std::to_string(*e.statusCode()) : "null") + ", code=" + e.code().value_or("null") +
                     ")");
      ResendFailure failure;
      failure.error = std::current_exception();
      if (isResendRateLimited(e)) {
        failure.failed = false;
        failure.text = tr("tVERIFY_RESEND_TOO_SOON");
      } else {
        failure.text = tr("tVERIFY_RESEND_FAILED");
      }
      co_return failure;
    }
    ResendFailure failure;
    failure.error = std::current_exception();
    failure.text = tr("tVERIFY_RESEND_FAILED");
    co_return failure;
  } catch (...) {
    ResendFailure failure;
    failure.error = std::current_exception();
    failure.text = tr("tVERIFY_RESEND_FAILED");
    co_return failure;
  }
}

bool AuthHelper::isResendRateLimited(const BackendException& error) {
  return error.statusCode() == 429 || error.code() == "over_email_send_rate_limit" ||
         error.message().find("only request this after") != std::string::npos;
}

bool AuthHelper::hasPendingEmailConfirmation() { return pendingEmailAddress().has_value(); }

std::optional<std::string> AuthHelper::pendingEmailAddress() {
  const auto user = flowAuth().currentUser();
  if (!user || user->emailConfirmedAt) return std::nullopt;
  if (user->newEmail && !user->newEmail->empty()) return user->newEmail;
  if (user->email && !user->email->empty()) return user->email;
  return std::nullopt;
}

Task<bool> AuthHelper::reconcileGuestUpgrade() {
  AuthClient& auth = flowAuth();
  const auto current = auth.currentUser();
  if (!current || !current->isAnonymous) co_return false;
  try {
    const AuthUser fresh = co_await auth.getUser();
    if (fresh.isAnonymous || !fresh.email || fresh.email->empty() || !fresh.emailConfirmedAt) co_return false;
    (void)co_await auth.refreshSession();
    try {
      co_await refreshUserState();
    } catch (...) {
      logger().debug("UserCubit.refresh after guest upgrade skipped: " + describeException(std::current_exception()));
    }
    co_return true;
  } catch (const BackendException& e) {
    if (isAuthServiceError(e)) logger().debug("reconcileGuestUpgrade: auth check failed: " + e.message());
    co_return false;
  } catch (...) {
    co_return false;
  }
}

Task<void> AuthHelper::markOnboardingAsDone() {
  try {
    UserAttributes attributes;
    attributes.data = Json{{"needs_onboarding", false}};
    (void)co_await flowAuth().updateUser(std::move(attributes));
  } catch (...) {
    logger().error("[ERROR] Error updating user: " + describeException(std::current_exception()));
  }
}

}  // namespace grv
