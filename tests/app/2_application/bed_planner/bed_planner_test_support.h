#pragma once
// The bed planner's test bench: a scripted bed store whose answers can be held back, a plant
// repository that only serves the offline batch read, layers drawn as rectangles in metres, and
// a fixture that makes the holder on a fake clock and records what it publishes.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <numbers>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/2_application/bed_planner/bed_planner_cubit.h"
#include "app/2_application/bed_planner/bed_planner_work.h"
#include "app/3_domain/repositories/bed_planner_store.h"
#include "app/3_domain/repositories/plant_repository.h"
#include "platform/async/scheduler.h"
#include "platform/json/json.h"
#include "tests/platform/backend/backend_test_support.h"

namespace grv::bedtest {

// A bed store that answers from its fields; an answer can be held back and given later.
class ScriptedBedStore final : public BedPlannerStore {
 public:
  std::vector<GardenLayer> cached;
  std::vector<GardenLayer> backend;
  std::vector<BedPlanting> cachedPlantingList;
  Result<std::vector<BedPlanting>, content::Failure> backendPlantings = std::vector<BedPlanting>{};
  std::vector<Plant> catalog;
  std::optional<content::Failure> refuseConfig;

  bool holdCachedPlantings = false;
  bool holdRefreshPlantings = false;
  bool holdWrites = false;
  std::function<void()> heldCachedPlantings;
  std::function<void()> heldRefreshPlantings;
  std::vector<std::function<void()>> heldWrites;

  std::vector<std::string> calls;  // "upsert:<id>", "delete:<id>", "config:<layer id>"
  std::vector<BedConfig> savedConfigs;

  void cachedLayers(std::int64_t, Completion<std::vector<GardenLayer>> done) override { done(cached); }
  void cachedPlantings(std::int64_t, Completion<std::vector<BedPlanting>> done) override {
    auto answer = [this, done] { done(cachedPlantingList); };
    if (holdCachedPlantings) {
      heldCachedPlantings = answer;
    } else {
      answer();
    }
  }
  void cropCatalog(Completion<std::vector<Plant>> done) override { done(catalog); }
  void refreshLayers(std::int64_t, Completion<std::vector<GardenLayer>> done) override { done(backend); }
  void refreshPlantings(std::int64_t, Completion<Result<std::vector<BedPlanting>, content::Failure>> done) override {
    auto answer = [this, done] { done(backendPlantings); };
    if (holdRefreshPlantings) {
      heldRefreshPlantings = answer;
    } else {
      answer();
    }
  }
  void upsertPlanting(BedPlanting planting, std::function<void()> done) override {
    calls.push_back("upsert:" + planting.id);
    write(std::move(done));
  }
  void deletePlanting(BedPlanting planting, std::function<void()> done) override {
    calls.push_back("delete:" + planting.id);
    write(std::move(done));
  }
  void saveBedConfig(GardenLayer layer, BedConfig config,
                     Completion<Result<GardenLayer, content::Failure>> done) override {
    calls.push_back("config:" + std::to_string(layer->id.value_or(0)));
    savedConfigs.push_back(config);
    if (refuseConfig) {
      done(fail(*refuseConfig));
      return;
    }
    done(layer);
  }
  // Gives the oldest held write its answer.
  void releaseWrite() {
    ASSERT_FALSE(heldWrites.empty());
    auto next = heldWrites.front();
    heldWrites.erase(heldWrites.begin());
    next();
  }

 private:
  void write(std::function<void()> done) {
    if (holdWrites) {
      heldWrites.push_back(std::move(done));
    } else {
      done();
    }
  }
};

// Serves only the offline batch read, from `offline`; `throwOnRead` makes it fail.
class OfflinePlants final : public PlantRepository {
 public:
  std::map<std::int64_t, Plant> offline;
  bool throwOnRead = false;
  std::vector<std::vector<std::int64_t>> asked;

  void getManyByIdsOffline(std::vector<std::int64_t> ids, Completion<std::map<std::int64_t, Plant>> done) override {
    asked.push_back(ids);
    if (throwOnRead) throw std::runtime_error("plant table unreadable");
    std::map<std::int64_t, Plant> found;
    for (auto id : ids)
      if (auto it = offline.find(id); it != offline.end()) found.emplace(id, it->second);
    done(found);
  }
  void getOneByID(std::int64_t, Completion<Result<Plant, DBFailure>>) override { unused(); }
  void getAllByIDs(std::vector<std::int64_t>, Completion<Result<std::vector<Plant>, DBFailure>>) override { unused(); }
  void getAll(Completion<Result<std::vector<Plant>, DBFailure>>) override { unused(); }
  void getFiltered(SearchFilterPlants, Completion<Result<std::vector<Plant>, DBFailure>>) override { unused(); }
  void getByName(std::string, Completion<Result<std::vector<Plant>, DBFailure>>) override { unused(); }
  void getBySlug(std::string, Completion<Result<Plant, DBFailure>>) override { unused(); }
  void getLatinName(std::string, Completion<Result<Plant, DBFailure>>) override { unused(); }
  void upsert(Plant, DateTime, Completion<Result<Plant, DBFailure>>) override { unused(); }
  void updateLocalFromRemote(Completion<Result<void, DBFailure>>) override { unused(); }
  void remoteSourceIsNewer(Completion<std::optional<DateTime>>) override { unused(); }

 private:
  [[noreturn]] static void unused() { throw std::logic_error("the bed planner does not use this"); }
};

// A drawn layer: a rectangle of `widthM` (east) by `heightM` (north) metres near 50° N, or the
// given number of outline points (2 makes no area).
struct LayerSpec {
  std::int64_t id = 0;
  std::optional<std::string> title;
  std::optional<Json> bedConfig;  // none: no configuration text
  double widthM = 10.0;
  double heightM = 5.7;
  std::string type = "spaces";
  int pointCount = 4;
  bool withId = true;
};

inline std::string rectangleGeodata(double widthM, double heightM, int pointCount) {
  constexpr double lat = 50.0;
  constexpr double lng = 8.0;
  const double dLat = heightM / 110540.0;
  const double dLng = widthM / (std::cos(lat * std::numbers::pi / 180.0) * 111320.0);
  Json ring = Json::array({Json::array({lng, lat}), Json::array({lng + dLng, lat}),
                           Json::array({lng + dLng, lat + dLat}), Json::array({lng, lat + dLat})});
  while (static_cast<int>(ring.size()) > pointCount) ring.erase(ring.size() - 1);
  if (pointCount >= 3) ring.push_back(ring[0]);  // closed as GeoJSON writes it
  Json geometry = {{"type", "Polygon"}, {"coordinates", Json::array({ring})}};
  return toJsonText(geometry);
}

inline GardenLayer makeLayer(const LayerSpec& spec) {
  GardenLayerFields fields;
  if (spec.withId) fields.id = spec.id;
  fields.gardenId = 7;
  fields.type = spec.type;
  fields.title = spec.title;
  fields.geodata = rectangleGeodata(spec.widthM, spec.heightM, spec.pointCount);
  if (spec.bedConfig) fields.bedConfig = toJsonText(*spec.bedConfig);
  return GardenLayer(std::move(fields));
}

// A planned configuration of that layout; rows of 1.2 m strips and 0.3 m paths.
inline Json bedConfigJson(BedLayout layout, PatchArrangement arrange = PatchArrangement::mix, std::int64_t seed = 0) {
  BedConfig config;
  config.layout = layout;
  config.preset = layout == BedLayout::patch ? BedPreset::patchwork : BedPreset::homeGarden;
  config.stripWidthM = 1.2;
  config.pathWidthM = 0.3;
  config.arrange = arrange;
  config.mixSeed = seed;
  return config.toJson();
}

inline BedPlanting makePlanting(std::string id, std::int64_t layerId, std::int64_t year,
                                std::optional<std::int64_t> stripNo = std::nullopt,
                                std::optional<std::int64_t> plantId = std::nullopt,
                                std::optional<std::string> plantName = std::nullopt) {
  BedPlanting p;
  p.id = std::move(id);
  p.gardenId = 7;
  p.layerId = layerId;
  p.seasonYear = year;
  p.stripNo = stripNo;
  p.plantId = plantId;
  p.plantName = std::move(plantName);
  return p;
}

inline Plant makeCrop(std::int64_t id, std::string common, std::string latin, std::string family) {
  Plant plant(id, std::move(common), std::move(latin));
  plant.family = std::move(family);
  plant.growtype = "PA";
  return plant;
}

inline std::vector<std::string> titlesOf(const std::vector<GardenLayer>& layers) {
  std::vector<std::string> out;
  for (const auto& l : layers) out.push_back(l->title.value_or("<none>"));
  return out;
}

inline std::vector<std::string> idsOf(const std::vector<BedPlanting>& plantings) {
  std::vector<std::string> out;
  for (const auto& p : plantings) out.push_back(p.id);
  return out;
}

inline Plant carrotCrop() { return makeCrop(10, "Carrot", "Daucus carota", "Apiaceae"); }
inline Plant tomatoCrop() { return makeCrop(11, "Tomato", "Solanum lycopersicum", "Solanaceae"); }
inline Plant lettuceCrop() { return makeCrop(12, "Lettuce", "Lactuca sativa", "Asteraceae"); }

inline BedPlanting withStatus(BedPlanting p, BedPlantingStatus status) {
  p.status = status;
  return p;
}

// The holder over a scripted store, on a fake clock at 1 March 2025 (local), with every
// published state recorded.
struct BedPlannerBench {
  FakeScheduler time{DateTime::local(2025, 3, 1, 9)};
  std::shared_ptr<ScriptedBedStore> store = std::make_shared<ScriptedBedStore>();
  std::shared_ptr<OfflinePlants> plants = std::make_shared<OfflinePlants>();
  std::shared_ptr<BedPlannerCubit> cubit;
  std::vector<BedPlannerState> published;
  Subscription recording;

  BedPlannerBench() { time.install(); }

  BedPlannerCubit& make(std::optional<Garden> garden = std::nullopt) {
    cubit = std::make_shared<BedPlannerCubit>(std::move(garden), 7, plants, store);
    recording = cubit->stream().listen([this](const BedPlannerState& s) { published.push_back(s); });
    return *cubit;
  }
  // Makes the holder (unless made) and runs a whole load.
  BedPlannerCubit& loaded(std::optional<std::vector<GardenLayer>> seeds = std::nullopt) {
    if (!cubit) make();
    run(cubit->load(std::move(seeds)));
    return *cubit;
  }
  template <class T>
  T run(Task<T> task) {
    return grv::testing::runTask(std::move(task), &time);
  }
  void run(Task<void> task) { grv::testing::runTask(std::move(task), &time); }
  const BedPlannerState& state() const { return cubit->state(); }
};

// A loaded holder with one 10 m × 5.7 m bed (id 1) of that layout, and those plantings and crops.
struct PlannerOf {
  BedPlannerBench bench;
  PlannerOf(BedLayout layout, std::vector<BedPlanting> plantings, std::vector<Plant> catalog = {carrotCrop(), tomatoCrop(), lettuceCrop()},
            double widthM = 10.0, double heightM = 5.7) {
    bench.store->catalog = std::move(catalog);
    bench.store->cached = {makeLayer({.id = 1, .title = "bed", .bedConfig = bedConfigJson(layout), .widthM = widthM,
                                      .heightM = heightM})};
    bench.store->backend = bench.store->cached;
    bench.store->backendPlantings = std::move(plantings);
    bench.loaded();
  }
  BedPlannerCubit& cubit() { return *bench.cubit; }
  const BedPlanting& planting(const std::string& id) {
    for (const auto& p : *cubit().state().plantings)
      if (p.id == id) return p;
    throw std::logic_error("no planting " + id);
  }
};

}  // namespace grv::bedtest
