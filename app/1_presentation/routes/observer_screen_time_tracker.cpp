#include "app/1_presentation/routes/observer_screen_time_tracker.h"

#include <QString>

#include "app/core/analytics_bridge.h"
#include "app/core/current_screen.h"
#include "platform/log/logger.h"

namespace grv {

namespace {

std::string trim(const std::string& s) {
  const auto first = s.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  const auto last = s.find_last_not_of(" \t\r\n");
  return s.substr(first, last - first + 1);
}

// Splits at the commas outside brackets, so that a nested record stays one piece (and is then
// dropped whole) instead of leaking its inner fields as parameters.
std::vector<std::string> splitAtCommas(const std::string& s) {
  std::vector<std::string> parts;
  std::string piece;
  int depth = 0;
  for (char c : s) {
    if (c == '(' || c == '[' || c == '{') ++depth;
    if ((c == ')' || c == ']' || c == '}') && depth > 0) --depth;
    if (c == ',' && depth == 0) {
      parts.push_back(std::move(piece));
      piece.clear();
      continue;
    }
    piece += c;
  }
  parts.push_back(std::move(piece));
  return parts;
}

}  // namespace

std::string AnalyticsRouteObserver::formatScreenName(const std::string& routeName) {
  QString name = QString::fromStdString(routeName);
  name.remove(QStringLiteral("Route"));
  QString out;
  for (qsizetype i = 0; i < name.size(); ++i) {
    const QChar c = name.at(i);
    if (i > 0 && c.toUpper() == c && c != QLatin1Char('_')) out += QLatin1Char('_');
    out += c.toLower();
  }
  return out.toStdString();
}

std::string AnalyticsRouteObserver::screenName(const PageRouteInfo* route) {
  if (!route || route->name.empty()) return formatScreenName("unknown");
  return formatScreenName(route->name);
}

Json AnalyticsRouteObserver::extractRouteParams(const PageRouteInfo& route) {
  Json params = Json::object();
  if (!route.args) return params;
  try {
    const std::string text = route.args->toString();
    const auto open = text.find('{');
    const auto close = text.rfind('}');
    if (open == std::string::npos || close == std::string::npos || close <= open) return params;
    for (const std::string& piece : splitAtCommas(text.substr(open + 1, close - open - 1))) {
      const auto colon = piece.find(':');
      if (colon == std::string::npos) continue;
      const std::string key = trim(piece.substr(0, colon));
      const std::string value = trim(piece.substr(colon + 1));
      if (key.empty() || value.empty() || value == "null") continue;
      if (value.find_first_of("([{") != std::string::npos) continue;
      if (value.starts_with("http") || value.size() > 64) continue;
      params[key] = value;
    }
  } catch (const std::exception& e) {
    logger().debug(std::string("Failed to extract route params: ") + e.what());
    return Json::object();
  }
  return params;
}

Json AnalyticsRouteObserver::cleaned(const Json& params) {
  Json out = Json::object();
  for (const auto& [key, value] : params.items()) {
    if (value.is_null()) continue;
    const std::string text = value.is_string() ? value.get<std::string>() : value.dump();
    if (text.empty() || text.starts_with("http")) continue;
    out[key] = value;
  }
  return out;
}

void AnalyticsRouteObserver::startTracking(const PageRouteInfo& route) {
  const std::string name = screenName(&route);
  if (name == "unknown") return;
  if (current_ && screenName(&*current_) == name) {
    logger().debug("Duplicate screen push prevented: " + name);
    return;
  }
  startTimes_.emplace_back(route, scheduler_.now());
  current_ = route;
  setCurrentScreenName(name);
  Json params = cleaned(extractRouteParams(route));
  trackEvent("open_" + name, params.empty() ? std::nullopt : std::optional<Json>(std::move(params)));
}

void AnalyticsRouteObserver::stopTracking(const PageRouteInfo& route) {
  auto it = std::find_if(startTimes_.begin(), startTimes_.end(), [&](const auto& e) { return e.first == route; });
  if (it == startTimes_.end()) return;
  const DateTime started = it->second;
  startTimes_.erase(it);
  const std::string name = screenName(&route);
  if (name == "unknown") return;
  const auto elapsed = scheduler_.now() - started;
  const std::int64_t seconds = std::chrono::duration_cast<std::chrono::seconds>(elapsed).count();
  Json params = cleaned(extractRouteParams(route));
  trackEvent("screen_view", params.empty() ? std::nullopt : std::optional<Json>(std::move(params)), name, seconds);
}

void AnalyticsRouteObserver::didPush(const PageRouteInfo& route, const PageRouteInfo* previous) {
  const PageRouteInfo pushed = route;
  std::optional<PageRouteInfo> prev = previous ? std::optional<PageRouteInfo>(*previous) : std::nullopt;
  startTracking(pushed);
  if (prev) stopTracking(*prev);
}

void AnalyticsRouteObserver::didPop(const PageRouteInfo& route, const PageRouteInfo* below) {
  const PageRouteInfo popped = route;
  std::optional<PageRouteInfo> under = below ? std::optional<PageRouteInfo>(*below) : std::nullopt;
  stopTracking(popped);
  if (under) startTracking(*under);
}

void AnalyticsRouteObserver::didReplace(const PageRouteInfo& route, const PageRouteInfo* old) {
  const PageRouteInfo fresh = route;
  if (old) stopTracking(*old);
  startTracking(fresh);
}

}  // namespace grv
