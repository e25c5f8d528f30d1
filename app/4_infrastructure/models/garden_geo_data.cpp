#include "app/4_infrastructure/models/garden_geo_data.h"

#include "app/4_infrastructure/daos/local_table.h"
#include "platform/log/logger.h"

namespace grv {

GeoPoint GeoPoint::fromJson(const Json& map) {
  const Json* coordinates = field(map, "coordinates");
  if (!coordinates || !coordinates->is_array() || coordinates->size() < 2) {
    logger().debug("\xE2\x9A\xA0\xEF\xB8\x8F GeoPoint.fromJson received invalid coordinates: " +
                   (coordinates ? toJsonText(*coordinates) : std::string("null")));
    return kUnreadableGeoPoint;
  }
  const Json& longitude = (*coordinates)[0];
  const Json& latitude = (*coordinates)[1];
  if (!longitude.is_number() || !latitude.is_number()) {
    const std::string found = !longitude.is_number() ? kindName(longitude) : kindName(latitude);
    logger().error("\xE2\x9D\x8C Failed to parse GeoPoint: " + toJsonText(*coordinates),
                   "a coordinate is " + found + ", not a number");
    return kUnreadableGeoPoint;
  }
  return GeoPoint{latitude.get<double>(), longitude.get<double>()};
}

Json GeoPoint::toJson() const {
  return Json{{"type", "Point"}, {"coordinates", Json::array({longitude, latitude})}};
}

std::string GeoPoint::toString() const {
  std::string out = "(";
  out.append(db::values::text(latitude)).append(", ").append(db::values::text(longitude)).append(")");
  return out;
}

ParseResult<GardenGeoData> GardenGeoData::fromJson(const Json& map) {
  if (!map.is_object()) return fail(ParseFailure::notAMap(map));
  GardenGeoData data;
  if (const Json* paths = field(map, "paths")) {
    if (!paths->is_array()) return fail(ParseFailure{"paths", "list", kindName(*paths)});
    for (const Json& path : *paths) {
      if (!path.is_array()) return fail(ParseFailure{"paths", "list of lists", kindName(path)});
      std::vector<GeoPoint> points;
      points.reserve(path.size());
      for (const Json& point : path) {
        if (!point.is_object()) return fail(ParseFailure{"paths", "list of point maps", kindName(point)});
        points.push_back(GeoPoint::fromJson(point));
      }
      data.paths.push_back(std::move(points));
    }
  }
  if (const Json* extra = field(map, "extraData")) {
    if (!extra->is_object()) return fail(ParseFailure{"extraData", "map", kindName(*extra)});
    data.extraData = *extra;
  }
  return data;
}

Json GardenGeoData::toJson() const {
  Json out = Json::object();
  Json list = Json::array();
  for (const auto& path : paths) {
    Json points = Json::array();
    for (const auto& p : path) points.push_back(p.toJson());
    list.push_back(std::move(points));
  }
  out["paths"] = std::move(list);
  out["extraData"] = extraData ? *extraData : Json(nullptr);
  return out;
}

std::optional<Json> parseGeoData(const Json& value) {
  if (value.is_null()) return std::nullopt;
  std::optional<Json> decoded;
  const Json* geometry = &value;
  if (value.is_string()) {
    const auto& text = value.get_ref<const std::string&>();
    if (text.empty()) return std::nullopt;
    decoded = parseJson(text);
    if (!decoded) return std::nullopt;
    geometry = &*decoded;
  }
  if (!geometry->is_object()) return std::nullopt;
  const Json* type = field(*geometry, "type");
  const Json* coordinates = field(*geometry, "coordinates");
  if (!type || !type->is_string() || !coordinates || !coordinates->is_array()) return std::nullopt;
  return *geometry;
}

}  // namespace grv
