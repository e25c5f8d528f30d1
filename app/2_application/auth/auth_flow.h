#pragma once
// Where a sign-in flow leads, and what it needs of the page that runs it. The flows (AuthHelper,
// the start decision) name their destinations; the page's host turns them into routes of the
// app router (RouterAuthFlowHost of the presentation layer), so the flows stay testable
// without widgets.
#include <memory>
#include <string>

#include "platform/backend/auth.h"

namespace grv {

struct AuthDestination {
  enum class Kind {
    signIn,                 // SignInRoute
    home,                   // HomeRoute
    onboardingProfiling,    // OnboardingProfilingRoute with `user`
    mapDraftImport,         // MapDraftImportRoute with draftId = `value`
    gardenShareClaim,       // GardenShareClaimRoute with token = `value` (secret)
    resetPassword,          // ResetPasswordRoute with accessToken = `value` (secret)
    resetPasswordFallback,  // ResetPasswordFallbackRoute
  };
  Kind kind = Kind::home;
  std::shared_ptr<const AuthUser> user;
  std::string value;

  static AuthDestination signIn() { return {Kind::signIn, nullptr, {}}; }
  static AuthDestination home() { return {Kind::home, nullptr, {}}; }
  static AuthDestination onboardingProfiling(AuthUser user) {
    return {Kind::onboardingProfiling, std::make_shared<const AuthUser>(std::move(user)), {}};
  }
  static AuthDestination mapDraftImport(std::string draftId) { return {Kind::mapDraftImport, nullptr, std::move(draftId)}; }
  static AuthDestination gardenShareClaim(std::string token) { return {Kind::gardenShareClaim, nullptr, std::move(token)}; }
  static AuthDestination resetPassword(std::string accessToken) {
    return {Kind::resetPassword, nullptr, std::move(accessToken)};
  }
  static AuthDestination resetPasswordFallback() { return {Kind::resetPasswordFallback, nullptr, {}}; }
  // The route's name for logs ("HomeRoute"); never the secret value.
  std::string routeName() const;
};

// The calling page, as the flows use it. Every call is made on the loop.
class AuthFlowHost {
 public:
  virtual ~AuthFlowHost() = default;
  // Whether the page is still on screen; flows check it after each wait.
  virtual bool mounted() const = 0;
  // Replaces the page's current route at once.
  virtual void replace(AuthDestination destination) = 0;
  // Replaces the page's current route after the current frame is drawn.
  virtual void replaceAfterFrame(AuthDestination destination) = 0;
  // Replaces the whole route stack with this route alone.
  virtual void replaceAll(AuthDestination destination) = 0;
  // Closes the top route once when the page's navigator can (a sheet over the page).
  virtual void closeTopRoute() = 0;
  // A transient message at the bottom of the page (already translated).
  virtual void showSnackBar(std::string text) = 0;
};

// Set while a password reset runs (a reset link or code is being verified, or the reset page is
// open): the sign-in page's provider success handlers only log then, so the session a reset code
// creates does not move the sign-in page into the app. False at start.
bool passwordResetInProgress();
void setPasswordResetInProgress(bool inProgress);

}  // namespace grv
