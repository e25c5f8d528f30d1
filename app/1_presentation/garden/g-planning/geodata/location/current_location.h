#pragma once
// The device's position once, for the maps and the creation wizard that ask for "here".
#include <optional>

#include "app/4_infrastructure/models/garden_geo_data.h"
#include "platform/async/task.h"

namespace grv {

// The current position from the platform's position source, or none: no source on this
// device, the permission refused, an error of the source or no answer in time (each logged).
// Never fails.
Task<std::optional<GeoPoint>> getCurrentLocation();

}  // namespace grv
