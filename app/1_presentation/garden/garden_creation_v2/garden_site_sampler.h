#pragma once
// What the geodata rasters know about one point, as starting values of a garden.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/3_domain/entities/garden_enums.h"
#include "app/3_domain/entities/lat_lng.h"
#include "platform/async/task.h"
#include "platform/json/json_fwd.h"
#include "platform/time/date_time.h"

namespace grv {

struct GardenSiteSample {
  LatLng point;
  std::map<std::string, double> values;  // by layer group key, plus "heat_sum" and "fertility_calc"
  std::optional<int> hardinessZone;      // 1..13
  std::optional<SoilType> soilType;
  std::optional<int> soilFertility;      // 1..6
  std::optional<double> phValue;         // 3..12
  std::vector<SoilConditions> soilConditions;

  // {"lat", "lng", "sampled_at": the given time as ISO-8601 text, "source": "geo_overlays_de",
  // "values"}.
  Json toSiteData(DateTime sampledAt) const;
};

class GardenSiteSampler {
 public:
  static Task<GardenSiteSample> sample(LatLng point);
};

}  // namespace grv
