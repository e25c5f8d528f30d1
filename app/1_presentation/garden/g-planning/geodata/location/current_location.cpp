#include "app/1_presentation/garden/g-planning/geodata/location/current_location.h"

#include <exception>

#include "platform/location/current_position.h"
#include "platform/log/logger.h"

namespace grv {

Task<std::optional<GeoPoint>> getCurrentLocation() {
  try {
    location::PositionRequest request;
    std::optional<location::PositionFix> fix = co_await location::currentPosition(std::move(request));
    if (!fix) co_return std::nullopt;
    co_return GeoPoint{fix->latitude, fix->longitude};
  } catch (const std::exception& error) {
    logger().info(std::string("getCurrentLocation failed → ") + error.what());
  }
  co_return std::nullopt;
}

}  // namespace grv
