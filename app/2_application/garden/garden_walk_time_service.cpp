#include "app/2_application/garden/garden_walk_time_service.h"

#include <functional>
#include <string>

#include "platform/async/completer.h"
#include "platform/di/service_locator.h"
#include "platform/json/json.h"
#include "platform/log/logger.h"

namespace grv {

namespace {

class GardenWalkHash {
 public:
  template <class T>
  void add(const T& value) {
    seed_ ^= std::hash<T>{}(value) + 0x9e3779b97f4a7c15ULL + (seed_ << 6) + (seed_ >> 2);
  }
  std::size_t value() const { return seed_; }

 private:
  std::size_t seed_ = 0;
};

// Per garden-plant id, the round trips of the reachable routes plus the time at the plant.
std::map<std::int64_t, double> gardenWalkSecondsPerRound(const PathTimeResult& result) {
  std::map<std::int64_t, double> sums;
  for (const auto& route : result.routes) {
    if (!route.id || !route.reachable) continue;
    sums[*route.id] += 2 * route.seconds + GardenWalkTimeService::kSecondsAtPlant;
  }
  return sums;
}

Task<PathTimeResult> gardenWalkRunRoute(std::shared_ptr<GardenPathRouter> router, GardenPathTimeRequest request) {
  std::function<void(Completion<Result<PathTimeResult, std::exception_ptr>>)> run =
      [router, request = std::move(request)](auto done) { router->run(request, std::move(done)); };
  auto result = co_await awaitCallback(std::move(run));
  if (!result) std::rethrow_exception(result.error());
  co_return std::move(*result);
}

}  // namespace

GardenWalkTimeService& GardenWalkTimeService::instance() {
  static GardenWalkTimeService service([]() -> std::shared_ptr<GardenPathRouter> {
    if (!sl().isRegistered<GardenPathRouter>()) return nullptr;
    return sl().get<GardenPathRouter>();
  });
  return service;
}

std::vector<LatLng> GardenWalkTimeService::entriesFromLayers(const std::vector<GardenLayer>& layers) {
  std::vector<LatLng> entries;
  for (const auto& layer : layers) {
    if (layer->type != "entry") continue;
    for (const auto& position : layer.points()) entries.push_back(LatLng{position[1], position[0]});
  }
  return entries;
}

std::size_t GardenWalkTimeService::inputHash(std::int64_t gardenId, const std::vector<LatLng>& entries,
                                             const std::vector<GardenLayer>& layers,
                                             const std::vector<GardenPlant>& gardenPlants) {
  GardenWalkHash h;
  h.add(gardenId);
  h.add(entries.size());
  for (const auto& e : entries) {
    h.add(e.latitude);
    h.add(e.longitude);
  }
  for (const auto& layer : layers) {
    h.add(layer->id.value_or(-1));
    h.add(layer->type);
    h.add(layer->geodata ? std::hash<std::string>{}(*layer->geodata) : std::size_t{0});
    h.add(layer->layerStatus.value_or(""));
  }
  for (const auto& plant : gardenPlants) {
    h.add(plant.id.value_or(-1));
    h.add(plant.geoData ? std::hash<std::string>{}(toJsonText(*plant.geoData)) : std::size_t{0});
    h.add(plant.diameter.value_or(0.0));
  }
  return h.value();
}

Task<GardenWalkTimes> GardenWalkTimeService::forGarden(std::int64_t gardenId, std::vector<GardenLayer> layers,
                                                       std::vector<GardenPlant> gardenPlants) {
  const std::vector<LatLng> entries = entriesFromLayers(layers);
  if (entries.empty()) co_return GardenWalkTimes();
  const std::size_t hash = inputHash(gardenId, entries, layers, gardenPlants);
  if (lastHash_ == hash && lastResult_) co_return GardenWalkTimes(*lastResult_);
  auto router = router_ ? router_() : nullptr;
  if (!router) co_return GardenWalkTimes();
  try {
    const GardenPathTimeRequest plain =
        router->buildGardenPathTimeRequest(entries, layers, gardenPlants, std::nullopt, kDefaultWalkSpeedKmh);
    PathTimeGrid grid = router->deriveGrid(plain);
    std::function<void(Completion<Result<PathTimeElevation, std::exception_ptr>>)> sample =
        [router, grid = std::move(grid)](auto done) { router->samplePathTimeElevation(grid, std::move(done)); };
    auto heights = co_await awaitCallback(std::move(sample));
    if (!heights) std::rethrow_exception(heights.error());
    GardenPathTimeRequest usual =
        router->buildGardenPathTimeRequest(entries, layers, gardenPlants, *heights, kDefaultWalkSpeedKmh);
    GardenPathTimeRequest brisk =
        router->buildGardenPathTimeRequest(entries, layers, gardenPlants, *heights, kBriskWalkSpeedKmh);
    const PathTimeResult usualRoutes = co_await gardenWalkRunRoute(router, std::move(usual));
    const PathTimeResult briskRoutes = co_await gardenWalkRunRoute(router, std::move(brisk));
    GardenWalkTimes result;
    result.walkSecPerRound = gardenWalkSecondsPerRound(usualRoutes);
    result.potentialSecPerRound = gardenWalkSecondsPerRound(briskRoutes);
    result.isComputed = true;
    lastHash_ = hash;
    lastResult_ = result;
    logger().debug("🚶 WalkTimeService: " + std::to_string(result.walkSecPerRound.size()) +
                   " plants reachable (garden " + std::to_string(gardenId) + ")");
    co_return result;
  } catch (...) {
    logger().error("🚶 WalkTimeService failed", describeException(std::current_exception()));
  }
  co_return GardenWalkTimes();
}

}  // namespace grv
