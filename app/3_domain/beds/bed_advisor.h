#pragma once
// BedAdvisor: the bed planner's gardening knowledge applied to dates, for one garden: when the
// season starts, when frost ends and comes back; forecasts of sowing, planting-out and harvest
// dates of a planting; suggested start dates; which crops suit a strip in a year, with reasons and
// a score; plant and row counts of a strip; and the due tasks of a set of plantings. Pure: every
// input is passed in, nothing is stored. Dates are local calendar dates (local midnight).
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/3_domain/beds/bed_planting.h"
#include "app/3_domain/beds/bed_vocabulary.h"
#include "app/3_domain/beds/crop_profile.h"
#include "app/3_domain/entities/plant.h"
#include "platform/time/date_time.h"

namespace grv {

struct Garden;

// The forecast dates of one planting.
struct CropForecast {
  std::optional<DateTime> indoorSow;    // nursery sowing (transplanted crops only)
  std::optional<DateTime> directSow;    // sowing in the bed (direct-sown crops only)
  std::optional<DateTime> plantOut;     // planting out (transplanted crops only)
  std::optional<DateTime> harvestFrom;
  std::optional<DateTime> harvestTo;
  std::optional<DateTime> bedFrom;      // plantOut when transplanted, else directSow
  std::optional<DateTime> bedUntil;     // equal to harvestTo
  bool estimated = false;               // the start or a harvest date was predicted
  bool frostCut = false;                // the predicted harvest end was brought forward to the first frost
  bool operator==(const CropForecast&) const = default;
};

// One reason behind a suggestion: the neighbouring crop's name for neighbour reasons, the family
// for rotationConflict, none otherwise.
struct ReasonHit {
  SuggestionReason reason = SuggestionReason::fitsSeason;
  std::optional<std::string> detail;
  bool operator==(const ReasonHit&) const = default;
};

struct CropSuggestion {
  Plant plant;
  CropProfile profile;
  int score = 0;
  std::vector<ReasonHit> reasons;
  std::optional<DateTime> start;  // suggested start
  BedPlantingMethod method = BedPlantingMethod::direct;
};

struct RotationAdvice {
  std::optional<CropFeeder> feeder;   // the feeder class that suits the strip this year
  std::set<std::string> conflicts;    // families that must not return yet
  bool operator==(const RotationAdvice&) const = default;
};

// One due action of a bed.
struct BedTask {
  BedTaskType type = BedTaskType::sow;
  DateTime date;                         // the due day, local
  std::optional<BedPlanting> planting;   // none for a gap task
  std::int64_t layerId = 0;
  std::optional<std::int64_t> stripNo;
  bool overdue = false;                  // before the start of today; never for a gap
  bool operator==(const BedTask&) const = default;
};

// A planting's crop name, and its crop profile (null when it has none). A profile pointer must
// stay valid for the call (the profiles of CropProfiles live for the process).
using PlantingNameFn = std::function<std::string(const BedPlanting&)>;
using PlantingProfileFn = std::function<const CropProfile*(const BedPlanting&)>;

class BedAdvisor {
 public:
  BedAdvisor() : BedAdvisor(50, 240) {}
  // Spring start and autumn start as days of the year; outside 1..366 they take 50 and 240
  // (frost-free day 130, first frost day 305).
  BedAdvisor(std::int64_t springStartDay, std::int64_t autumnStartDay);

  // No garden: the defaults.
  static BedAdvisor forGarden(const Garden* garden);
  static BedAdvisor forGarden(const std::optional<Garden>& garden);

  int shiftDays() const { return shiftDays_; }        // spring start − 50
  int frostFreeDay() const { return frostFreeDay_; }  // spring start + 80
  int firstFrostDay() const { return firstFrostDay_; }  // autumn start + 65

  // 1 January of the year plus (firstFrostDay − 1) days.
  DateTime firstFrost(int year) const;
  // The earliest start in the crop's months (shifted by the garden's season), not before the
  // frost-free day for frost-tender crops and not before notBefore; none when none is left.
  std::optional<DateTime> suggestedStart(const CropProfile& profile, BedPlantingMethod method, int year,
                                         std::optional<DateTime> notBefore = std::nullopt) const;
  CropForecast forecast(const BedPlanting& planting, const CropProfile& profile) const;
  // In its season year; also the next year when the crop stays in the bed into it.
  bool occupiesYear(const BedPlanting& planting, const CropProfile* profile, int year) const;
  static BedPlantingMethod defaultMethod(const CropProfile& profile);
  // `nameOf` does not influence the result.
  RotationAdvice rotationAdvice(const PlantingNameFn& nameOf, const PlantingProfileFn& profileOf,
                                const std::vector<BedPlanting>& stripPlantings, int year) const;
  // At most `limit` candidates for a strip, best first. `plantings`: all plantings of the bed;
  // `freeFrom`: when the strip falls free; `now`: the current time when none.
  std::vector<CropSuggestion> suggest(const std::vector<BedPlanting>& plantings, const std::vector<Plant>& candidates,
                                      std::optional<DateTime> freeFrom, int limit, const PlantingNameFn& nameOf,
                                      const PlantingProfileFn& profileOf, std::int64_t strip,
                                      std::optional<double> stripWidthM, int year,
                                      std::optional<DateTime> now = std::nullopt) const;
  // Rows across a strip of that width with that share (0.05..1), at least 1.
  static int lines(const CropProfile& profile, double stripWidthM, double share);
  // Plants along the row length times lines, at least 1 per line.
  static std::int64_t plantCount(const CropProfile& profile, double rowLengthM, double share, double stripWidthM);

  // The tasks due from 14 days ago to 21 days ahead, earliest first; gap tasks for strips of this
  // year free at least 45 days before the first frost. Reads the clock once.
  std::vector<BedTask> tasks(const std::vector<BedPlanting>& plantings, const PlantingProfileFn& profileOf) const;

  bool operator==(const BedAdvisor&) const = default;

 private:
  int shiftDays_;
  int frostFreeDay_;
  int firstFrostDay_;
};

}  // namespace grv
