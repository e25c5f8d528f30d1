#pragma once
// The start page's decisions that concern accounts: the authentication step and a password
// recovery link. The start page (splash) calls them with a host whose replace() navigates once.
#include <map>
#include <memory>
#include <string>

#include "app/2_application/auth/auth_flow.h"
#include "platform/async/task.h"

namespace grv {

class AuthClient;

struct StartDecision {
  // No user: the sign-in page; a guest: home; an account: AuthHelper::checkSessionAndProceed with
  // its e-mail and an empty password (continuing the session). True when the start page has
  // navigated or the sign-in flow took over navigation; false when the page stays (an
  // unconfirmed address).
  static Task<bool> authenticationStep(std::shared_ptr<AuthFlowHost> host, AuthClient* auth = nullptr);
  // A link whose query has "type" = "recovery", "email" and "access_token": verifies the token as
  // a recovery code for that address. A session: the reset page (passwordResetInProgress set);
  // no session: the message "invalid_token"; an error: "Recovery error" logged, the message, the
  // fallback reset page. True when it navigated; false for any other link.
  static Task<bool> recoveryLink(std::shared_ptr<AuthFlowHost> host, std::map<std::string, std::string> query,
                                 AuthClient* auth = nullptr);
};

}  // namespace grv
