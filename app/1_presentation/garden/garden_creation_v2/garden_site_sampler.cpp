#include "app/1_presentation/garden/garden_creation_v2/garden_site_sampler.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "app/1_presentation/garden/g-planning/geodata/geo_overlay/fertility_model.h"
#include "app/1_presentation/garden/g-planning/geodata/geo_overlay/geo_raster_sampler.h"
#include "platform/json/json.h"
#include "platform/log/logger.h"

namespace grv {

namespace {

std::optional<double> siteValue(const std::map<std::string, double>& values, const std::string& key) {
  auto it = values.find(key);
  if (it == values.end()) return std::nullopt;
  return it->second;
}

// "^(\d+)\s*([ab])": the zone number and the half-zone letter.
std::optional<std::pair<long, char>> hardinessLabelParts(const std::string& label) {
  std::size_t i = 0;
  long number = 0;
  while (i < label.size() && std::isdigit(static_cast<unsigned char>(label[i]))) {
    if (number < 1000000) number = number * 10 + (label[i] - '0');
    ++i;
  }
  if (i == 0) return std::nullopt;
  while (i < label.size() && std::isspace(static_cast<unsigned char>(label[i]))) ++i;
  if (i >= label.size() || (label[i] != 'a' && label[i] != 'b')) return std::nullopt;
  return std::pair{number, label[i]};
}

}  // namespace

Json GardenSiteSample::toSiteData(DateTime sampledAt) const {
  Json site = Json::object();
  site["lat"] = point.latitude;
  site["lng"] = point.longitude;
  site["sampled_at"] = sampledAt.toIso8601String();
  site["source"] = "geo_overlays_de";
  Json map = Json::object();
  for (const auto& [key, value] : values) map[key] = value;
  site["values"] = std::move(map);
  return site;
}

Task<GardenSiteSample> GardenSiteSampler::sample(LatLng point) {
  const double lat = point.latitude;
  const double lng = point.longitude;
  const GeoRasterSources sources = geoRasterSources();
  std::map<std::string, double> values;
  std::map<std::string, const GeoRasterLayer*> layers;
  for (const GeoRasterLayer* layer : geoLayersForPoint(lat, lng)) {
    auto sampler = GeoRasterSampler::of(*layer);
    if (!sampler->isLoaded() && sampler->hasSource(sources)) co_await sampler->ensureLoaded();
    if (auto value = sampler->valueAt(lat, lng)) {
      values[layer->groupKey()] = *value;
      layers[layer->groupKey()] = layer;
    }
  }
  if (!values.contains("heat_sum")) {
    if (const GeoRasterLayer* heat = geoLayerById("heat_sum")) {
      auto sampler = GeoRasterSampler::of(*heat);
      if (!sampler->isLoaded() && sampler->hasSource(sources)) co_await sampler->ensureLoaded();
      if (auto value = sampler->valueAt(lat, lng)) values["heat_sum"] = *value;
    }
  }
  co_await FertilitySampler::ensureLoaded();
  const FertilityOptions allOff;
  if (auto score = FertilitySampler::scoreAt(allOff, lat, lng)) values["fertility_calc"] = *score;
  co_return derive(point, std::move(values), layers);
}

GardenSiteSample GardenSiteSampler::derive(LatLng point, std::map<std::string, double> values,
                                           const std::map<std::string, const GeoRasterLayer*>& layers) {
  GardenSiteSample s;
  s.point = point;
  auto hardinessLayer = layers.find("hardiness");
  s.hardinessZone = hardinessZoneFrom(hardinessLayer == layers.end() ? nullptr : hardinessLayer->second,
                                      siteValue(values, "hardiness"));
  s.soilType = soilTypeFromTexture(siteValue(values, "soiltexture"));
  s.soilFertility = soilFertilityFrom(siteValue(values, "fertility_calc"));
  s.phValue = phFrom(siteValue(values, "ph"));
  s.soilConditions = soilConditionsFrom(siteValue(values, "coarse"));
  s.values = std::move(values);
  return s;
}

std::optional<int> GardenSiteSampler::hardinessZoneFrom(const GeoRasterLayer* layer, std::optional<double> index) {
  if (!layer || !index || !layer->categories || layer->categories->empty() || !std::isfinite(*index))
    return std::nullopt;
  const auto& labels = *layer->categories;
  const double rounded = std::round(*index);
  if (rounded < 0 || rounded >= static_cast<double>(labels.size())) {
    logger().info("Hardiness index " + std::to_string(std::llround(std::clamp(rounded, -1e15, 1e15))) +
                  " out of range for " + layer->id);
    return std::nullopt;
  }
  const std::string& label = labels[static_cast<std::size_t>(rounded)];
  const auto parts = hardinessLabelParts(label);
  if (!parts) {
    logger().info("Hardiness label '" + label + "' not parseable → no prefill");
    return std::nullopt;
  }
  const long zone = parts->first - (parts->second == 'a' ? 1 : 0);
  return static_cast<int>(std::clamp(zone, 1L, 13L));
}

std::optional<SoilType> GardenSiteSampler::soilTypeFromTexture(std::optional<double> texture) {
  if (!texture || !std::isfinite(*texture)) return std::nullopt;
  const double c = std::round(*texture);
  if (c == 0 || c == 1) return SoilType::L;
  if (c == 2) return SoilType::S;
  if (c == 3) return SoilType::M;
  if (c == 4) return SoilType::T;
  return std::nullopt;
}

std::optional<int> GardenSiteSampler::soilFertilityFrom(std::optional<double> score) {
  if (!score || std::isnan(*score)) return std::nullopt;
  const double s = *score;
  if (s < 30) return 1;
  if (s < 45) return 2;
  if (s < 58) return 3;
  if (s < 70) return 4;
  if (s < 82) return 5;
  return 6;
}

std::optional<double> GardenSiteSampler::phFrom(std::optional<double> ph) {
  if (!ph || std::isnan(*ph)) return std::nullopt;
  return std::clamp(*ph, 3.0, 12.0);
}

std::vector<SoilConditions> GardenSiteSampler::soilConditionsFrom(std::optional<double> coarse) {
  if (coarse && *coarse >= 15) return {SoilConditions::R};
  return {};
}

}  // namespace grv
