#pragma once
// BedPlanting: one crop in one bed in one season year: where (strip, cell), how it is started,
// how far it has come, its dates and quantity. Its JSON form is both the row of the backend's
// "bed_plantings" and the bed planner's local cache entry. Immutable; compared field by field.
#include <cstdint>
#include <optional>
#include <string>

#include "platform/json/json.h"
#include "platform/time/date_time.h"

namespace grv {

enum class BedPlantingStatus { planned, sown, planted, harvested, failed };
enum class BedPlantingMethod { direct, transplant };

const char* bedPlantingStatusCode(BedPlantingStatus v);
const char* bedPlantingMethodCode(BedPlantingMethod v);

struct BedPlantingPatch {
  std::optional<BedPlantingStatus> status;
  std::optional<BedPlantingMethod> method;
  std::optional<DateTime> sowDate;
  bool clearSowDate = false;  // each clear flag wins over a given date
  std::optional<DateTime> plantDate;
  bool clearPlantDate = false;
  std::optional<DateTime> harvestFrom;
  bool clearHarvestFrom = false;
  std::optional<DateTime> harvestTo;
  bool clearHarvestTo = false;
  std::optional<std::int64_t> quantity;
  std::optional<std::string> notes;
};

struct BedPlanting {
  std::string id;
  std::int64_t gardenId = 0;
  std::int64_t layerId = 0;
  std::int64_t seasonYear = 0;
  std::optional<std::int64_t> stripNo;
  std::optional<std::int64_t> cellNo;
  std::optional<std::int64_t> plantId;
  std::optional<std::string> plantName;
  BedPlantingStatus status = BedPlantingStatus::planned;
  BedPlantingMethod method = BedPlantingMethod::direct;
  // Calendar dates: local midnight.
  std::optional<DateTime> sowDate;
  std::optional<DateTime> plantDate;
  std::optional<DateTime> harvestFrom;
  std::optional<DateTime> harvestTo;
  std::optional<double> share;  // 0..1; none: shares equally with overlapping plantings
  std::optional<std::int64_t> quantity;
  std::optional<std::string> notes;
  std::optional<DateTime> updatedAt;  // as the backend reports it; never written

  // None when "id" is no text, "garden_id", "layer_id" or "season_year" do not read as whole
  // numbers, or "plant_name"/"notes" are neither text nor null. Never throws.
  static std::optional<BedPlanting> tryFromJson(const Json& map);
  // The seventeen keys from "id" to "notes", nulls included; no "updated_at".
  Json toJson() const;
  BedPlanting copyWith(const BedPlantingPatch& patch) const;

  bool operator==(const BedPlanting&) const = default;
};

// "2025-03-01": the year padded to four digits, month and day to two.
std::string bedDateText(const DateTime& date);

}  // namespace grv
