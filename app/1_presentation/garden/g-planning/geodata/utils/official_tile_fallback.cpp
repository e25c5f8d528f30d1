#include "app/1_presentation/garden/g-planning/geodata/utils/official_tile_fallback.h"

#include "platform/log/logger.h"

namespace grv {

OfficialTileFallback::OfficialTileFallback(std::string label, std::function<void()> onFallback)
    : label_(std::move(label)), onFallback_(std::move(onFallback)) {}

void OfficialTileFallback::noteError() {
  if (triggered_) return;
  if (++errors_ < kThreshold) return;
  triggered_ = true;
  logger().info("Official imagery unavailable (" + label_ + ") — falling back");
  if (onFallback_) onFallback_();
}

}  // namespace grv
