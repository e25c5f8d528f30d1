#pragma once
// SplashPage: the page of the router's first route (SplashRoute). It shows the logo while the app
// decides where to go, and leaves once, by replacing itself:
//   1. the links the program was started with come first: a password-reset link is verified and
//      opens the reset page (StartDecision::recoveryLink; AppLinkNavigator hands such links to
//      the page while it is on top, also those that come while it decides);
//   2. then, once the backend client knows its session, StartDecision::authenticationStep: no
//      user leads to the sign-in page, a guest to the home page, an account through the sign-in
//      flow (which may keep the page, for an address not yet confirmed).
// It decides nothing while the demo runs or while another page lies over it. The links to
// gardens and plants and the referral step of a later start page are not part of it.
#include <QWidget>
#include <map>
#include <memory>
#include <string>

namespace grv {

class AppLinks;
class AuthClient;
class Router;
class Scheduler;

class SplashPage : public QWidget {
 public:
  struct Deps {
    Router* router = nullptr;
    Scheduler* scheduler = nullptr;
    AuthClient* auth = nullptr;       // none (no backend client): the page stays
    std::shared_ptr<AppLinks> links;  // none: no start links to wait for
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
