#include "app/1_presentation/routes/guards/auth_guard.h"

#include "app/1_presentation/routes/router_gr.h"
#include "app/core/supabase_client.h"

namespace grv {
namespace {
SessionProbe& processProbe() {
  static SessionProbe probe;
  return probe;
}
}  // namespace

void setAppSessionProbe(SessionProbe probe) { processProbe() = std::move(probe); }
bool appHasSession() { return processProbe() ? processProbe()() : supabaseHasSession(); }

AuthGuard::AuthGuard(SessionProbe hasSession) : hasSession_(std::move(hasSession)) {}

const std::set<std::string>& AuthGuard::openRoutes() {
  static const std::set<std::string> open{
      SplashRoute::kName,           SignInRoute::kName,          AuthCallbackRoute::kName,
      OnboardingProfilingRoute::kName, ResetPasswordRoute::kName, ResetPasswordFallbackRoute::kName,
      GardenPlantDetailRoute::kName, DemoShowcaseRoute::kName,   PublicGardenRoute::kName,
      PlantDeepLinkRoute::kName,    DetailsRoute::kName,         MapDraftImportRoute::kName,
      GardenShareClaimRoute::kName, RegisterRoute::kName,      OnboardingVerificationRoute::kName,
      SignInShowcaseRoute::kName,   LegalMarkdownScreen::kName,
#ifndef NDEBUG
      SignUpRoute::kName,
#endif
  };
  return open;
}

bool AuthGuard::onNavigation(const NavigationRequest& request, Router& router) {
  if (openRoutes().contains(request.route.name)) return true;
  if (hasSession_ && hasSession_()) return true;
  // The refused route is not remembered: after signing in, the sign-in flow decides.
  (void)router.replace(SignInRoute());
  return false;
}

}  // namespace grv
