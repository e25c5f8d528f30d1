#pragma once
// The map's walking-time router as the garden's walking times use it: a routing request is built
// from the garden's entrances, its drawn layers and its garden plants, a routing grid is derived
// from it, the terrain heights of that grid are sampled, and the request is run. Sampling and
// running happen in background workers; their answers come back on the loop, once.
#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <vector>

#include "app/3_domain/core/completion.h"
#include "app/3_domain/entities/garden_layer.h"
#include "app/3_domain/entities/garden_plant.h"
#include "app/3_domain/entities/lat_lng.h"
#include "platform/result/result.h"

namespace grv {

// Terrain heights in metres, one per cell of a routing grid, in the grid's own order.
struct PathTimeElevation {
  std::vector<double> heightsM;
  bool operator==(const PathTimeElevation&) const = default;
};

// What the router needs of a garden: entrances, layers (obstacles, paths and others by type;
// layers with the status "remove" are left out by the router), garden plants as targets (dead
// and transplanted plants left out by the router), the terrain and the walking speed.
struct GardenPathTimeRequest {
  std::vector<LatLng> entries;
  std::vector<GardenLayer> layers;
  std::vector<GardenPlant> gardenPlants;
  std::optional<PathTimeElevation> elevation;
  double walkSpeedKmh = 3;
};

// The routing grid of a request; its content belongs to the router.
struct PathTimeGrid {
  std::int64_t columns = 0;
  std::int64_t rows = 0;
  std::shared_ptr<const void> data;
};

// One route to a target: the garden plant's id, the one-way walking time and whether the
// target can be reached at all.
struct PathTimeRoute {
  std::optional<std::int64_t> id;
  double seconds = 0;
  bool reachable = false;
};

struct PathTimeResult {
  std::vector<PathTimeRoute> routes;
};

class GardenPathRouter {
 public:
  virtual ~GardenPathRouter() = default;
  // May throw on input the router cannot use.
  virtual GardenPathTimeRequest buildGardenPathTimeRequest(std::vector<LatLng> entries, std::vector<GardenLayer> layers,
                                                           std::vector<GardenPlant> gardenPlants,
                                                           std::optional<PathTimeElevation> elevation,
                                                           double walkSpeedKmh) = 0;
  virtual PathTimeGrid deriveGrid(const GardenPathTimeRequest& request) = 0;
  virtual void samplePathTimeElevation(PathTimeGrid grid,
                                       Completion<Result<PathTimeElevation, std::exception_ptr>> done) = 0;
  virtual void run(GardenPathTimeRequest request, Completion<Result<PathTimeResult, std::exception_ptr>> done) = 0;
};

}  // namespace grv
