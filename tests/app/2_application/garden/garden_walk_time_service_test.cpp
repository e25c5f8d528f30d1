// Walking times of a garden with a fake router: entrances, sums of round trips, the cache of the
// last input and failures.
#include "app/2_application/garden/garden_walk_time_service.h"

#include <gtest/gtest.h>

#include "platform/backend/backend_test_support.h"
#include "platform/json/json.h"

namespace grv {
namespace {

// Routes every target with the times given per plant id; at 5 km/h 60 % of the time.
class FakeWalkRouter final : public GardenPathRouter {
 public:
  std::map<std::int64_t, std::vector<double>> secondsById;  // several routes to one plant possible
  std::set<std::int64_t> unreachable;
  int runs = 0;
  bool failSampling = false;
  std::vector<double> speeds;

  GardenPathTimeRequest buildGardenPathTimeRequest(std::vector<LatLng> entries, std::vector<GardenLayer> layers,
                                                   std::vector<GardenPlant> plants, std::optional<PathTimeElevation> e,
                                                   double speed) override {
    GardenPathTimeRequest r;
    r.entries = std::move(entries);
    r.layers = std::move(layers);
    r.gardenPlants = std::move(plants);
    r.elevation = std::move(e);
    r.walkSpeedKmh = speed;
    return r;
  }
  PathTimeGrid deriveGrid(const GardenPathTimeRequest&) override { return PathTimeGrid{2, 2, nullptr}; }
  void samplePathTimeElevation(PathTimeGrid, Completion<Result<PathTimeElevation, std::exception_ptr>> done) override {
    if (failSampling) return done(fail(std::make_exception_ptr(std::runtime_error("no terrain"))));
    done(PathTimeElevation{{1, 2, 3, 4}});
  }
  void run(GardenPathTimeRequest request, Completion<Result<PathTimeResult, std::exception_ptr>> done) override {
    ++runs;
    speeds.push_back(request.walkSpeedKmh);
    EXPECT_TRUE(request.elevation) << "both runs use the sampled heights";
    PathTimeResult result;
    for (const auto& [id, times] : secondsById)
      for (double s : times)
        result.routes.push_back(PathTimeRoute{id, request.walkSpeedKmh == 5 ? s * 0.6 : s, !unreachable.contains(id)});
    result.routes.push_back(PathTimeRoute{std::nullopt, 1, true});  // a route without id counts nowhere
    done(result);
  }
};

GardenLayer walkLayer(std::int64_t id, std::string type, std::string geodata, std::optional<std::string> status = {}) {
  GardenLayerFields f;
  f.id = id;
  f.type = std::move(type);
  f.geodata = std::move(geodata);
  f.layerStatus = std::move(status);
  return GardenLayer(std::move(f));
}

GardenPlant walkPlant(std::int64_t id, double lat, std::optional<double> diameter = std::nullopt) {
  GardenPlant p;
  p.id = id;
  p.geoData = Json{{"type", "Point"}, {"coordinates", Json::array({13.0, lat})}};
  p.diameter = diameter;
  return p;
}

struct GardenWalkFixture : ::testing::Test {
  FakeScheduler time;
  std::shared_ptr<FakeWalkRouter> router = std::make_shared<FakeWalkRouter>();
  GardenWalkTimeService service{[this] { return std::static_pointer_cast<GardenPathRouter>(router); }};
  std::vector<GardenLayer> layers = {walkLayer(1, "entry", R"({"type":"Point","coordinates":[13.0,52.0]})"),
                                     walkLayer(2, "path", R"({"type":"LineString","coordinates":[[13,52],[13,52.1]]})")};
  std::vector<GardenPlant> plants = {walkPlant(10, 52.01), walkPlant(11, 52.02), walkPlant(12, 52.03)};

  GardenWalkTimes walk(std::vector<GardenLayer> l, std::vector<GardenPlant> p, std::int64_t gardenId = 1) {
    return testing::runTask(service.forGarden(gardenId, std::move(l), std::move(p)), &time);
  }
};

TEST_F(GardenWalkFixture, SumsTheRoundTripsOfReachablePlantsAtBothSpeeds) {
  router->secondsById = {{10, {20}}, {11, {10, 30}}, {12, {40}}};
  router->unreachable = {12};
  const auto times = walk(layers, plants);
  EXPECT_TRUE(times.isComputed);
  EXPECT_EQ(times.walkSecPerRound, (std::map<std::int64_t, double>{{10, 45}, {11, 90}}))
      << "there and back plus 5 s; two routes to plant 11 add up; the unreachable plant has no entry";
  EXPECT_EQ(times.potentialSecPerRound, (std::map<std::int64_t, double>{{10, 29}, {11, 58}}));
  EXPECT_EQ(router->speeds, (std::vector<double>{3, 5}));
  EXPECT_EQ(GardenWalkTimeService::entriesFromLayers(layers), (std::vector<LatLng>{{52.0, 13.0}}));
}

TEST_F(GardenWalkFixture, AGardenWithoutEntranceOrRouterHasNoWalkingTimes) {
  EXPECT_EQ(walk({layers[1]}, plants), GardenWalkTimes());
  EXPECT_EQ(router->runs, 0);
  GardenWalkTimeService noRouter{[] { return std::shared_ptr<GardenPathRouter>(); }};
  EXPECT_EQ(testing::runTask(noRouter.forGarden(1, layers, plants), &time), GardenWalkTimes());
}

TEST_F(GardenWalkFixture, TheSameInputRoutesOnceAndEveryRouteRelevantChangeRoutesAgain) {
  router->secondsById = {{10, {20}}};
  walk(layers, plants);
  walk(layers, plants);
  EXPECT_EQ(router->runs, 2) << "two runs for the first call, none for the second";

  auto moved = plants;
  moved[0] = walkPlant(10, 52.05);
  auto wider = plants;
  wider[1].diameter = 3.0;
  auto removedLayer = layers;
  removedLayer[1] = walkLayer(2, "path", *layers[1]->geodata, "remove");
  const std::pair<const char*, std::pair<std::vector<GardenLayer>, std::vector<GardenPlant>>> changes[] = {
      {"a plant moved", {layers, moved}},
      {"a diameter changed", {layers, wider}},
      {"a layer's status changed", {removedLayer, plants}},
  };
  for (const auto& [name, input] : changes) {
    SCOPED_TRACE(name);
    const int before = router->runs;
    walk(input.first, input.second);
    EXPECT_EQ(router->runs, before + 2);
  }
  const int before = router->runs;
  walk(layers, plants, 2);
  EXPECT_EQ(router->runs, before + 2) << "another garden";
}

TEST_F(GardenWalkFixture, ARouterFailureGivesTheEmptyResultAndTheNextCallRoutesAgain) {
  router->secondsById = {{10, {20}}};
  router->failSampling = true;
  EXPECT_EQ(walk(layers, plants), GardenWalkTimes());
  router->failSampling = false;
  EXPECT_TRUE(walk(layers, plants).isComputed);
  EXPECT_EQ(router->runs, 2);
}

}  // namespace
}  // namespace grv
