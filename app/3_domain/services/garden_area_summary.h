#pragma once
// The area model of a garden. Its size is the stored `Garden.size` (never derived from the
// outline). Eight drawing types of layers carry an area (water areas, zones, spaces, structures,
// sealed areas, sectors, views, pastures); structures and sealed areas are built area and come
// off the size to give the plantable area. The plants' area is the sum of their occupied space;
// the remaining meadow is the plantable area less the plants' area, where plants that can grow
// in a sublayer count half. Negative areas come out as 0. Pure values, no errors: a layer of
// another type, with 2 points or fewer or without area gives no entry; a plant without a
// diameter takes no area.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/3_domain/entities/garden_layer.h"
#include "app/3_domain/entities/garden_plant.h"

namespace grv {

struct Garden;

struct LayerAreaEntry {
  DrawModeType type = DrawModeType::zones;
  std::optional<std::string> title;  // none for an empty title
  double area = 0.0;                 // square metres, above 0
  bool isBuilt = false;              // structures and sealed areas
  bool operator==(const LayerAreaEntry&) const = default;
};

struct GardenAreaSummary {
  std::int64_t gardenSize = 0;             // square metres stored with the garden (0 without)
  std::vector<LayerAreaEntry> layerEntries;  // largest area first
  double builtArea = 0.0;
  double plantArea = 0.0;                  // plants with occupied space above 0
  double groundPlantArea = 0.0;            // of those, the ones that cannot grow in a sublayer

  // Whether a drawing type carries an area here, and whether it is built area.
  static bool isAreaBearing(DrawModeType type);
  static bool isBuiltType(DrawModeType type);

  // The entries of the area-bearing layers, largest first.
  static std::vector<LayerAreaEntry> computeLayerEntries(const std::vector<GardenLayer>& layers);
  static GardenAreaSummary from(const std::vector<GardenPlant>& gardenPlants, std::int64_t gardenSize,
                                std::vector<LayerAreaEntry> layerEntries);
  // The garden's plants and size with the entries of its layers.
  static GardenAreaSummary from(const Garden& garden, const std::vector<GardenLayer>& layers);

  double plantableArea() const;
  double usedArea() const;
  double remainingMeadow() const;
  bool isEmpty() const;

  bool operator==(const GardenAreaSummary&) const = default;
};

}  // namespace grv
