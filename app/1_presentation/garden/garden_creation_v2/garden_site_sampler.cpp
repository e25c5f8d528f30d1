// stand-in: the rasters come with the site sampling's own work; until then a point has no values.
#include "app/1_presentation/garden/garden_creation_v2/garden_site_sampler.h"

#include "platform/json/json.h"

namespace grv {

Json GardenSiteSample::toSiteData(DateTime sampledAt) const {
  Json site = Json::object();
  site["lat"] = point.latitude;
  site["lng"] = point.longitude;
  site["sampled_at"] = sampledAt.toIso8601String();
  site["source"] = "geo_overlays_de";
  Json layerValues = Json::object();
  for (const auto& [key, value] : values) layerValues[key] = value;
  site["values"] = layerValues;
  return site;
}

Task<GardenSiteSample> GardenSiteSampler::sample(LatLng point) {
  GardenSiteSample empty;
  empty.point = point;
  co_return empty;
}

}  // namespace grv
