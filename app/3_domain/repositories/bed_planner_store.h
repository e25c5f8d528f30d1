#pragma once
// What the bed planner reads and writes: a garden's bed plantings, the bed configuration of its
// bed layers, its layers and the crop catalogue. Cache first: every write lands in the device's
// cache at once, then goes to the backend; a write that cannot reach it waits in the outbox and
// stays marked in the cache, so a refresh neither brings back a planting deleted offline nor
// loses one saved offline. Operations that wait hand their answer to a completion (called once,
// on the loop).
#include <cstdint>
#include <functional>
#include <vector>

#include "app/3_domain/beds/bed_config.h"
#include "app/3_domain/beds/bed_planting.h"
#include "app/3_domain/core/completion.h"
#include "app/3_domain/core/failures/content_failures.h"
#include "app/3_domain/entities/garden_layer.h"
#include "app/3_domain/entities/plant.h"
#include "platform/result/result.h"

namespace grv {

class BedPlannerStore {
 public:
  virtual ~BedPlannerStore() = default;
  // The device's layers of the garden with configurations saved offline applied; empty on error.
  virtual void cachedLayers(std::int64_t gardenId, Completion<std::vector<GardenLayer>> done) = 0;
  // The cached plantings; never fails.
  virtual void cachedPlantings(std::int64_t gardenId, Completion<std::vector<BedPlanting>> done) = 0;
  // Annual and biennial crops and staple crops that are neither trees nor shrubs, by name.
  virtual void cropCatalog(Completion<std::vector<Plant>> done) = 0;
  // Reloads the layers from the backend (the cache stays when that fails), then as cachedLayers.
  virtual void refreshLayers(std::int64_t gardenId, Completion<std::vector<GardenLayer>> done) = 0;
  // Reloads the plantings, keeping those saved and dropping those deleted while offline.
  virtual void refreshPlantings(std::int64_t gardenId,
                                Completion<Result<std::vector<BedPlanting>, content::Failure>> done) = 0;
  virtual void upsertPlanting(BedPlanting planting, std::function<void()> done) = 0;
  virtual void deletePlanting(BedPlanting planting, std::function<void()> done) = 0;
  // InvalidInputFailure (no layer id), PermissionFailure (the backend returned no row) or
  // ServerFailure (a refusal); offline, the configuration is kept and queued.
  virtual void saveBedConfig(GardenLayer layer, BedConfig config, Completion<Result<GardenLayer, content::Failure>> done) = 0;
};

}  // namespace grv
