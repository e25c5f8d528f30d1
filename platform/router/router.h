#pragma once
// The page stack. A Router owns a flat route table (each entry builds one page), runs global and
// per-route guards before every navigation, hosts the pages in a stacked host widget, plays the
// route type's transition and tells navigation observers what changed.
#include <QPointer>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/json/json.h"
#include "platform/router/path_pattern.h"
#include "platform/router/route_info.h"

class QStackedWidget;
class QWidget;

namespace grv {

class Router;

// What a page builder receives: the route and the parameters bound for it. A route pushed as an
// object binds its raw parameters; one opened by path binds what the path and query carried.
struct RouteData {
  PageRouteInfo route;
  RouteParams pathParams;
  RouteParams queryParams;
  std::string location;

  // Parameter readers for the fallback of a route opened by its path alone.
  Result<std::int64_t, RouteError> intParam(const std::string& name) const;
  Result<std::string, RouteError> textParam(const std::string& name,
                                            std::optional<std::string> fallback = std::nullopt) const;
  std::optional<std::string> optionalTextParam(const std::string& name) const;
  std::optional<std::string> optionalQuery(const std::string& key) const;
  // True when the query value, lower-cased, is "true"; false otherwise (missing included).
  bool flagQuery(const std::string& key) const;

  // The route's arguments as A: the arguments themselves when of type A; a wrongArguments error
  // when of another type; otherwise the fallback's value, or a missingParameter error when the
  // route has no fallback.
  template <class A>
  Result<A, RouteError> argsOr(const std::function<Result<A, RouteError>(const RouteData&)>& fallback) const {
    if (route.args) {
      if (const A* typed = route.argsAs<A>()) return *typed;
      return fail(RouteError{RouteError::Kind::wrongArguments, std::string("expected arguments of type ") + A::kName +
                                                                   ", found " + route.args->typeName()});
    }
    if (!fallback) {
      return fail(RouteError{RouteError::Kind::missingParameter,
                             std::string(A::kName) + " can not be null because the page has a required parameter"});
    }
    return fallback(*this);
  }
};

using PageBuilder = std::function<Result<QWidget*, RouteError>(const RouteData&)>;

struct NavigationRequest {
  enum class Kind { push, replace, replaceAll, navigate };
  Kind kind = Kind::push;
  PageRouteInfo route;
};

// Decides within the call whether a navigation goes on (true) or stops (false). A guard that
// stops may navigate elsewhere on the router (for example to the sign-in page).
class RouteGuard {
 public:
  virtual ~RouteGuard() = default;
  virtual bool onNavigation(const NavigationRequest& request, Router& router) = 0;
};

enum class TransitionKind { none, fade, zoom, cupertino, predictiveBack };

struct RouteType {
  // The transition for a host of the given width in logical pixels (none when unset).
  std::function<TransitionKind(double width)> transition;
  std::chrono::milliseconds forward{300};
  std::chrono::milliseconds reverse{300};
};

struct RouteEntry {
  std::string name;
  PageBuilder builder;
  std::optional<std::string> path;  // none: "/" + the name in kebab case
  bool initial = false;
  std::vector<std::shared_ptr<RouteGuard>> guards;
  std::set<std::string> secretParams;  // path or query parameters never shown in logs
};

class NavigatorObserver {
 public:
  virtual ~NavigatorObserver() = default;
  virtual void didPush(const PageRouteInfo& /*route*/, const PageRouteInfo* /*previous*/) {}
  virtual void didPop(const PageRouteInfo& /*route*/, const PageRouteInfo* /*previous*/) {}
  virtual void didReplace(const PageRouteInfo& /*route*/, const PageRouteInfo* /*old*/) {}
  virtual void didRemove(const PageRouteInfo& /*route*/) {}
};

class Router {
 public:
  using PopCallback = std::function<void(const std::optional<Json>&)>;

  Router(std::vector<RouteEntry> entries, std::vector<std::shared_ptr<RouteGuard>> guards = {},
         RouteType defaultType = {});
  ~Router();
  Router(const Router&) = delete;
  Router& operator=(const Router&) = delete;

  // Checks and prepares the table (done on first use): unique names, at most one initial entry,
  // valid paths; "/" redirects to the initial entry's path when no entry has "/".
  Result<void, RouteError> collection();

  // Navigation. Each answers true when the page is shown, false when a guard stopped it, and an
  // error (the stack unchanged) when the route is unknown or its page cannot be built.
  Result<bool, RouteError> push(PageRouteInfo route, PopCallback onPopped = {});
  Result<bool, RouteError> replace(PageRouteInfo route);
  Result<bool, RouteError> replaceAll(PageRouteInfo route);
  Result<bool, RouteError> navigateByPath(const std::string& location);
  Result<bool, RouteError> replaceByPath(const std::string& location);
  Result<bool, RouteError> replaceAllByPath(const std::string& location);
  // Removes the top page (never the last one) and hands `result` to whoever pushed it.
  bool pop(std::optional<Json> result = std::nullopt);
  void popUntilRouteWithName(const std::string& name);

  // The route a path opens (redirects applied), without navigating.
  Result<PageRouteInfo, RouteError> resolvePath(const std::string& location);

  const PageRouteInfo* current() const;
  // The location of the top page ("" when the stack is empty).
  std::string currentPath() const;
  // The location of the top page for logs: secret parameters replaced by "<redacted>".
  std::string currentPathForLog() const;
  std::vector<std::string> stackNames() const;
  std::size_t depth() const { return stack_.size(); }
  QWidget* currentPage() const;
  // Whether `page` is one of the stack's pages (a replaced or popped page is not, even before
  // it is deleted).
  bool holds(const QWidget* page) const;

  // The widget that shows the top page. Created on first call; the caller places it in its view.
  QWidget* host();

  void addObserver(NavigatorObserver* observer);
  void removeObserver(NavigatorObserver* observer);
  // Receives navigation errors (unknown path, page that cannot be built). Their texts, like those
  // of every error the router returns, show secret parameters as "<redacted>".
  void setErrorSink(std::function<void(const RouteError&)> sink) { errorSink_ = std::move(sink); }
  void setAnimationsEnabled(bool enabled) { animations_ = enabled; }
  // The transition chosen for the last page shown, with its duration.
  std::pair<TransitionKind, std::chrono::milliseconds> lastTransition() const { return lastTransition_; }

 private:
  struct Prepared {
    RouteEntry entry;
    PathPattern pattern;
  };
  struct StackEntry {
    PageRouteInfo route;
    std::string location;
    QPointer<QWidget> page;
    PopCallback onPopped;
  };
  const Prepared* entryNamed(const std::string& name) const;
  Result<PageRouteInfo, RouteError> routeForLocation(const Location& location) const;
  Result<bool, RouteError> navigate(NavigationRequest request, PopCallback onPopped);
  Result<bool, RouteError> fromPath(const std::string& location, NavigationRequest::Kind kind);
  void show(QWidget* page, bool forward);
  Result<bool, RouteError> reportFailure(RouteError error, const std::vector<std::string>& secrets = {});
  // The raw texts of a location text that stand for a secret parameter of some entry.
  std::vector<std::string> secretsIn(const std::string& locationText) const;
  std::string locationFor(const Prepared& prepared, const PageRouteInfo& route, bool forLog) const;

  std::vector<RouteEntry> entries_;
  std::vector<std::shared_ptr<RouteGuard>> guards_;
  RouteType type_;
  std::optional<Result<void, RouteError>> built_;
  std::vector<Prepared> prepared_;
  std::optional<std::string> rootRedirect_;
  std::vector<StackEntry> stack_;
  QPointer<QStackedWidget> host_;
  std::vector<NavigatorObserver*> observers_;
  std::function<void(const RouteError&)> errorSink_;
  bool animations_ = true;
  std::pair<TransitionKind, std::chrono::milliseconds> lastTransition_{TransitionKind::none, {}};
};

}  // namespace grv
