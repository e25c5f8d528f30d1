#pragma once
// What the bed planner's two source files share: waiting for the answer of work the holder launched, the
// repository writes (also used after close, when nothing is published any more) and reading a
// layer's bed configuration.
#include <memory>
#include <optional>
#include <vector>

#include "app/3_domain/beds/bed_config.h"
#include "app/3_domain/beds/bed_planting.h"
#include "app/3_domain/entities/garden_layer.h"
#include "platform/async/completer.h"
#include "platform/async/task.h"

namespace grv {

class BedPlannerStore;

// The layer's parsed bed configuration; none without one or when its text does not read.
std::optional<BedConfig> bedConfigOfLayer(const GardenLayer& layer);

Task<bool> waitForBedPlannerAnswer(Completer<bool> done);
Task<bool> bedPlannerAnswer(bool answer);
Task<void> bedPlannerNothing();

// Stores the configuration; false (logged "Bed config not saved: ...") when the repository refuses it.
Task<bool> storeBedConfig(std::shared_ptr<BedPlannerStore> store, GardenLayer layer, BedConfig config);
// Upserts the plantings one after another, then deletes `removal`.
Task<void> writeBedPlantings(std::shared_ptr<BedPlannerStore> store, std::vector<BedPlanting> upserts,
                             std::optional<BedPlanting> removal);

}  // namespace grv
