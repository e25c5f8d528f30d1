#pragma once
// The whole garden projected year by year with its site, the crowding by neighbours and the
// shade of the growing plants taken into account: how much each productive plant yields, how
// well it thrives, and when plants die of age or of shade. Crowns of the same layer rank that
// meet are squeezed, every year's shade is recomputed from the simulated sizes, and a plant that
// stands two shade levels beyond its tolerance for five years in a row dies.
//
// A pure function of the garden (and of the clock's current year): it works on copies and may run
// on a background thread.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/3_domain/services/shade_analysis.h"
#include "app/3_domain/services/yield_projection.h"

namespace grv {

struct Garden;

enum class SiteEventKind { diedOfAge, diedOfShade, tooShady };

// "SiteEventKind.diedOfAge"
std::string toString(SiteEventKind kind);

struct SiteEvent {
  std::int64_t year = 0;  // calendar year
  std::int64_t gardenPlantId = 0;
  std::string plantName;  // the species' common name
  SiteEventKind kind = SiteEventKind::diedOfAge;
  double shadeFraction = 0;                  // 0 for a death of age
  std::optional<ShadeLevel> shadeLevel;      // none for a death of age
  std::optional<ShadeLevel> toleratedLevel;  // none for a death of age
  std::vector<std::string> shadeCasters;     // at most three names
  bool operator==(const SiteEvent&) const = default;
};

struct SiteYieldResult {
  std::vector<YieldPoint> totals;                          // one per year, the first this year
  std::map<std::int64_t, std::vector<YieldPoint>> perPlant;  // by garden plant id, judged plants
  std::map<std::int64_t, std::vector<double>> vitality;      // 0.3..1 per year, 0 once dead
  std::map<std::int64_t, std::vector<double>> shade;         // shade fraction per year, 0 once dead
  std::map<std::int64_t, ShadeLevel> tolerance;              // the level each plant tolerates
  std::vector<SiteEvent> events;                             // in the order they happened
  bool operator==(const SiteYieldResult&) const = default;
};

// Plants that count for analysis, with an id, a position and neighbour entries take part; those
// whose plain projection yields something (or all, with judgeAll) are judged: they get series,
// vitality, shade and events. years is cut to 0..kMaxYieldProjectionYears.
SiteYieldResult simulateSiteYield(const Garden& garden, bool judgeAll = false, int years = 50);

}  // namespace grv
