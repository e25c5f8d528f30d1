#pragma once
// MapDraft: a garden drawn in the web map editor before it becomes a garden, claimed in the app
// by its id; its features are the boundary, plants and other layers.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/3_domain/entities/lat_lng.h"

namespace grv {

struct MapDraftFeature {
  std::string kind;  // "boundary", "plant" or another layer kind
  std::string name;  // trimmed
  std::optional<std::string> color;  // "#..." only
  std::optional<std::int64_t> plantId;
  std::optional<std::int64_t> previewAge;
  std::string type;  // "Point", "LineString" or "Polygon"
  std::vector<LatLng> points;

  // A plant feature: kind "plant", a plant id and at least one point.
  bool isPlant() const { return kind == "plant" && plantId && !points.empty(); }
  // Square metres on an equirectangular approximation; 0 unless a polygon of three or more points.
  double approxAreaM2() const;
};

struct MapDraft {
  std::string id;
  std::string name;  // trimmed
  std::optional<LatLng> center;
  std::optional<std::string> region;  // country and subdivision joined by "-"
  std::vector<MapDraftFeature> features;

  // The first "boundary" polygon, else the largest polygon (three or more points, area above 0;
  // the earlier one on equal areas), else none.
  std::optional<MapDraftFeature> boundary() const;
  // Every feature but the boundary and the plant features.
  std::vector<MapDraftFeature> layerFeatures() const;
  std::vector<MapDraftFeature> plantFeatures() const;
  // The region's part before the first "-", upper-cased; none without a region.
  std::optional<std::string> countryCodeFromRegion() const;

 private:
  std::optional<std::size_t> boundaryIndex() const;
};

}  // namespace grv
