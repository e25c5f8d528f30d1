#pragma once
// GardenWalkTimeService: the walking time per care or harvest round to each garden plant that
// can be reached from the garden's entrances ("entry" layers), routed by the map's walking-time
// router over the garden's drawn layers: there and back plus 5 s at the plant, at the router's
// default speed (3 km/h) and at 5 km/h. The last routed input is kept with its result, so that
// a page that rebuilds does not route again. Without entrances, without a router, or when the
// routing fails, the answer is the empty result (not computed).
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "app/3_domain/repositories/garden_path_router.h"
#include "platform/async/task.h"

namespace grv {

struct GardenWalkTimes {
  std::map<std::int64_t, double> walkSecPerRound;       // garden-plant id → seconds at 3 km/h
  std::map<std::int64_t, double> potentialSecPerRound;  // the same at 5 km/h
  bool isComputed = false;
  bool operator==(const GardenWalkTimes&) const = default;
};

class GardenWalkTimeService {
 public:
  static constexpr double kDefaultWalkSpeedKmh = 3;
  static constexpr double kBriskWalkSpeedKmh = 5;
  static constexpr double kSecondsAtPlant = 5;

  // The router is asked for at each routing; none: no walking times.
  using RouterSource = std::function<std::shared_ptr<GardenPathRouter>()>;
  explicit GardenWalkTimeService(RouterSource router) : router_(std::move(router)) {}

  // The process's service; its router is the service locator's GardenPathRouter once registered.
  static GardenWalkTimeService& instance();

  Task<GardenWalkTimes> forGarden(std::int64_t gardenId, std::vector<GardenLayer> layers,
                                  std::vector<GardenPlant> gardenPlants);

  // The outline points of the "entry" layers, in layer and point order.
  static std::vector<LatLng> entriesFromLayers(const std::vector<GardenLayer>& layers);
  // The fingerprint of what the routes depend on: entrances, the layers' id, type, geometry and
  // status, the plants' id, position and diameter.
  static std::size_t inputHash(std::int64_t gardenId, const std::vector<LatLng>& entries,
                               const std::vector<GardenLayer>& layers, const std::vector<GardenPlant>& gardenPlants);

 private:
  RouterSource router_;
  std::optional<std::size_t> lastHash_;
  std::optional<GardenWalkTimes> lastResult_;
};

}  // namespace grv
