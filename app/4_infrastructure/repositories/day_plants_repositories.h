#pragma once
// The plant of the day: the backend's choice (DayPlantPayload), its copy in the preferences
// (DayPlantPayloadCache, key "day_plant_payload_v1"), and the two sources that the combined
// repository joins: the local one answers from the copy while it is current (24 hours from its
// start), the backend one asks "get_plant_of_the_day" and refreshes the copy.
#include <cstdint>
#include <memory>
#include <optional>

#include "app/3_domain/repositories/day_plants_repository.h"
#include "platform/async/task.h"
#include "platform/json/json.h"
#include "platform/time/date_time.h"

namespace grv {

class BackendClient;
class PlantRepository;

struct DayPlantPayload {
  std::int64_t id = 0;
  std::int64_t fkPlant = 0;
  DateTime startDate;
  std::optional<Json> cardCredit;  // the card image's credit row

  // Nothing for a value that is not a map or holds a key of the wrong kind (logged).
  static std::optional<DayPlantPayload> tryParse(const Json& value);
  Json toJson() const;  // "startDate" in UTC with "Z"
  // Before startDate + 24 hours.
  bool isCurrent() const;
  // Resolves the plant in the catalogue; the catalogue's failure passes through.
  Task<Result<DayPlant, DBFailure>> toDayPlant(std::shared_ptr<PlantRepository> plants) const;
};

// The copy in the preferences (UserPreferences). No state of its own.
class DayPlantPayloadCache {
 public:
  static constexpr const char* kKey = "day_plant_payload_v1";
  std::optional<DayPlantPayload> read() const;
  void write(const DayPlantPayload& payload) const;
};

class DayPlantsRepositoryLocalImpl final : public DayPlantsRepository {
 public:
  explicit DayPlantsRepositoryLocalImpl(std::shared_ptr<PlantRepository> plants) : plants_(std::move(plants)) {}
  Task<Result<DayPlant, DBFailure>> load() const;
  void get(Completion<Result<DayPlant, DBFailure>> done) override;
  void getCached(Completion<Result<DayPlant, DBFailure>> done) override { get(std::move(done)); }

 private:
  std::shared_ptr<PlantRepository> plants_;
};

class DayPlantsRepositorySupabaseImpl final : public DayPlantsRepository {
 public:
  DayPlantsRepositorySupabaseImpl(std::shared_ptr<BackendClient> client, std::shared_ptr<PlantRepository> plants)
      : client_(std::move(client)), plants_(std::move(plants)) {}
  Task<Result<DayPlant, DBFailure>> load() const;
  void get(Completion<Result<DayPlant, DBFailure>> done) override;
  // The backend source keeps no copy of its own: always UnexpectedFailure.
  void getCached(Completion<Result<DayPlant, DBFailure>> done) override;

 private:
  std::shared_ptr<BackendClient> client_;
  std::shared_ptr<PlantRepository> plants_;
};

}  // namespace grv
