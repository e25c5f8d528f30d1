#pragma once
// SplashPage: the page of the router's first route (SplashRoute). It shows the garden picture,
// the logo, a progress ring and "tCheckingConnection" while the app decides where to go, and
// leaves once, by replacing itself (the first navigation wins; later ones do nothing):
//   1. the link the program was started with (AppLinks::initialLink), and every link that comes
//      while the page is on top (AppLinks::received(), taken on the next turn), in this order of
//      shapes: a garden plant, a plant or variety ("comments=1" scrolls to the comments), the
//      plant index (the plant search), a public garden. A referral join link keeps its code for
//      later (PendingReferralService) and the start goes on. A password-recovery link is
//      verified (StartDecision::recoveryLink): the reset page, else the fallback reset page; the
//      app's own "reset-password" links come through AppLinkNavigator (takeRecoveryLink), which
//      uses the same routine, so a link is verified once.
//   2. unless the demo runs, or the router shows the demo, a map draft or a garden share page:
//      once the backend client knows its session, StartDecision::authenticationStep: no user
//      leads to the sign-in page, a guest to the home page, an account through the sign-in flow
//      (which may keep the page, for an address not yet confirmed).
//   3. after the decision, a referral code that a join link left is applied for a signed-in user
//      (kept after a "network" or "guest" failure, else cleared; a welcome bonus is kept to show).
// The device-info and push report runs unawaited on the next turn. Links are logged through
// redactedLink only.
#include <QWidget>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/async/task.h"

namespace grv {

class AppLinks;
class AuthClient;
class Preferences;
class ReferralRepository;
class Router;
class Scheduler;

class SplashPage : public QWidget {
 public:
  struct Deps {
    Router* router = nullptr;
    Scheduler* scheduler = nullptr;
    AuthClient* auth = nullptr;       // none (no backend client): the page stays
    std::shared_ptr<AppLinks> links;  // none: no start links, no links while on top
    // The device-info and push report; none: skipped.
    std::function<Task<void>()> reportDevice;
    // Applies a pending referral code; none: the service locator's when registered.
    std::shared_ptr<ReferralRepository> referrals;
    // Where a pending referral code waits; none: the app's preferences.
    std::shared_ptr<Preferences> preferences;
  };
  explicit SplashPage(Deps deps, QWidget* parent = nullptr);
  ~SplashPage() override;

  // Whether the page has navigated, or handed navigation to the sign-in flow: it decides nothing
  // more.
  bool hasNavigated() const;
  // A password-reset link's query: verified, it opens the reset page, unless the page has
  // navigated already.
  void takeRecoveryLink(std::map<std::string, std::string> query);

  struct Shared;

 private:
  std::shared_ptr<Shared> s_;
};

}  // namespace grv
