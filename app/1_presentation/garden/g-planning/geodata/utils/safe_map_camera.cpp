#include "app/1_presentation/garden/g-planning/geodata/utils/safe_map_camera.h"

#include <cmath>
#include <sstream>
#include <string>

#include "platform/log/logger.h"

namespace grv {

namespace {

std::string cameraPointText(const std::optional<LatLng>& point) {
  if (!point) return "null";
  std::ostringstream text;
  text << "LatLng(" << point->latitude << ", " << point->longitude << ")";
  return text.str();
}

}  // namespace

bool isProjectableLatLng(const LatLng& point) {
  return std::isfinite(point.latitude) && std::isfinite(point.longitude) && std::abs(point.latitude) <= 90.0 &&
         std::abs(point.longitude) <= 180.0;
}

LatLng safeInitialCenter(std::optional<LatLng> center, LatLng fallback) {
  if (center && isProjectableLatLng(*center)) return *center;
  logger().debug("safeInitialCenter: unusable center " + cameraPointText(center) + " — Fallback " +
                 cameraPointText(fallback));
  return isProjectableLatLng(fallback) ? fallback : kSafeFallbackCenter;
}

}  // namespace grv
