#include "app/1_presentation/routes/auth_flow_host.h"

#include <QWidget>

#include "app/1_presentation/routes/router_gr.h"
#include "platform/async/scheduler.h"
#include "platform/log/logger.h"
#include "platform/router/router.h"

namespace grv {

namespace {
void reportAuthNavigation(const Result<bool, RouteError>& outcome, const AuthDestination& destination) {
  if (!outcome) logger().error("Navigation to " + destination.routeName() + " failed", outcome.error().message);
}
}  // namespace

PageRouteInfo authDestinationRoute(const AuthDestination& destination) {
  using Kind = AuthDestination::Kind;
  switch (destination.kind) {
    case Kind::signIn: return SignInRoute();
    case Kind::home: return HomeRoute();
    case Kind::onboardingProfiling: return OnboardingProfilingRoute(destination.user);
    case Kind::mapDraftImport: return MapDraftImportRoute(destination.value);
    case Kind::gardenShareClaim: return GardenShareClaimRoute(destination.value);
    case Kind::resetPassword: return ResetPasswordRoute(destination.value);
    case Kind::resetPasswordFallback: return ResetPasswordFallbackRoute();
  }
  return HomeRoute();
}

RouterAuthFlowHost::RouterAuthFlowHost(QWidget* page, Router& router, std::function<void(std::string)> showSnackBar,
                                       std::function<void()> closeTop, Scheduler* scheduler)
    : page_(page),
      router_(router),
      snackBar_(std::move(showSnackBar)),
      closeTop_(std::move(closeTop)),
      scheduler_(scheduler ? *scheduler : grv::scheduler()) {}

void RouterAuthFlowHost::replace(AuthDestination destination) {
  reportAuthNavigation(router_.replace(authDestinationRoute(destination)), destination);
}

void RouterAuthFlowHost::replaceAfterFrame(AuthDestination destination) {
  Router* router = &router_;
  scheduler_.post([router, destination] { reportAuthNavigation(router->replace(authDestinationRoute(destination)), destination); });
}

void RouterAuthFlowHost::replaceAll(AuthDestination destination) {
  reportAuthNavigation(router_.replaceAll(authDestinationRoute(destination)), destination);
}

void RouterAuthFlowHost::closeTopRoute() {
  if (closeTop_) {
    closeTop_();
  } else if (router_.depth() > 1) {
    router_.pop();
  }
}

void RouterAuthFlowHost::showSnackBar(std::string text) {
  if (snackBar_ && mounted()) snackBar_(std::move(text));
}

}  // namespace grv
