#include "app/core/analytics_bridge.h"

#include "platform/log/logger.h"

namespace grv {

namespace {
AnalyticsBridge& bridgeSlot() {
  static AnalyticsBridge bridge;
  return bridge;
}
}  // namespace

void setAnalyticsBridge(AnalyticsBridge bridge) { bridgeSlot() = std::move(bridge); }

void trackEvent(std::string event, std::optional<Json> metadata, std::optional<std::string> screen,
                std::optional<std::int64_t> seconds) {
  auto& bridge = bridgeSlot();
  if (!bridge.track) {
    logger().debug("Analytics not ready, event not queued: " + event);
    return;
  }
  try {
    bridge.track(std::move(event), std::move(metadata), std::move(screen), seconds);
  } catch (const std::exception& e) {
    logger().error("Analytics track failed", e.what());
  }
}

Task<void> flushAnalytics() {
  auto flush = bridgeSlot().flush;
  if (!flush) co_return;
  try {
    co_await flush();
  } catch (const std::exception& e) {
    logger().error("Analytics flush error", e.what());
  }
}

}  // namespace grv
