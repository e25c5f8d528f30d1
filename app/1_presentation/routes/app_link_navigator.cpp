#include "app/1_presentation/routes/app_link_navigator.h"

#include <QWidget>

#include "app/1_presentation/routes/router_gr.h"
#include "app/1_presentation/signup/router_auth_flow_host.h"
#include "app/1_presentation/splash/splash_page.h"
#include "app/2_application/auth/start_decision.h"
#include "app/core/services/app_links.h"
#include "platform/log/logger.h"
#include "platform/router/router.h"

namespace grv {

AppLinkNavigator::AppLinkNavigator(std::shared_ptr<AppLinks> links, Router& router, Scheduler& scheduler,
                                   AuthClient& auth)
    : links_(std::move(links)), router_(router), scheduler_(scheduler), auth_(auth) {
  subscription_ = links_->links().listen([this](const AppLink& link) { onLink(link); });
}

AppLinkNavigator::~AppLinkNavigator() { subscription_.cancel(); }

void AppLinkNavigator::onLink(const AppLink& link) {
  QWidget* top = router_.currentPage();
  auto* splash = dynamic_cast<SplashPage*>(top);
  if (link.kind == AppLinkKind::resetPassword) {
    if (splash) {
      splash->takeRecoveryLink(link.params);
      return;
    }
    auto host = accountFlowHost(top, router_, scheduler_);
    AuthClient* auth = &auth_;
    Router* router = &router_;
    // The verified code signs in: the flag keeps the sign-in page from moving on with that session
    // before the reset page opens, like the e-mail sheet's reset code does. Only the reset page
    // keeps it.
    setPasswordResetInProgress(true);
    spawnFn([host, auth, router, query = link.params]() -> Task<void> {
      bool navigated = false;
      try {
        navigated = co_await StartDecision::recoveryLink(host, query, auth);
      } catch (...) {
        logger().error("The password-reset link failed", describeException(std::current_exception()));
      }
      const PageRouteInfo* now = router->current();
      setPasswordResetInProgress(now && now->name == ResetPasswordRoute::kName);
      if (!navigated) logger().info("The password-reset link opened no page");
    });
    return;
  }
  if (link.sessionTaken) return;  // the sign-in's announcement moves the pages that wait for it
  logger().info("The sign-in link could not be completed: showing the callback page");
  const auto opened = splash ? router_.replace(AuthCallbackRoute()) : router_.push(AuthCallbackRoute());
  if (!opened) logger().error("The sign-in callback page could not be opened", opened.error().message);
}

}  // namespace grv
