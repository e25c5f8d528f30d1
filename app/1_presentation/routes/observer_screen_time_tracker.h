#pragma once
// AnalyticsRouteObserver: watches the router and reports screens. Opening a screen tracks
// "open_<screen>" and makes it the current screen; leaving it tracks "screen_view" with the
// whole seconds spent there. Plain values of the route's arguments go along as metadata;
// nested records, links, long values and secrets do not (secrets print as "<redacted>").
#include <utility>
#include <vector>

#include "platform/async/scheduler.h"
#include "platform/json/json_fwd.h"
#include "platform/router/router.h"

namespace grv {

class AnalyticsRouteObserver : public NavigatorObserver {
 public:
  explicit AnalyticsRouteObserver(Scheduler& scheduler = grv::scheduler()) : scheduler_(scheduler) {}

  void didPush(const PageRouteInfo& route, const PageRouteInfo* previous) override;
  void didPop(const PageRouteInfo& route, const PageRouteInfo* below) override;
  void didReplace(const PageRouteInfo& route, const PageRouteInfo* old) override;

  // "GardenDetailRoute" -> "garden_detail"; "unknown" for a route without name.
  static std::string screenName(const PageRouteInfo* route);
  static std::string formatScreenName(const std::string& routeName);
  // The plain key/value pairs of the route's arguments (text values), never failing.
  static Json extractRouteParams(const PageRouteInfo& route);

  std::size_t trackedCount() const { return startTimes_.size(); }

 private:
  void startTracking(const PageRouteInfo& route);
  void stopTracking(const PageRouteInfo& route);
  static Json cleaned(const Json& params);

  Scheduler& scheduler_;
  std::vector<std::pair<PageRouteInfo, DateTime>> startTimes_;
  std::optional<PageRouteInfo> current_;
};

}  // namespace grv
