#pragma once
// The design contest's scoring: the plants of a garden (ContestPlantRow) with the site facts and
// the contest's rules in, seven category scores averaged over 5, 10 and 20 years, a weighted
// total, penalties (climate misfits, crowding, poisonous species), the missions' results, the
// budget check and a details map out. The ordinary garden score runs the same scoring without
// budget, missions and penalties, with the owner's weights and optionally the present state.
// Pure: equal inputs give equal scores.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/3_domain/services/contest_plant_rules.h"
#include "app/3_domain/services/score_categories.h"
#include "platform/json/json.h"

namespace grv {

struct ContestScoreInput {
  double gardenAreaM2 = 0;
  std::optional<std::string> siteRegion;  // "eur", "asia", ...; none: every species counts as native
  std::optional<std::int64_t> hardinessZone;
  double budget = 0;
  std::optional<ScoreWeightMap> weights;  // replace the default weights key by key
  std::vector<Json> missions;             // mission maps: "type", "bonus", "title", parameters
  std::vector<ContestPlantRow> rows;      // all garden plants, any status
  bool placedOnly = false;                // score only plants with a map position
  bool penalizePoison = false;
  bool applyPenalties = false;
  bool includeNow = false;                // also score the present (horizon 0)

  // "gardenAreaM2", "siteRegion", "hardinessZone", "budget", "weights", "missions", "rows",
  // "placedOnly", "penalizePoison".
  Json toJson() const;
};

struct ContestMissionResult {
  std::string type;
  std::string title;
  bool done = false;
  std::int64_t bonus = 0;
  double value = 0;  // the measured value

  Json toJson() const;  // "type", "title", "done", "bonus", "value"
  bool operator==(const ContestMissionResult&) const = default;
};

struct ContestScore {
  double total = 0;                      // one decimal, never negative
  ScoreWeightMap categories;             // mean over 5, 10 and 20 years, one decimal
  double penalties = 0;                  // subtracted (0 without penalties), at most 400
  std::int64_t missionBonus = 0;
  std::vector<ContestMissionResult> missions;
  Json details = Json::object();         // "horizons", "horizon_categories", "bee_avg", ...
  double budgetSpent = 0;                // one decimal
  std::int64_t plantCount = 0;           // copies of all rows
  std::int64_t speciesCount = 0;         // species at 10 years
  bool invalid = false;                  // the rows cost more than the budget

  // The stored score breakdown: "categories", "penalties", "mission_bonus", "missions",
  // "details", "invalid", "version" 3.
  Json toBreakdown() const;
};

ContestScore scoreContest(const ContestScoreInput& input);

}  // namespace grv
