#pragma once
// Builders shared by the garden rules tests: species with neutral site needs, garden plants
// standing at points, and points some metres away from another.
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/3_domain/entities/garden.h"
#include "app/3_domain/entities/garden_plant.h"
#include "app/3_domain/entities/lat_lng.h"
#include "platform/json/json.h"

namespace grv::rules_test {

// A species that no site check objects to: no soil types, an inverted moisture range (no moisture
// check), pH 7, fertility need 1, warmth band M.
inline Plant neutralSpecies(std::int64_t id, std::string name, std::string growtype = "B", double width = 4.0,
                            double height = 6.0) {
  Plant p(id, std::move(name), "Genus species" + std::to_string(id));
  p.growtype = std::move(growtype);
  p.width = width;
  p.height = height;
  p.category = "B";
  p.growrate = 3;
  p.age_max = 100;
  return p;
}

// A geographic point east and north of another, metres converted on the sphere (close enough
// for distances rounded to whole metres).
inline LatLng offsetM(const LatLng& origin, double eastM, double northM) {
  constexpr double kPi = 3.14159265358979323846;
  return LatLng{origin.latitude + northM / 111195.0,
                origin.longitude + eastM / (111195.0 * std::cos(origin.latitude * kPi / 180.0))};
}

inline Json pointGeo(const LatLng& p) {
  return Json{{"type", "Point"}, {"coordinates", Json::array({p.longitude, p.latitude})}};
}

inline GardenPlant plantAt(const Plant& species, const LatLng& at, std::optional<std::int64_t> id = std::nullopt) {
  GardenPlant gp;
  gp.id = id;
  gp.gardenId = 1;
  gp.plant = species;
  gp.geoData = pointGeo(at);
  return gp;
}

// A plant at several points (the "points" form of copies).
inline GardenPlant plantAtPoints(const Plant& species, const std::vector<LatLng>& points,
                                 std::optional<std::int64_t> id = std::nullopt) {
  GardenPlant gp = plantAt(species, points.front(), id);
  Json list = Json::array();
  for (const auto& p : points) list.push_back(pointGeo(p));
  gp.geoData = Json{{"points", list}, {"copies_total", points.size()}, {"copies_set", points.size()}};
  gp.copies = static_cast<std::int64_t>(points.size());
  return gp;
}

inline Garden gardenWithSiteValues(Json values) {
  Garden g;
  g.id = 1;
  g.siteData = Json{{"values", std::move(values)}};
  return g;
}

inline const LatLng kOrigin{48.0, 11.0};

}  // namespace grv::rules_test
