#include "app/3_domain/services/garden_area_summary.h"

#include <algorithm>
#include <cmath>

#include "app/3_domain/entities/garden.h"
#include "app/3_domain/services/boundary_distance.h"

namespace grv {

bool GardenAreaSummary::isAreaBearing(DrawModeType type) {
  switch (type) {
    case DrawModeType::waterareas:
    case DrawModeType::zones:
    case DrawModeType::spaces:
    case DrawModeType::structures:
    case DrawModeType::sealed:
    case DrawModeType::sector:
    case DrawModeType::view:
    case DrawModeType::pasture:
      return true;
    default:
      return false;
  }
}

bool GardenAreaSummary::isBuiltType(DrawModeType type) {
  return type == DrawModeType::structures || type == DrawModeType::sealed;
}

std::vector<LayerAreaEntry> GardenAreaSummary::computeLayerEntries(const std::vector<GardenLayer>& layers) {
  std::vector<LayerAreaEntry> entries;
  for (const auto& layer : layers) {
    const std::optional<DrawModeType> type = layer.typeEnum();
    if (!type || !isAreaBearing(*type)) continue;
    const auto& points = layer.points();
    if (points.size() <= 2) continue;
    GeoRing ring;
    ring.reserve(points.size());
    for (const auto& p : points) ring.push_back(LatLng{p[1], p[0]});  // stored as [longitude, latitude]
    const double area = std::abs(signedAreaM2(ring));
    if (!(area > 0.0)) continue;
    LayerAreaEntry entry;
    entry.type = *type;
    if (layer->title && !layer->title->empty()) entry.title = layer->title;
    entry.area = area;
    entry.isBuilt = isBuiltType(*type);
    entries.push_back(std::move(entry));
  }
  std::stable_sort(entries.begin(), entries.end(),
                   [](const LayerAreaEntry& a, const LayerAreaEntry& b) { return a.area > b.area; });
  return entries;
}

GardenAreaSummary GardenAreaSummary::from(const std::vector<GardenPlant>& gardenPlants, std::int64_t gardenSize,
                                          std::vector<LayerAreaEntry> layerEntries) {
  GardenAreaSummary summary;
  summary.gardenSize = gardenSize;
  for (const auto& entry : layerEntries)
    if (entry.isBuilt) summary.builtArea += entry.area;
  summary.layerEntries = std::move(layerEntries);
  for (const auto& plant : gardenPlants) {
    const double space = plant.occupiedSpace().value_or(0.0);
    if (!(space > 0.0)) continue;
    summary.plantArea += space;
    if (!plant.sublayerPossible) summary.groundPlantArea += space;
  }
  return summary;
}

GardenAreaSummary GardenAreaSummary::from(const Garden& garden, const std::vector<GardenLayer>& layers) {
  return from(garden.gardenPlants, garden.size.value_or(0), computeLayerEntries(layers));
}

double GardenAreaSummary::plantableArea() const { return std::max(0.0, static_cast<double>(gardenSize) - builtArea); }

double GardenAreaSummary::usedArea() const { return groundPlantArea + (plantArea - groundPlantArea) * 0.5; }

double GardenAreaSummary::remainingMeadow() const { return std::max(0.0, plantableArea() - usedArea()); }

bool GardenAreaSummary::isEmpty() const { return layerEntries.empty() && !(plantArea > 0.0); }

}  // namespace grv
