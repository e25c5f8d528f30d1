// build: compile alone (it expands the whole route table)
#include "app/1_presentation/routes/router.h"

#include "app/1_presentation/routes/adaptive_page_transition.h"
#include "app/1_presentation/routes/route_entry.h"
#include "app/1_presentation/routes/router_provider.h"
#include "app/1_presentation/garden/screens/garden_pages.h"
#include "app/1_presentation/garden/sharing/redeem_invite_page.h"
#include "app/1_presentation/garden/screens/garden_vision_page.h"
#include "app/1_presentation/garden/screens/garden_detail_page.h"
#include "app/1_presentation/help/legal_markdown_screen.h"
#include "app/1_presentation/signup/account_page_deps.h"
#include "app/1_presentation/signup/password_pages.h"
#include "app/1_presentation/signup/profiling_page.h"
#include "app/1_presentation/signup/register_page.h"
#include "app/1_presentation/signup/sign_in_page.h"
#include "app/1_presentation/signup/sign_in_showcase.h"
#include "app/1_presentation/signup/verification_pages.h"
#include "app/1_presentation/splash/splash_page.h"
#include "app/1_presentation/widgets/home_app_bar_actions.h"
#include "app/core/account_settings.h"
#include "app/core/services/app_links.h"
#include "app/core/services/update_device_infos.h"
#include "app/core/supabase_client.h"
#include "platform/async/scheduler.h"
#include "platform/backend/backend_client.h"
#include "app/services/global_error_handler.h"
#include "platform/log/logger.h"

namespace grv {

namespace {

// A navigation that failed is a failure of the interface: it goes to the process error handler
// (the router has already hidden the secret parameters in its text).
void reportRouteError(const RouteError& error) {
  const std::string text = "RouteError: " + error.message;
  if (auto* handler = GlobalErrorHandler::installedInstance()) {
    handler->reportFramework("router", text, std::nullopt, "RouteError");
  } else {
    logger().error("Navigation failed", text);
  }
}

}  // namespace

AppRouter::AppRouter(SessionProbe hasSession)
    : Router(routes(std::make_shared<AuthGuard>(hasSession)), {std::make_shared<AuthGuard>(hasSession)},
             appRouteType()) {
  setErrorSink(reportRouteError);
}

namespace {

// The page of a route. Until its screen is built a route opens a placeholder page that names the
// screen; the work that builds a screen connects it here with a specialisation, e.g.
//   template <> PageFactoryFor<HomeRoute> pageFactory<HomeRoute>() { return [] { return ...; }; }
template <class R>
PageFactoryFor<R> pageFactory() {
  return placeholder<R>();
}

// The start page: it decides on the start link, then once the backend client knows its session.
template <>
PageFactoryFor<SplashRoute> pageFactory<SplashRoute>() {
  return [] {
    SplashPage::Deps deps;
    deps.router = &appRouter();
    deps.scheduler = &scheduler();
    if (hasSupabaseClient()) {
      deps.auth = &supabase().auth();
      deps.links = appLinks();
      deps.reportDevice = [] { return updateDeviceInfoAndPushOptIn(); };
    }
    return new SplashPage(std::move(deps));
  };
}

// The home page: its app bar's messages button and user menu over the page.
template <>
PageFactoryFor<HomeRoute> pageFactory<HomeRoute>() {
  return [] { return withHomeAppBarActions(placeholder<HomeRoute>()()); };
}

// The gardens overview and the page that redeems an invite code.
template <>
PageFactoryFor<GardenRoutes> pageFactory<GardenRoutes>() {
  return [] { return new GardenPages(); };
}
template <>
PageFactoryFor<RedeemInviteRoute> pageFactory<RedeemInviteRoute>() {
  return [](const RedeemInviteRouteArgs&) { return new RedeemInvitePage(); };
}

// The account pages.
template <>
PageFactoryFor<SignInRoute> pageFactory<SignInRoute>() {
  return [] { return new SignInPage(processAccountPageDeps()); };
}
template <>
PageFactoryFor<RegisterRoute> pageFactory<RegisterRoute>() {
  return [] { return new RegisterPage(processAccountPageDeps()); };
}
template <>
PageFactoryFor<OnboardingVerificationRoute> pageFactory<OnboardingVerificationRoute>() {
  return [](const OnboardingVerificationRouteArgs& args) {
    return new OnboardingVerificationPage(processAccountPageDeps(), args.email, args.password.value);
  };
}
template <>
PageFactoryFor<OnboardingProfilingRoute> pageFactory<OnboardingProfilingRoute>() {
  return [](const OnboardingProfilingRouteArgs& args) {
    return new OnboardingProfilingPage(processAccountPageDeps(), args.user);
  };
}
template <>
PageFactoryFor<SignInShowcaseRoute> pageFactory<SignInShowcaseRoute>() {
  return [] { return new SignInShowcasePage(appRouter()); };
}
template <>
PageFactoryFor<AuthCallbackRoute> pageFactory<AuthCallbackRoute>() {
  return [] {
    // The address with the callback's query: the router's own when it was opened by path with
    // one, else the latest callback link of the app's URL scheme.
    std::string address = appRouter().currentPath();
    if (address.find_first_of("?#") == std::string::npos && hasSupabaseClient()) {
      if (auto link = appLinks()->latestAuthCallback()) address = link->url;
    }
    return new AuthCallbackPage(processAccountPageDeps(), address);
  };
}
template <>
PageFactoryFor<ResetPasswordRoute> pageFactory<ResetPasswordRoute>() {
  return [](const ResetPasswordRouteArgs& args) {
    return new ResetPasswordPage(processAccountPageDeps(), args.accessToken.value);
  };
}
template <>
PageFactoryFor<ResetPasswordFallbackRoute> pageFactory<ResetPasswordFallbackRoute>() {
  return [] { return new ResetPasswordFallbackPage(processAccountPageDeps()); };
}
template <>
PageFactoryFor<ChangePasswordRoute> pageFactory<ChangePasswordRoute>() {
  return [] { return new ChangePasswordPage(processAccountPageDeps()); };
}
template <>
PageFactoryFor<LegalMarkdownScreen> pageFactory<LegalMarkdownScreen>() {
  return [](const LegalMarkdownScreenArgs& args) {
    return new LegalMarkdownScreenPage(appRouter(), args.baseName, args.titleKey);
  };
}
// The introduction to the garden vision (the future toolbar's entry).
template <>
PageFactoryFor<GardenVisionRoute> pageFactory<GardenVisionRoute>() {
  return [] { return new GardenVisionPage(); };
}
#ifndef NDEBUG
template <>
PageFactoryFor<SignUpRoute> pageFactory<SignUpRoute>() {
  return [] { return new SignUpPage(processAccountPageDeps()); };
}
#endif

// The garden's own page, for its owner and for visitors.
template <>
PageFactoryFor<GardenDetailRoute> pageFactory<GardenDetailRoute>() {
  return [](const GardenDetailRouteArgs& args) {
    auto* page = new GardenDetailPage(args.gardenId, args.isOwningGarden, GardenDetailDeps::fromApp());
    page->setProperty("screenName", QString::fromLatin1(GardenDetailRoute::kPage));
    page->setProperty("routeArgs", QString::fromStdString(argsText(args)));  // as every page of the router
    return page;
  };
}

// The router's options for a route: none, but for the first page and the vision wizard's guard.
template <class R>
RouteEntryOptions entryOptions(const std::shared_ptr<RouteGuard>&) {
  return {};
}
template <>
RouteEntryOptions entryOptions<SplashRoute>(const std::shared_ptr<RouteGuard>&) {
  return {.initial = true};
}
template <>
RouteEntryOptions entryOptions<VisionWizardRoute>(const std::shared_ptr<RouteGuard>& ownGuard) {
  return {.guards = {ownGuard}};
}

}  // namespace

// One entry per declared route (route_table.inc), in the table's order.
std::vector<RouteEntry> AppRouter::routes(std::shared_ptr<RouteGuard> ownGuard) {
#define GRV_ROUTE(Class, Page, path) routeEntry<Class>(path, pageFactory<Class>(), entryOptions<Class>(ownGuard)),
#define GRV_ROUTE_ARGS(Class, Page, path, ...) GRV_ROUTE(Class, Page, path)
  std::vector<RouteEntry> entries{
#include "app/1_presentation/routes/route_table.inc"
  };
#undef GRV_ROUTE
#undef GRV_ROUTE_ARGS
#ifndef NDEBUG
  // The developer entry page exists only with the test account configured.
  if (!accountSettings().hasTestAccount()) {
    std::erase_if(entries, [](const RouteEntry& e) { return e.name == SignUpRoute::kName; });
  }
#endif
  return entries;
}

}  // namespace grv
