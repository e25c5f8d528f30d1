#pragma once
// GardenSiteSampler: what the site rasters know about one point, as starting values for a new
// garden: hardiness zone, soil type, soil fertility, pH and stony soil, with the raw value of
// every raster layer group at the point. The creation wizard samples the chosen place and stores
// toSiteData() as the garden's site data. Layers and fertility planes load once per process
// (shared loads); without configured rasters a sample has no values and no derived fields.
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

struct GeoRasterLayer;

struct GardenSiteSample {
  LatLng point;
  // By layer group key, plus "heat_sum" and "fertility_calc" when known.
  std::map<std::string, double> values;
  std::optional<int> hardinessZone;    // 1..13
  std::optional<SoilType> soilType;
  std::optional<int> soilFertility;    // 1..6
  std::optional<double> phValue;       // 3..12
  std::vector<SoilConditions> soilConditions;  // R (stony) for a coarse fraction of 15 or more

  // {"lat", "lng", "sampled_at" (ISO-8601 of the given time), "source": "geo_overlays_de",
  // "values"}; the derived fields are not part of it.
  Json toSiteData(DateTime sampledAt) const;
  bool operator==(const GardenSiteSample&) const = default;
};

class GardenSiteSampler {
 public:
  static Task<GardenSiteSample> sample(LatLng point);

  // The sample of raw values (by group key) and the layers they came from.
  static GardenSiteSample derive(LatLng point, std::map<std::string, double> values,
                                 const std::map<std::string, const GeoRasterLayer*>& layers);
  // The zone of a hardiness class index: the label at the rounded index, "<n>a" gives n − 1,
  // "<n>b" n (a blank between allowed), clamped to 1..13; none (and a log line) for an index
  // outside the labels or a label of another form.
  static std::optional<int> hardinessZoneFrom(const GeoRasterLayer* layer, std::optional<double> index);
  // Texture class rounded: 0 or 1 L, 2 S, 3 M, 4 T, else none.
  static std::optional<SoilType> soilTypeFromTexture(std::optional<double> texture);
  // Score below 30: 1, 45: 2, 58: 3, 70: 4, 82: 5, else 6.
  static std::optional<int> soilFertilityFrom(std::optional<double> score);
  static std::optional<double> phFrom(std::optional<double> ph);
  static std::vector<SoilConditions> soilConditionsFrom(std::optional<double> coarse);
};

}  // namespace grv
