#pragma once
// Positions between the stored JSON of gardens, garden plants and map layers and the map code.
//
//   GeoPoint        one point; its JSON is a GeoJSON point {"type": "Point", "coordinates": [lon, lat]}
//   GardenGeoData   a garden's outline as paths of points plus free extra data:
//                   {"paths": [[point, ...], ...], "extraData": {...} or null}
//   parseGeoData    the gate for a map layer's geometry: an object (or its JSON text) whose "type"
//                   is text and whose "coordinates" is a list.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "app/3_domain/core/parse_failure.h"
#include "app/3_domain/entities/lat_lng.h"
#include "platform/json/json.h"

namespace grv {

struct GeoPoint {
  double latitude = 0.0;
  double longitude = 0.0;

  // Reads "coordinates" ([longitude, latitude, altitude...]; the altitude is ignored). Never fails:
  // missing or short coordinates give (0.0, 0.0) with a debug line, non-numeric entries give
  // (0.0, 0.0) with an error record.
  static GeoPoint fromJson(const Json& map);
  Json toJson() const;
  LatLng toLatLng() const { return LatLng{latitude, longitude}; }
  // "(47.5, 8.0)": each number in its shortest exact form, with at least one decimal.
  std::string toString() const;

  bool operator==(const GeoPoint&) const = default;
};

// The point that stands for one that could not be read.
inline constexpr GeoPoint kUnreadableGeoPoint{0.0, 0.0};

struct GardenGeoData {
  std::vector<std::vector<GeoPoint>> paths;
  std::optional<Json> extraData;  // an object, carried through untouched

  // Strict about the shape: "paths" must be a list of lists of objects and "extraData" an
  // object (both may be missing or null); a malformed point inside becomes (0.0, 0.0).
  static ParseResult<GardenGeoData> fromJson(const Json& map);
  Json toJson() const;

  bool operator==(const GardenGeoData&) const = default;
};

// A layer geometry: a copy of the object (or of the object that the JSON text holds) when its
// "type" is text and its "coordinates" a list; none for anything else. Never fails, logs nothing.
std::optional<Json> parseGeoData(const Json& value);

}  // namespace grv

template <>
struct std::hash<grv::GeoPoint> {
  std::size_t operator()(const grv::GeoPoint& p) const {
    return std::hash<double>{}(p.latitude) * 31 + std::hash<double>{}(p.longitude);
  }
};
