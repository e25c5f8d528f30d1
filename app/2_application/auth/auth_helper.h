#pragma once
// AuthHelper: what happens around a sign-in: sign in with e-mail and password or continue the
// existing session, refuse unconfirmed addresses, and lead to the right first page (sign-in,
// profiling, a pending map draft or garden share link, or home). Also: resending the
// confirmation mail with a recognisable rate-limit answer, the pending confirmation getters,
// bringing a guest session up to date after the guest confirmed an upgrade elsewhere, and
// clearing the onboarding flag.
//
// It works on the process backend client's authentication service directly and on the calling
// page through its AuthFlowHost. No operation throws; each catches its errors as described.
// Passwords, tokens and codes are never logged.
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/2_application/auth/auth_flow.h"
#include "platform/async/task.h"
#include "platform/backend/backend_error.h"

namespace grv {

class AuthClient;
class Preferences;

// A resend that did not go out: failed is false when it was only refused as too soon.
struct ResendFailure {
  std::exception_ptr error;
  bool failed = true;
  std::string text;  // translated message to show
};

// The pending links that a sign-in may continue with (text preferences, written and removed by
// the link pages; an empty text counts as none). pending() does not remove the key.
struct MapDraftLink {
  static constexpr const char* kPendingKey = "pending_map_draft";
  static std::optional<std::string> pending();
  // A leading "/" added when missing: "/map-draft", "/map-draft/..." or "/map-draft?...".
  static bool isDraftPath(std::string path);
};
struct ShareLink {
  static constexpr const char* kPendingKey = "pending_garden_share";
  static std::optional<std::string> pending();
  // A leading "/" added when missing: "/g", "/g/..." or "/g?...".
  static bool isSharePath(std::string path);
};

class AuthHelper {
 public:
  // What the helper works on; unset members take the process's (the shared backend client's
  // authentication service, the app preferences, the locator's UserCubit refresh, the app's
  // platform name "linux" with its version and build).
  struct Environment {
    AuthClient* auth = nullptr;
    std::shared_ptr<Preferences> preferences;
    std::function<Task<void>()> refreshUser;
  };
  // Tests replace the process environment; an empty one restores the defaults.
  static void setEnvironment(Environment environment);

  // Continues after a sign-in (or with the existing session): true when a route change was
  // started (or, without a session and with an empty password, the sign-in page requested);
  // false when the caller stays where it is. With expectVerifiedEmail the verification page
  // waits silently while a guest or an unconfirmed address is signed in.
  static Task<bool> checkSessionAndProceed(std::shared_ptr<AuthFlowHost> host, std::string email,
                                           std::string password, bool expectVerifiedEmail = false);
  // After provider and callback sign-ins: no user: sign-in page alone; a registered user who
  // needs onboarding: profiling; anyone else: a pending map draft, else a pending share, else home.
  static void proceedToAppOrOnboarding(std::shared_ptr<AuthFlowHost> host);
  // The e-mail sheet's sign-in (address trimmed and lower-cased): the message to show under the
  // form, or none when the flow went on. A service that refuses further attempts for a while
  // (429) gives "tSIGN_IN_TOO_MANY_ATTEMPTS", any other refusal "error_invalid_login".
  static Task<std::optional<std::string>> loginWithTracking(std::shared_ptr<AuthFlowHost> host, std::string email,
                                                            std::string password);
  // None when the mail went out.
  static Task<std::optional<ResendFailure>> resendConfirmationMail(std::string email);
  // Status "429", code "over_email_send_rate_limit", or "only request this after" in the message.
  static bool isResendRateLimited(const BackendException& error);
  static bool hasPendingEmailConfirmation();
  static std::optional<std::string> pendingEmailAddress();
  // A guest whose upgrade was confirmed elsewhere: refreshes the session and the user state;
  // true when the session was brought up to date.
  static Task<bool> reconcileGuestUpgrade();
  // Clears the user metadata "needs_onboarding"; errors are logged.
  static Task<void> markOnboardingAsDone();

  // The platform sent with a refused login's diagnostics.
  static constexpr const char* kPlatformName = "linux";

 private:
  static Task<bool> proceedWithSession(std::shared_ptr<AuthFlowHost> host, std::string email, std::string password,
                                       bool expectVerifiedEmail);
  static Task<void> proceedToPendingOrHome(std::shared_ptr<AuthFlowHost> host);
};

}  // namespace grv
