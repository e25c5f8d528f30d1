#include "app/1_presentation/signup/router_auth_flow_host.h"

#include "app/1_presentation/routes/router_gr.h"
#include "platform/async/scheduler.h"
#include "platform/router/router.h"
#include "platform/ui/overlay_host.h"

namespace grv {

RouterAuthFlowHost::RouterAuthFlowHost(QWidget* page, Router& router, Scheduler& scheduler)
    : page_(page), router_(router), scheduler_(scheduler) {}

bool RouterAuthFlowHost::mounted() const { return !page_.isNull() && router_.holds(page_); }

PageRouteInfo RouterAuthFlowHost::routeFor(const AuthDestination& d) {
  switch (d.kind) {
    case AuthDestination::Kind::signIn: return SignInRoute();
    case AuthDestination::Kind::home: return HomeRoute();
    case AuthDestination::Kind::onboardingProfiling: {
      OnboardingProfilingRouteArgs args;
      args.user = d.user;
      return OnboardingProfilingRoute(args);
    }
    case AuthDestination::Kind::mapDraftImport: return MapDraftImportRoute(d.value);
    case AuthDestination::Kind::gardenShareClaim: return GardenShareClaimRoute(d.value);
    case AuthDestination::Kind::resetPassword: return ResetPasswordRoute(d.value);
    case AuthDestination::Kind::resetPasswordFallback: return ResetPasswordFallbackRoute();
  }
  return HomeRoute();
}

void RouterAuthFlowHost::replace(AuthDestination destination) {
  if (!mounted()) return;
  // A sheet or dialog over the page closes with it.
  if (auto* host = ui::OverlayHost::of(page_)) {
    while (QWidget* top = host->topModal()) host->closeModal(top);
  }
  (void)router_.replace(routeFor(destination));
}

void RouterAuthFlowHost::replaceAfterFrame(AuthDestination destination) {
  std::weak_ptr<RouterAuthFlowHost> self = weak_from_this();
  scheduler_.post([self, destination] {
    if (auto host = self.lock()) host->replace(destination);
  });
}

void RouterAuthFlowHost::replaceAll(AuthDestination destination) {
  if (auto* host = page_ ? ui::OverlayHost::of(page_) : nullptr) {
    while (QWidget* top = host->topModal()) host->closeModal(top);
  }
  (void)router_.replaceAll(routeFor(destination));
}

void RouterAuthFlowHost::closeTopRoute() {
  if (!mounted()) return;
  if (auto* host = ui::OverlayHost::of(page_)) {
    if (QWidget* top = host->topModal()) {
      host->closeModal(top);
      return;
    }
  }
  if (router_.depth() > 1) router_.pop();
}

void RouterAuthFlowHost::showSnackBar(std::string text) {
  if (!mounted()) return;
  if (auto* host = ui::OverlayHost::of(page_)) host->showSnackbar(QString::fromStdString(text));
}

}  // namespace grv
