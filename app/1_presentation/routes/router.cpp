// build: compile alone (it expands the whole route table)
#include "app/1_presentation/routes/router.h"

#include "app/1_presentation/routes/adaptive_page_transition.h"
#include "app/1_presentation/routes/route_entry.h"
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
  return {
#include "app/1_presentation/routes/route_table.inc"
  };
#undef GRV_ROUTE
#undef GRV_ROUTE_ARGS
}

}  // namespace grv
