#pragma once
// AppLinkNavigator: takes the links of the app's URL scheme (AppLinks) to their pages.
//   - "reset-password": while the start page is on top it takes the link (SplashPage); otherwise
//     StartDecision::recoveryLink on the top page: a verified code opens the reset page, a
//     refused one says so, a failure opens the reset page that asks for the code. The reset flag
//     (passwordResetInProgress) is set while the code is verified, so that the sign-in page does
//     not move on with the session the code gives; it stays set only when the reset page opened.
//   - "auth-callback": a sign-in whose session the client took needs nothing here (the session's
//     announcement moves the pages that wait for it); one it could not take opens
//     AuthCallbackRoute over the top page (in place of the start page), which says why.
// Lives as long as the app; stops listening when destroyed.
#include <memory>

#include "platform/async/stream.h"

namespace grv {

class AppLinks;
class AuthClient;
class Router;
class Scheduler;
struct AppLink;

class AppLinkNavigator {
 public:
  // `router`, `scheduler` and `auth` must outlive the navigator.
  AppLinkNavigator(std::shared_ptr<AppLinks> links, Router& router, Scheduler& scheduler, AuthClient& auth);
  ~AppLinkNavigator();
  AppLinkNavigator(const AppLinkNavigator&) = delete;
  AppLinkNavigator& operator=(const AppLinkNavigator&) = delete;

 private:
  void onLink(const AppLink& link);

  std::shared_ptr<AppLinks> links_;
  Router& router_;
  Scheduler& scheduler_;
  AuthClient& auth_;
  Subscription subscription_;
};

}  // namespace grv
