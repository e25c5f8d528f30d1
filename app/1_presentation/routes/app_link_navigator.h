#pragma once
// AppLinkNavigator: takes the links of the app's URL scheme (AppLinks) to their pages.
//   - "reset-password": while the start page is on top it takes the link (SplashPage: the start
//     decision). Otherwise, while nobody is signed in, or the link is for the signed-in account's
//     own address, StartDecision::recoveryLink on the top page: a verified code opens the reset
//     page, a refused one says so, a failure opens the reset page that asks for the code. While
//     someone else is signed in (a guest too), a dialog first names the address the link is for
//     and asks whether to leave the signed-in account: "stay" (also Escape or a click beside the
//     dialog) changes nothing, the code is not even tried; "sign out and go on" signs out through
//     the app's sign-out (appAuthBloc(): every clearing step), shows the sign-in page alone and
//     then goes on there as when nobody was signed in. A link whose address is no address is not
//     asked about: it says "invalid_token" and changes nothing. One reset link at a time: one
//     that comes while another is handled is left alone. The reset flag
//     (passwordResetInProgress) is set while the code is verified, so that the sign-in page does
//     not move on with the session the code gives; it stays set only when the reset page opened.
//   - "auth-callback": a sign-in whose session the client took needs nothing here (the session's
//     announcement moves the pages that wait for it); one it could not take opens
//     AuthCallbackRoute over the top page (in place of the start page), which says why.
// Lives as long as the app; stops listening when destroyed (work under way then ends quietly).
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

  struct Shared;

 private:
  void onLink(const AppLink& link);

  std::shared_ptr<AppLinks> links_;
  std::shared_ptr<Shared> s_;
  Subscription subscription_;
};

}  // namespace grv
