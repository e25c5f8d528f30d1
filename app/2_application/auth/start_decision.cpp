#include "app/2_application/auth/start_decision.h"

#include "app/2_application/auth/auth_helper.h"
#include "app/core/supabase_client.h"
#include "platform/backend/auth.h"
#include "platform/backend/backend_error.h"
#include "platform/i18n/translations.h"
#include "platform/log/logger.h"

namespace grv {

namespace {
std::string queryValue(const std::map<std::string, std::string>& query, const std::string& key) {
  const auto it = query.find(key);
  return it == query.end() ? std::string() : it->second;
}
}  // namespace

Task<bool> StartDecision::authenticationStep(std::shared_ptr<AuthFlowHost> host, AuthClient* auth) {
  AuthClient& client = auth ? *auth : supabase().auth();
  const auto user = client.currentUser();
  if (!host->mounted()) co_return false;
  if (!user) {
    host->replace(AuthDestination::signIn());
    co_return true;
  }
  if (user->isAnonymous) {
    host->replace(AuthDestination::home());
    co_return true;
  }
  co_return co_await AuthHelper::checkSessionAndProceed(host, user->email.value_or(""), "");
}

Task<bool> StartDecision::recoveryLink(std::shared_ptr<AuthFlowHost> host, std::map<std::string, std::string> query,
                                       AuthClient* auth) {
  const std::string type = queryValue(query, "type");
  const std::string email = queryValue(query, "email");
  const std::string token = queryValue(query, "access_token");
  logger().debug("Deep link type: " + type);
  if (type != "recovery" || email.empty() || token.empty()) co_return false;
  AuthClient& client = auth ? *auth : supabase().auth();
  try {
    const AuthResponse reply = co_await client.verifyOtp(OtpType::recovery, email, token, true);
    if (!host->mounted()) co_return false;
    if (reply.session) {
      setPasswordResetInProgress(true);
      host->replace(AuthDestination::resetPassword(token));
      co_return true;
    }
    host->showSnackBar(tr("invalid_token"));
    co_return false;
  } catch (...) {
    logger().error("Recovery error", describeException(std::current_exception()), currentStackTrace());
    if (!host->mounted()) co_return false;
    host->showSnackBar(tr("invalid_token"));
    host->replace(AuthDestination::resetPasswordFallback());
    co_return true;
  }
}

}  // namespace grv
