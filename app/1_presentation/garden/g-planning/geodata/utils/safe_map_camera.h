#pragma once
// The guards of map cameras: no map view ever gets a point it cannot project (a coordinate that
// is not finite, a latitude beyond ±90° or a longitude beyond ±180°).
#include <optional>

#include "app/3_domain/entities/lat_lng.h"

namespace grv {

// Where a map starts when it is given nothing usable.
inline constexpr LatLng kSafeFallbackCenter{51.0, 10.0};

// Both coordinates finite, |latitude| <= 90 and |longitude| <= 180.
bool isProjectableLatLng(const LatLng& point);

// A present, projectable centre as it is; otherwise (logged as "safeInitialCenter: unusable
// center ...") the fallback when it is projectable, else 51.0 / 10.0.
LatLng safeInitialCenter(std::optional<LatLng> center, LatLng fallback = kSafeFallbackCenter);

}  // namespace grv
