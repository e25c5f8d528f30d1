#pragma once
// PlantVarietyCubit: the varieties of one species for the variety finder and sheets, and the
// writes of the staff pages (create, update, delete), each followed by a reload of the list.
// One per page. Creating or deleting a variety also makes the process's availability index
// (VarietyAvailabilityService, when the locator has one) read again on its next use.
#include <cstdint>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

#include "app/3_domain/repositories/plant_variety_repository.h"
#include "platform/async/task.h"
#include "platform/state/cubit.h"

namespace grv {

class ServiceLocator;

struct PlantVarietyInitial {
  bool operator==(const PlantVarietyInitial&) const = default;
};
struct PlantVarietyLoading {
  bool operator==(const PlantVarietyLoading&) const = default;
};
struct PlantVarietyLoaded {
  std::vector<PlantVariety> varieties;  // by name
  bool operator==(const PlantVarietyLoaded&) const = default;
};
struct PlantVarietyError {
  DBFailure failure;
  bool operator==(const PlantVarietyError&) const = default;
};
using PlantVarietyState = std::variant<PlantVarietyInitial, PlantVarietyLoading, PlantVarietyLoaded, PlantVarietyError>;

class PlantVarietyCubit : public Cubit<PlantVarietyState> {
 public:
  explicit PlantVarietyCubit(std::shared_ptr<PlantVarietyRepository> varieties, ServiceLocator* locator = nullptr);

  // Ends when the state is final; an answer that arrives after close() changes nothing.
  Task<void> loadForPlant(std::int64_t plantId);
  // Loads the species of the last load again; nothing before the first load or after close().
  Task<void> refresh();
  // The repository's answer, after the list was reloaded (also after a failed write).
  Task<Result<PlantVariety, DBFailure>> create(PlantVariety variety);
  Task<Result<PlantVariety, DBFailure>> update(PlantVariety variety);
  Task<Result<void, DBFailure>> remove(std::int64_t varietyId);

  std::optional<std::int64_t> lastPlantId() const { return plantId_; }

 private:
  static Task<Result<PlantVariety, DBFailure>> writeVariety(std::shared_ptr<PlantVarietyCubit> self, PlantVariety variety,
                                                           bool created);
  static Task<Result<void, DBFailure>> removeVariety(std::shared_ptr<PlantVarietyCubit> self, std::int64_t varietyId);
  void invalidateAvailability();

  std::shared_ptr<PlantVarietyRepository> varieties_;
  ServiceLocator* locator_;
  std::optional<std::int64_t> plantId_;
};

}  // namespace grv
