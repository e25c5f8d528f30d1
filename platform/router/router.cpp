#include "platform/router/router.h"

#include <QGraphicsOpacityEffect>
#include <QPropertyAnimation>
#include <QStackedWidget>
#include <algorithm>
#include <cctype>

namespace grv {

// ---- RouteData ----

namespace {
const std::string* lookup(const RouteParams& map, const std::string& name) {
  auto it = map.find(name);
  return it == map.end() ? nullptr : &it->second;
}
}  // namespace

Result<std::int64_t, RouteError> RouteData::intParam(const std::string& name) const {
  const std::string* text = lookup(pathParams, name);
  if (!text) {
    return fail(RouteError{RouteError::Kind::missingParameter, "missing parameter \"" + name + "\" of type int"});
  }
  std::int64_t value = 0;
  std::size_t used = 0;
  try {
    value = std::stoll(*text, &used, 10);
  } catch (...) {
    used = 0;
  }
  if (used == 0 || used != text->size()) {
    return fail(RouteError{RouteError::Kind::missingParameter,
                           "parameter \"" + name + "\" should be of type int, got \"" + *text + "\""});
  }
  return value;
}

Result<std::string, RouteError> RouteData::textParam(const std::string& name, std::optional<std::string> fallback) const {
  if (const std::string* text = lookup(pathParams, name)) return *text;
  if (fallback) return *fallback;
  return fail(RouteError{RouteError::Kind::missingParameter, "missing parameter \"" + name + "\" of type String"});
}

std::optional<std::string> RouteData::optionalTextParam(const std::string& name) const {
  if (const std::string* text = lookup(pathParams, name); text && !text->empty()) return *text;
  return std::nullopt;
}

std::optional<std::string> RouteData::optionalQuery(const std::string& key) const {
  if (const std::string* text = lookup(queryParams, key)) return *text;
  return std::nullopt;
}

bool RouteData::flagQuery(const std::string& key) const {
  const std::string* text = lookup(queryParams, key);
  if (!text) return false;
  std::string lower = *text;
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  return lower == "true";
}

// ---- Router ----

Router::Router(std::vector<RouteEntry> entries, std::vector<std::shared_ptr<RouteGuard>> guards, RouteType defaultType)
    : entries_(std::move(entries)), guards_(std::move(guards)), type_(std::move(defaultType)) {}

Router::~Router() {
  if (host_ && !host_->parent()) delete host_.data();
}

Result<void, RouteError> Router::collection() {
  if (built_) return *built_;
  auto failWith = [&](std::string message) -> Result<void, RouteError> {
    built_ = fail(RouteError{RouteError::Kind::invalidTable, std::move(message)});
    prepared_.clear();
    return *built_;
  };
  std::set<std::string> names;
  const RouteEntry* initial = nullptr;
  bool hasRoot = false;
  for (const RouteEntry& entry : entries_) {
    if (!names.insert(entry.name).second) return failWith("duplicate route name \"" + entry.name + "\"");
    if (entry.initial) {
      if (initial) return failWith("two initial routes: \"" + initial->name + "\" and \"" + entry.name + "\"");
      initial = &entry;
    }
    std::string path = entry.path ? *entry.path : (entry.initial ? "/" : "/" + kebabCase(entry.name));
    auto pattern = PathPattern::parse(path);
    if (!pattern) return failWith(pattern.error().message);
    hasRoot = hasRoot || path == "/";
    prepared_.push_back({entry, std::move(*pattern)});
  }
  if (!hasRoot && initial) rootRedirect_ = entryNamed(initial->name)->pattern.text();
  built_ = Result<void, RouteError>{};
  return *built_;
}

const Router::Prepared* Router::entryNamed(const std::string& name) const {
  for (const auto& p : prepared_) {
    if (p.entry.name == name) return &p;
  }
  return nullptr;
}

Result<PageRouteInfo, RouteError> Router::routeForLocation(const Location& location) const {
  for (const auto& p : prepared_) {
    if (auto bound = p.pattern.match(location)) {
      PageRouteInfo route;
      route.name = p.entry.name;
      route.rawPathParams = std::move(*bound);
      route.rawQueryParams = location.query;
      route.secretParams = p.entry.secretParams;
      return route;
    }
  }
  return fail(RouteError{RouteError::Kind::noRoute, "router cannot navigate to " + location.toString()});
}

Result<PageRouteInfo, RouteError> Router::resolvePath(const std::string& text) {
  if (auto c = collection(); !c) return fail(c.error());
  auto redacted = [&](RouteError error) {
    error.message = redactSecrets(std::move(error.message), secretsIn(text));
    return fail(std::move(error));
  };
  auto location = parseLocation(text);
  if (!location) return redacted(location.error());
  if (location->segments.empty() && rootRedirect_) {
    auto redirected = parseLocation(*rootRedirect_ + (location->query.empty() ? "" : "?" + buildQuery(location->query)));
    if (!redirected) return redacted(redirected.error());
    location = std::move(redirected);
  }
  auto route = routeForLocation(*location);
  if (!route) return redacted(route.error());
  return route;
}

std::vector<std::string> Router::secretsIn(const std::string& locationText) const {
  std::vector<std::string> secrets;
  for (const auto& p : prepared_) {
    auto found = p.pattern.secretsIn(locationText, p.entry.secretParams);
    secrets.insert(secrets.end(), found.begin(), found.end());
  }
  return secrets;
}

std::string Router::locationFor(const Prepared& prepared, const PageRouteInfo& route, bool forLog) const {
  RouteParams params = route.rawPathParams;
  RouteParams query = route.rawQueryParams;
  if (forLog) {
    for (const auto& name : route.secretParams) {
      if (params.contains(name)) params[name] = kRedacted;
      if (query.contains(name)) query[name] = kRedacted;
    }
  }
  auto path = prepared.pattern.build(params);
  std::string out = path ? *path : prepared.pattern.text();
  if (!query.empty()) out += "?" + buildQuery(query);
  if (forLog) {
    const std::string encoded = percentEncode(kRedacted);
    for (auto pos = out.find(encoded); pos != std::string::npos; pos = out.find(encoded, pos)) {
      out.replace(pos, encoded.size(), kRedacted);
    }
  }
  return out;
}

Result<bool, RouteError> Router::reportFailure(RouteError error, const std::vector<std::string>& secrets) {
  error.message = redactSecrets(std::move(error.message), secrets);
  if (errorSink_) errorSink_(error);
  return fail(std::move(error));
}

Result<bool, RouteError> Router::navigate(NavigationRequest request, PopCallback onPopped) {
  if (auto c = collection(); !c) return reportFailure(c.error());
  const Prepared* prepared = entryNamed(request.route.name);
  if (!prepared) return reportFailure({RouteError::Kind::noRoute, "no route named \"" + request.route.name + "\""});
  for (const auto& name : prepared->entry.secretParams) request.route.secretParams.insert(name);

  // Global guards first, then the route's own; the first that stops ends the navigation.
  auto guards = guards_;
  guards.insert(guards.end(), prepared->entry.guards.begin(), prepared->entry.guards.end());
  for (const auto& guard : guards) {
    if (guard && !guard->onNavigation(request, *this)) return false;
  }

  const std::string location = locationFor(*prepared, request.route, false);
  if (request.kind == NavigationRequest::Kind::navigate && !stack_.empty() && stack_.back().location == location) {
    return true;
  }

  RouteData data{request.route, request.route.rawPathParams, request.route.rawQueryParams, location};
  Result<QWidget*, RouteError> page = fail(RouteError{RouteError::Kind::pageFailed, "route has no page"});
  if (prepared->entry.builder) {
    try {
      page = prepared->entry.builder(data);
    } catch (const std::exception& e) {
      page = fail(RouteError{RouteError::Kind::pageFailed, e.what()});
    }
  }
  if (!page || !*page) {
    return reportFailure(page ? RouteError{RouteError::Kind::pageFailed, "page builder returned nothing"} : page.error(),
                         request.route.secretValues());
  }
  QWidget* widget = *page;
  host();
  host_->addWidget(widget);

  StackEntry entry{request.route, location, widget, std::move(onPopped)};
  switch (request.kind) {
    case NavigationRequest::Kind::push:
    case NavigationRequest::Kind::navigate: {
      std::optional<PageRouteInfo> previous;
      if (!stack_.empty()) previous = stack_.back().route;
      stack_.push_back(std::move(entry));
      show(widget, true);
      for (auto* o : observers_) o->didPush(stack_.back().route, previous ? &*previous : nullptr);
      break;
    }
    case NavigationRequest::Kind::replace: {
      std::optional<StackEntry> old;
      if (!stack_.empty()) {
        old = std::move(stack_.back());
        stack_.pop_back();
      }
      stack_.push_back(std::move(entry));
      show(widget, true);
      if (old && old->page) old->page->deleteLater();
      for (auto* o : observers_) o->didReplace(stack_.back().route, old ? &old->route : nullptr);
      break;
    }
    case NavigationRequest::Kind::replaceAll: {
      std::vector<StackEntry> old = std::move(stack_);
      stack_.clear();
      stack_.push_back(std::move(entry));
      show(widget, true);
      for (auto& e : old) {
        if (e.page) e.page->deleteLater();
        for (auto* o : observers_) o->didRemove(e.route);
      }
      for (auto* o : observers_) o->didPush(stack_.back().route, nullptr);
      break;
    }
  }
  return true;
}

Result<bool, RouteError> Router::push(PageRouteInfo route, PopCallback onPopped) {
  return navigate({NavigationRequest::Kind::push, std::move(route)}, std::move(onPopped));
}
Result<bool, RouteError> Router::replace(PageRouteInfo route) {
  return navigate({NavigationRequest::Kind::replace, std::move(route)}, {});
}
Result<bool, RouteError> Router::replaceAll(PageRouteInfo route) {
  return navigate({NavigationRequest::Kind::replaceAll, std::move(route)}, {});
}

Result<bool, RouteError> Router::fromPath(const std::string& location, NavigationRequest::Kind kind) {
  auto route = resolvePath(location);
  if (!route) return reportFailure(route.error());
  return navigate({kind, std::move(*route)}, {});
}

Result<bool, RouteError> Router::navigateByPath(const std::string& location) {
  return fromPath(location, NavigationRequest::Kind::navigate);
}
Result<bool, RouteError> Router::replaceByPath(const std::string& location) {
  return fromPath(location, NavigationRequest::Kind::replace);
}
Result<bool, RouteError> Router::replaceAllByPath(const std::string& location) {
  return fromPath(location, NavigationRequest::Kind::replaceAll);
}

bool Router::pop(std::optional<Json> result) {
  if (stack_.size() < 2) return false;
  StackEntry top = std::move(stack_.back());
  stack_.pop_back();
  if (stack_.back().page) show(stack_.back().page, false);
  if (top.page) top.page->deleteLater();
  for (auto* o : observers_) o->didPop(top.route, &stack_.back().route);
  if (top.onPopped) top.onPopped(result);
  return true;
}

void Router::popUntilRouteWithName(const std::string& name) {
  while (stack_.size() > 1 && stack_.back().route.name != name) pop();
}

const PageRouteInfo* Router::current() const { return stack_.empty() ? nullptr : &stack_.back().route; }

std::string Router::currentPath() const { return stack_.empty() ? std::string() : stack_.back().location; }

std::string Router::currentPathForLog() const {
  if (stack_.empty()) return {};
  const Prepared* prepared = entryNamed(stack_.back().route.name);
  return prepared ? locationFor(*prepared, stack_.back().route, true) : std::string();
}

std::vector<std::string> Router::stackNames() const {
  std::vector<std::string> names;
  for (const auto& e : stack_) names.push_back(e.route.name);
  return names;
}

QWidget* Router::currentPage() const { return stack_.empty() ? nullptr : stack_.back().page.data(); }

bool Router::holds(const QWidget* page) const {
  if (!page) return false;
  for (const auto& entry : stack_) {
    if (entry.page == page) return true;
  }
  return false;
}

QWidget* Router::host() {
  if (!host_) {
    host_ = new QStackedWidget();
    host_->setObjectName("router.host");
    // Views inside the host find their router through this property (the navigation's taps).
    host_->setProperty("grv.router", QVariant::fromValue(static_cast<void*>(this)));
    for (const auto& e : stack_) {
      if (e.page) host_->addWidget(e.page);
    }
    if (currentPage()) host_->setCurrentWidget(currentPage());
  }
  return host_;
}

void Router::addObserver(NavigatorObserver* observer) {
  if (observer && std::find(observers_.begin(), observers_.end(), observer) == observers_.end()) {
    observers_.push_back(observer);
  }
}

void Router::removeObserver(NavigatorObserver* observer) {
  observers_.erase(std::remove(observers_.begin(), observers_.end(), observer), observers_.end());
}

void Router::show(QWidget* page, bool forward) {
  host_->setCurrentWidget(page);
  TransitionKind kind = type_.transition ? type_.transition(static_cast<double>(host_->width())) : TransitionKind::none;
  auto duration = forward ? type_.forward : type_.reverse;
  lastTransition_ = {kind, kind == TransitionKind::none ? std::chrono::milliseconds(0) : duration};
  if (kind == TransitionKind::none || !animations_ || !host_->isVisible()) return;
  // Every kind is shown as a short fade of the entering page on this desktop.
  auto* effect = new QGraphicsOpacityEffect(page);
  page->setGraphicsEffect(effect);
  auto* animation = new QPropertyAnimation(effect, "opacity", page);
  animation->setDuration(static_cast<int>(duration.count()));
  animation->setStartValue(0.0);
  animation->setEndValue(1.0);
  QObject::connect(animation, &QPropertyAnimation::finished, page, [page] { page->setGraphicsEffect(nullptr); });
  animation->start(QAbstractAnimation::DeleteWhenStopped);
}

}  // namespace grv
