#pragma once
// BedPlannerCubit: the bed planner of one garden. It gathers the garden's bed layers and plain
// areas, the plantings of all beds and years, the crop catalogue and the plants the plantings
// refer to; it computes the strip layout of every bed (again only when a bed's outline or
// configuration text changes) and packs the plants of mixed patch beds (cached per bed, year,
// plantings list and layout); and it publishes all of this as one BedPlannerState.
//
// Each screen that needs a bed planner (a bed's planner page, the beds overview, the garden map
// with its patch dots) makes its own, calls load() at once with the layers it already holds and
// closes it when it goes away. Planting writes publish first and write afterwards, so the screen
// shows a change at once; the repository queues what cannot reach the backend. A closed holder
// publishes nothing more; a write asked for after close still goes to the repository.
//
// Make it with std::make_shared: work that waits keeps the holder alive.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/2_application/bed_planner/bed_planner_state.h"
#include "app/3_domain/beds/bed_advisor.h"
#include "app/3_domain/beds/bed_config.h"
#include "app/3_domain/beds/bed_layout_engine.h"
#include "app/3_domain/beds/patch_packer.h"
#include "app/3_domain/entities/garden.h"
#include "platform/async/task.h"
#include "platform/state/cubit.h"

namespace grv {

class BedPlannerStore;
class PlantRepository;

// One proposed crop for one strip of a bed in a coming year.
struct RotationProposal {
  std::int64_t stripNo = 0;
  CropSuggestion suggestion;
};

class BedPlannerCubit : public Cubit<BedPlannerState> {
 public:
  // What the service locator's factory takes: the garden (may be unknown) and its id.
  struct Target {
    std::optional<Garden> garden;
    std::int64_t gardenId = 0;
  };

  // `now` of the scheduler's clock gives the initial year.
  BedPlannerCubit(std::optional<Garden> garden, std::int64_t gardenId, std::shared_ptr<PlantRepository> plants,
                  std::shared_ptr<BedPlannerStore> beds);

  std::int64_t gardenId() const { return gardenId_; }
  const std::optional<Garden>& garden() const { return garden_; }
  const BedAdvisor& advisor() const { return advisor_; }

  // --- Loading, layouts, configurations and patches ---

  // Publishes the cached layers, plantings and catalogue (merged with the seed layers), then the
  // backend's. The task ends when both are published, or at once after close.
  Task<void> load(std::optional<std::vector<GardenLayer>> seedLayers = std::nullopt);
  // Replaces the garden and its advisor; publishes nothing.
  void updateGarden(Garden garden);

  // The layout of a layer with its own configuration or `override`; none without a
  // configuration, for an outline that makes no bed, or when the engine fails (logged).
  static std::optional<BedLayoutResult> computeLayout(const GardenLayer& layer,
                                                      const std::optional<BedConfig>& override = std::nullopt);
  // The planned configuration proposed for a layer that becomes a bed of `kind`, chosen by its area.
  static BedConfig autoConfig(const GardenLayer& layer, BedKind kind);

  // Stores the configuration (offline: queued) and publishes the layer with it; false, with
  // nothing changed, when the repository refuses it.
  Task<bool> saveConfig(GardenLayer layer, BedConfig config);
  // Sets a patch bed's arrangement; asking for `mix` again on a mixed bed shuffles anew (the next
  // seed). False when the layer is no bed.
  Task<bool> rearrangePatch(std::int64_t layerId, PatchArrangement arrangement);

  // The packing of a patch bed's plantings of the year; null unless the bed has a patch layout.
  std::shared_ptr<const PatchResult> patchResult(std::int64_t layerId, int year);
  // The plantings a patch bed packs in a year: active, not failed, with a crop profile, by id.
  std::vector<BedPlanting> patchPlantings(std::int64_t layerId, int year) const;
  // How many more plants of the crop fit into the patch bed in that year.
  std::int64_t patchCapacity(std::int64_t layerId, int year, const CropProfile& profile);
  // The share of the bed in use in the year, 0..1.
  double occupancy(std::int64_t layerId, int year);
  // The plantings of the layer standing in the bed in that year (failed ones included); with
  // `onlyStrip`, only those of that strip (no number matching no number).
  std::vector<BedPlanting> activeIn(std::int64_t layerId, int year, std::optional<std::int64_t> stripNo = std::nullopt,
                                    bool onlyStrip = false) const;

  // The planting's crop profile: its plant's, else the curated one its stored name matches;
  // null when neither. Profiles live for the process.
  const CropProfile* profileOf(const BedPlanting& planting) const;
  // The plant's common name, else the stored plant name, else "?".
  std::string nameOf(const BedPlanting& planting) const;
  // The loaded plant of the planting; null when it has none or it is not loaded. Valid while the
  // present state is.
  const Plant* plantOf(const BedPlanting& planting) const;

  // --- Plantings, rotation proposals and tasks ---

  std::optional<CropForecast> forecastOf(const BedPlanting& planting) const;
  // From when a strip is free again in a year: the latest occupation end of its active,
  // not failed plantings; none when nothing occupies it.
  std::optional<DateTime> stripFreeFrom(std::int64_t layerId, std::optional<std::int64_t> stripNo, int year) const;
  // The best crops for a strip in the state's year, best first, at most `limit`.
  std::vector<CropSuggestion> suggestionsFor(std::int64_t layerId, std::int64_t stripNo, int limit) const;
  // The stored share, else 1 / the number of siblings (same strip, cell and season) growing at
  // the same time.
  double shareOf(const BedPlanting& planting) const;
  // How many plants the planting stands for.
  std::int64_t plantCountOf(const BedPlanting& planting);
  // A crop of an earlier season still standing in the year shown.
  bool isCarryOver(const BedPlanting& planting) const;
  // A new planned planting of the plant in the state's year (not stored, not published); dates
  // from `start`, else the first fitting day once the strip is free.
  BedPlanting newPlanting(std::int64_t layerId, const Plant& plant, std::optional<std::int64_t> stripNo,
                          std::optional<BedPlantingMethod> method = std::nullopt,
                          std::optional<std::int64_t> quantity = std::nullopt,
                          std::optional<DateTime> start = std::nullopt) const;
  // Publish at once, then write (one after another for several).
  Task<void> savePlanting(BedPlanting planting);
  Task<void> savePlantings(std::vector<BedPlanting> plantings);
  Task<void> deletePlanting(BedPlanting planting);
  void setYear(int year);
  // One crop per strip of the bed for `year`, chosen with rotation in mind; nothing is stored or
  // published.
  std::vector<RotationProposal> proposeYear(std::int64_t layerId, int year) const;
  RotationAdvice rotationFor(std::int64_t layerId, std::int64_t stripNo, std::optional<int> year = std::nullopt) const;
  // The due tasks of all beds, or of one.
  std::vector<BedTask> tasks(std::optional<std::int64_t> layerId = std::nullopt) const;
  // Records the task as done (today's date where a date is missing) and saves the planting.
  Task<void> markDone(BedPlanting planting, BedTaskType type);

 private:
  struct PatchEntry {
    std::shared_ptr<const PatchResult> result;
    // The objects the key names by address, held so that no new object takes their address
    // while the entry lives.
    std::shared_ptr<const BedPlannerState::Plantings> plantings;
    std::shared_ptr<const BedLayoutResult> layout;
  };
  struct CapacityEntry {
    std::int64_t capacity = 0;
    std::shared_ptr<const BedPlannerState::Plantings> plantings;
    std::shared_ptr<const BedLayoutResult> layout;
  };

  // The state with these layers sorted into beds and plain areas, and their layouts.
  BedPlannerState withLayers(const std::vector<GardenLayer>& layers, BedPlannerState base);
  Task<BedPlannerState::PlantMap> plantMap(std::shared_ptr<const std::vector<Plant>> catalog,
                                           std::shared_ptr<const BedPlannerState::Plantings> plantings);
  std::optional<std::string> patchKey(std::int64_t layerId, int year) const;
  PatchResult pack(std::int64_t layerId, const std::vector<BedPlanting>& plantings) const;
  std::optional<double> stripWidth(std::int64_t layerId, std::int64_t stripNo) const;
  PlantingNameFn nameFn() const;
  PlantingProfileFn profileFn() const;
  // Publishes `next` and writes the plantings one after another.
  Task<void> publishAndWrite(std::shared_ptr<const BedPlannerState::Plantings> next,
                             std::vector<BedPlanting> upserts, std::optional<BedPlanting> removal);

  std::shared_ptr<PlantRepository> plantRepository_;
  std::shared_ptr<BedPlannerStore> store_;
  std::int64_t gardenId_;
  std::optional<Garden> garden_;
  BedAdvisor advisor_;
  std::map<std::int64_t, std::size_t> fingerprints_;
  std::map<std::string, PatchEntry> patches_;
  std::map<std::string, CapacityEntry> capacities_;
};

// Kept at most before a cache is emptied: packings and capacities are asked for on every repaint.
inline constexpr std::size_t kBedPatchCacheLimit = 40;
inline constexpr std::size_t kBedCapacityCacheLimit = 80;

}  // namespace grv
