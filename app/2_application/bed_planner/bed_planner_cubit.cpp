// The bed planner's loading, layer lists with their layouts, configuration writes and patch
// packing. Its planting operations are in bed_planner_plantings.cpp.
#include "app/2_application/bed_planner/bed_planner_cubit.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <set>
#include <utility>

#include "app/2_application/bed_planner/bed_planner_work.h"
#include "app/2_application/core/launched_work.h"
#include "app/3_domain/beds/crop_profiles.h"
#include "app/3_domain/repositories/bed_planner_store.h"
#include "app/3_domain/repositories/plant_repository.h"
#include "platform/async/completer.h"
#include "platform/json/json.h"
#include "platform/log/logger.h"
#include "platform/text/letter_case.h"

namespace grv {

namespace {

// Layers by title, lower-cased, a missing title counting as the empty text; equal titles keep
// their order.
void sortBedLayersByTitle(std::vector<GardenLayer>& layers) {
  std::vector<std::pair<std::string, GardenLayer>> keyed;
  keyed.reserve(layers.size());
  for (auto& layer : layers) keyed.emplace_back(unicodeLower(layer->title.value_or("")), layer);
  std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  layers.clear();
  for (auto& [key, layer] : keyed) layers.push_back(std::move(layer));
}

// Changes with the layer's outline or its configuration text.
std::size_t bedLayoutFingerprint(const GardenLayer& layer) {
  const std::hash<std::string> hash;
  const std::size_t geodata = hash(layer->geodata.value_or(""));
  const std::size_t config = hash(layer->bedConfig.value_or(""));
  return geodata ^ (config + 0x9e3779b97f4a7c15ULL + (geodata << 6) + (geodata >> 2));
}

bool hasBedConfigText(const GardenLayer& layer) { return layer->bedConfig && !layer->bedConfig->empty(); }

// The stored layers by id in their order (layers without id dropped), each seed put over the
// stored layer of its id or appended; a seed without configuration text keeps the stored one's.
std::vector<GardenLayer> mergeSeedLayers(std::vector<GardenLayer> layers,
                                         const std::optional<std::vector<GardenLayer>>& seeds) {
  if (!seeds || seeds->empty()) return layers;
  std::vector<GardenLayer> merged;
  std::map<std::int64_t, std::size_t> position;
  auto put = [&merged, &position](std::int64_t id, GardenLayer layer) {
    const auto it = position.find(id);
    if (it != position.end()) {
      merged[it->second] = std::move(layer);
    } else {
      position.emplace(id, merged.size());
      merged.push_back(std::move(layer));
    }
  };
  for (auto& layer : layers)
    if (layer->id) put(*layer->id, layer);
  for (const auto& seed : *seeds) {
    if (!seed->id) continue;
    GardenLayer chosen = seed;
    const auto stored = position.find(*seed->id);
    if (!hasBedConfigText(seed) && stored != position.end() && hasBedConfigText(merged[stored->second])) {
      GardenLayerPatch patch;
      patch.bedConfig = merged[stored->second]->bedConfig;
      chosen = seed.copyWith(patch);
    }
    put(*seed->id, std::move(chosen));
  }
  return merged;
}

std::string objectAddress(const void* object) { return std::to_string(reinterpret_cast<std::uintptr_t>(object)); }

}  // namespace

BedPlannerCubit::BedPlannerCubit(std::optional<Garden> garden, std::int64_t gardenId,
                                 std::shared_ptr<PlantRepository> plants, std::shared_ptr<BedPlannerStore> beds)
    : Cubit(BedPlannerState::initial(DateTime::now().toLocal().year())),
      plantRepository_(std::move(plants)),
      store_(std::move(beds)),
      gardenId_(gardenId),
      garden_(std::move(garden)),
      advisor_(BedAdvisor::forGarden(garden_)) {}

void BedPlannerCubit::updateGarden(Garden garden) {
  garden_ = std::move(garden);
  advisor_ = BedAdvisor::forGarden(garden_);
}

Task<void> BedPlannerCubit::load(std::optional<std::vector<GardenLayer>> seedLayers) {
  Completer<bool> done;
  if (isClosed()) {
    done.complete(true);
    return awaitLaunchedWork(done);
  }
  launch([this, seeds = std::move(seedLayers), done](Emitter<BedPlannerState>& emit) mutable -> Task<void> {
    try {
      std::function<void(Completion<std::vector<GardenLayer>>)> readLayers = [store = store_, id = gardenId_](auto answer) {
        store->cachedLayers(id, std::move(answer));
      };
      auto cachedLayers = co_await awaitCallback(std::move(readLayers));
      auto layers = mergeSeedLayers(std::move(cachedLayers), seeds);
      std::function<void(Completion<std::vector<BedPlanting>>)> readPlantings = [store = store_, id = gardenId_](auto answer) {
        store->cachedPlantings(id, std::move(answer));
      };
      auto cachedPlantings = co_await awaitCallback(std::move(readPlantings));
      auto plantings = BedPlannerState::makePlantings(std::move(cachedPlantings));
      std::function<void(Completion<std::vector<Plant>>)> readCatalog = [store = store_](auto answer) {
        store->cropCatalog(std::move(answer));
      };
      auto cropCatalog = co_await awaitCallback(std::move(readCatalog));
      auto catalog = std::make_shared<const std::vector<Plant>>(std::move(cropCatalog));
      auto plantMapRead = co_await plantMap(catalog, plantings);
      auto plants = std::make_shared<const BedPlannerState::PlantMap>(std::move(plantMapRead));
      if (emit.isDone()) {
        done.complete(true);
        co_return;
      }
      BedPlannerStatePatch cached;
      cached.loading = false;
      cached.refreshing = true;
      cached.plantings = plantings;
      cached.plants = plants;
      cached.catalog = catalog;
      emit(withLayers(layers, state().copyWith(std::move(cached))));

      std::function<void(Completion<std::vector<GardenLayer>>)> refreshLayers = [store = store_, id = gardenId_](auto answer) {
        store->refreshLayers(id, std::move(answer));
      };
      auto backendLayers = co_await awaitCallback(std::move(refreshLayers));
      auto refreshedLayers = mergeSeedLayers(std::move(backendLayers), seeds);
      using Refreshed = Result<std::vector<BedPlanting>, content::Failure>;
      std::function<void(Completion<Refreshed>)> refreshPlantings = [store = store_, id = gardenId_](auto answer) {
        store->refreshPlantings(id, std::move(answer));
      };
      Refreshed refreshed = co_await awaitCallback(std::move(refreshPlantings));
      if (emit.isDone()) {
        done.complete(true);
        co_return;
      }
      std::shared_ptr<const BedPlannerState::Plantings> latest;
      if (refreshed) {
        latest = BedPlannerState::makePlantings(std::move(*refreshed));
      } else {
        logger().warning("Bed planner: refreshing the plantings failed, keeping those shown", refreshed.error().toString());
        latest = state().plantings;
      }
      auto latestMap = co_await plantMap(state().catalog, latest);
      auto latestPlants = std::make_shared<const BedPlannerState::PlantMap>(std::move(latestMap));
      if (emit.isDone()) {
        done.complete(true);
        co_return;
      }
      BedPlannerStatePatch fresh;
      fresh.refreshing = false;
      fresh.plantings = latest;
      fresh.plants = latestPlants;
      emit(withLayers(refreshedLayers, state().copyWith(std::move(fresh))));
    } catch (...) {
      done.complete(true);
      throw;
    }
    done.complete(true);
  });
  return awaitLaunchedWork(done);
}

Task<BedPlannerState::PlantMap> BedPlannerCubit::plantMap(std::shared_ptr<const std::vector<Plant>> catalog,
                                                          std::shared_ptr<const BedPlannerState::Plantings> plantings) {
  BedPlannerState::PlantMap map;
  for (const auto& plant : *catalog) map.emplace(plant.id, plant);
  std::set<std::int64_t> missingSet;
  std::vector<std::int64_t> missing;
  for (const auto& planting : *plantings)
    if (planting.plantId && !map.contains(*planting.plantId) && missingSet.insert(*planting.plantId).second)
      missing.push_back(*planting.plantId);
  if (missing.empty()) co_return map;
  const std::size_t count = missing.size();
  try {
    std::function<void(Completion<std::map<std::int64_t, Plant>>)> fetch = [repo = plantRepository_,
                                                                           ids = std::move(missing)](auto answer) {
      repo->getManyByIdsOffline(ids, std::move(answer));
    };
    auto found = co_await awaitCallback(std::move(fetch));
    for (auto& [id, plant] : found) map.insert_or_assign(id, std::move(plant));
  } catch (...) {
    logger().warning("Bed planner: loading " + std::to_string(count) + " planting plants failed",
                     describeException(std::current_exception()));
  }
  co_return map;
}

BedPlannerState BedPlannerCubit::withLayers(const std::vector<GardenLayer>& layers, BedPlannerState base) {
  std::vector<GardenLayer> beds;
  std::vector<GardenLayer> plain;
  for (const auto& layer : layers) {
    if (layer.typeEnum() != DrawModeType::spaces || layer.points().size() <= 2) continue;
    if (layer->id && bedConfigOfLayer(layer)) {
      beds.push_back(layer);
    } else {
      plain.push_back(layer);
    }
  }
  sortBedLayersByTitle(beds);
  sortBedLayersByTitle(plain);
  BedPlannerState::Layouts layouts;
  for (const auto& bed : beds) {
    const std::int64_t id = *bed->id;
    const std::size_t fingerprint = bedLayoutFingerprint(bed);
    const auto known = base.layouts.find(id);
    const auto recorded = fingerprints_.find(id);
    if (known != base.layouts.end() && recorded != fingerprints_.end() && recorded->second == fingerprint) {
      layouts[id] = known->second;
      continue;
    }
    if (auto computed = computeLayout(bed)) {
      layouts[id] = std::make_shared<const BedLayoutResult>(std::move(*computed));
      fingerprints_[id] = fingerprint;
    }
  }
  base.beds = std::move(beds);
  base.plainAreas = std::move(plain);
  base.layouts = std::move(layouts);
  return base;
}

std::optional<BedLayoutResult> BedPlannerCubit::computeLayout(const GardenLayer& layer,
                                                              const std::optional<BedConfig>& override) {
  const std::optional<BedConfig> config = override ? override : bedConfigOfLayer(layer);
  if (!config) return std::nullopt;
  try {
    return BedLayoutEngine::computeLngLat(layer.points(), *config);  // stored as [longitude, latitude]
  } catch (...) {
    const std::string id = layer->id ? std::to_string(*layer->id) : std::string("(none)");
    logger().error("Bed layout failed for layer " + id, describeException(std::current_exception()),
                   currentStackTrace());
    return std::nullopt;
  }
}

BedConfig BedPlannerCubit::autoConfig(const GardenLayer& layer, BedKind kind) {
  const auto layout = computeLayout(layer, BedConfig::unplanned(kind));
  return BedConfig::autoFor(kind, layout ? layout->areaM2 : 0.0);
}

Task<bool> BedPlannerCubit::saveConfig(GardenLayer layer, BedConfig config) {
  if (isClosed()) return storeBedConfig(store_, std::move(layer), std::move(config));
  Completer<bool> done;
  launch([this, layer, config, done](Emitter<BedPlannerState>& emit) mutable -> Task<void> {
    bool stored = false;
    try {
      stored = co_await storeBedConfig(store_, layer, config);
      if (stored && !emit.isDone()) {
        const std::int64_t id = layer->id.value_or(0);
        std::vector<GardenLayer> layers;
        for (const auto& bed : state().beds)
          if (bed->id != id) layers.push_back(bed);
        for (const auto& area : state().plainAreas)
          if (area->id != id) layers.push_back(area);
        GardenLayerPatch patch;
        patch.bedConfig = std::optional<std::string>(toJsonText(config.toJson()));
        layers.push_back(layer.copyWith(patch));
        emit(withLayers(layers, state()));
      }
    } catch (...) {
      done.complete(stored);
      throw;
    }
    done.complete(stored);
  });
  return waitForBedPlannerAnswer(done);
}

Task<bool> BedPlannerCubit::rearrangePatch(std::int64_t layerId, PatchArrangement arrangement) {
  const auto bed = state().bed(layerId);
  const auto config = bed ? bedConfigOfLayer(*bed) : std::nullopt;
  if (!bed || !config) return bedPlannerAnswer(false);
  const bool shuffle = arrangement == PatchArrangement::mix && config->arrange == PatchArrangement::mix;
  BedConfigPatch patch;
  patch.arrange = arrangement;
  patch.mixSeed = shuffle ? config->mixSeed + 1 : config->mixSeed;
  return saveConfig(*bed, config->copyWith(patch));
}

std::optional<std::string> BedPlannerCubit::patchKey(std::int64_t layerId, int year) const {
  const auto layout = state().layouts.find(layerId);
  const auto bed = state().bed(layerId);
  const auto config = bed ? bedConfigOfLayer(*bed) : std::nullopt;
  if (layout == state().layouts.end() || !config) return std::nullopt;
  return std::to_string(layerId) + ":" + std::to_string(year) + ":" + objectAddress(state().plantings.get()) + ":" +
         objectAddress(layout->second.get()) + ":" + patchArrangementCode(config->arrange) + ":" +
         std::to_string(config->mixSeed);
}

std::vector<BedPlanting> BedPlannerCubit::patchPlantings(std::int64_t layerId, int year) const {
  std::vector<BedPlanting> out;
  for (auto& planting : activeIn(layerId, year))
    if (planting.status != BedPlantingStatus::failed && profileOf(planting)) out.push_back(std::move(planting));
  std::stable_sort(out.begin(), out.end(), [](const BedPlanting& a, const BedPlanting& b) { return a.id < b.id; });
  return out;
}

PatchResult BedPlannerCubit::pack(std::int64_t layerId, const std::vector<BedPlanting>& plantings) const {
  std::vector<PatchItem> items;
  items.reserve(plantings.size());
  for (const auto& planting : plantings) {
    const CropProfile* profile = profileOf(planting);
    if (!profile) continue;
    PatchItem item;
    item.id = planting.id;
    item.profile = *profile;
    item.quantity = planting.quantity.value_or(1);
    items.push_back(std::move(item));
  }
  const BedLayoutResult* layout = state().layout(layerId);
  const auto bed = state().bed(layerId);
  const auto config = bed ? bedConfigOfLayer(*bed) : std::nullopt;
  static const std::vector<P2> kNoOutline;
  return PatchPacker::pack(layout ? layout->outline : kNoOutline, items,
                           config ? config->arrange : PatchArrangement::mix, config ? config->mixSeed : 0);
}

std::shared_ptr<const PatchResult> BedPlannerCubit::patchResult(std::int64_t layerId, int year) {
  const auto layout = state().layouts.find(layerId);
  const auto bed = state().bed(layerId);
  const auto config = bed ? bedConfigOfLayer(*bed) : std::nullopt;
  if (layout == state().layouts.end() || !config || config->layout != BedLayout::patch) return nullptr;
  const auto key = patchKey(layerId, year);
  if (!key) return nullptr;
  if (const auto hit = patches_.find(*key); hit != patches_.end()) return hit->second.result;
  if (patches_.size() > kBedPatchCacheLimit) patches_.clear();
  auto packed = std::make_shared<const PatchResult>(pack(layerId, patchPlantings(layerId, year)));
  patches_[*key] = PatchEntry{packed, state().plantings, layout->second};
  return packed;
}

std::int64_t BedPlannerCubit::patchCapacity(std::int64_t layerId, int year, const CropProfile& profile) {
  const auto layout = state().layouts.find(layerId);
  if (layout == state().layouts.end()) return 0;
  const auto base = patchKey(layerId, year);
  if (!base) return 0;
  const std::string key = *base + ":" + profile.key;
  if (const auto hit = capacities_.find(key); hit != capacities_.end()) return hit->second.capacity;
  if (capacities_.size() > kBedCapacityCacheLimit) capacities_.clear();
  std::vector<BedPlanting> plantings;
  for (auto& planting : patchPlantings(layerId, year))
    if (!planting.id.empty()) plantings.push_back(std::move(planting));
  auto packing = patchResult(layerId, year);
  if (!packing) packing = std::make_shared<const PatchResult>(pack(layerId, plantings));
  std::map<std::string, CropProfile> profiles;
  for (const auto& planting : plantings)
    if (const CropProfile* p = profileOf(planting)) profiles.insert_or_assign(planting.id, *p);
  const auto bed = state().bed(layerId);
  const auto config = bed ? bedConfigOfLayer(*bed) : std::nullopt;
  const std::int64_t capacity =
      PatchPacker::capacity(layout->second->outline, *packing, profile,
                            config ? config->arrange : PatchArrangement::mix, profiles, config ? config->mixSeed : 0);
  capacities_[key] = CapacityEntry{capacity, state().plantings, layout->second};
  return capacity;
}

double BedPlannerCubit::occupancy(std::int64_t layerId, int year) {
  const auto bed = state().bed(layerId);
  const auto config = bed ? bedConfigOfLayer(*bed) : std::nullopt;
  const BedLayoutResult* layout = state().layout(layerId);
  if (!config || !layout) return 0.0;
  std::vector<BedPlanting> active;
  for (auto& planting : activeIn(layerId, year))
    if (planting.status != BedPlantingStatus::failed) active.push_back(std::move(planting));
  double share = 0.0;
  switch (config->layout) {
    case BedLayout::free:
      share = active.empty() ? 0.0 : 1.0;
      break;
    case BedLayout::patch: {
      const auto packing = patchResult(layerId, year);
      if (!packing || !(layout->areaM2 > 0.0)) return 0.0;
      constexpr double kPi = 3.14159265;
      double used = 0.0;
      for (const auto& placement : packing->placements) used += kPi * placement.r * placement.r;
      share = used / layout->areaM2;
      break;
    }
    case BedLayout::rows: {
      if (layout->strips.empty()) return 0.0;
      std::set<std::optional<std::int64_t>> strips;
      for (const auto& planting : active) strips.insert(planting.stripNo);
      share = static_cast<double>(strips.size()) / static_cast<double>(layout->strips.size());
      break;
    }
  }
  if (!(share > 0.0)) return 0.0;  // NaN too
  return std::min(share, 1.0);
}

std::vector<BedPlanting> BedPlannerCubit::activeIn(std::int64_t layerId, int year, std::optional<std::int64_t> stripNo,
                                                   bool onlyStrip) const {
  std::vector<BedPlanting> out;
  for (const auto& planting : *state().plantings) {
    if (planting.layerId != layerId) continue;
    if (onlyStrip && planting.stripNo != stripNo) continue;
    if (advisor_.occupiesYear(planting, profileOf(planting), year)) out.push_back(planting);
  }
  return out;
}

const Plant* BedPlannerCubit::plantOf(const BedPlanting& planting) const {
  if (!planting.plantId) return nullptr;
  const auto it = state().plants->find(*planting.plantId);
  return it == state().plants->end() ? nullptr : &it->second;
}

const CropProfile* BedPlannerCubit::profileOf(const BedPlanting& planting) const {
  if (const Plant* plant = plantOf(planting)) return &CropProfiles::forPlant(*plant);
  if (planting.plantName && !planting.plantName->empty()) return CropProfiles::matchCurated(*planting.plantName);
  return nullptr;
}

std::string BedPlannerCubit::nameOf(const BedPlanting& planting) const {
  if (const Plant* plant = plantOf(planting); plant && !plant->name_common.empty()) return plant->name_common;
  if (planting.plantName && !planting.plantName->empty()) return *planting.plantName;
  return "?";
}

}  // namespace grv
