#pragma once
// The crowding timeline: which pairs of a garden's plants crowd each other now, and in which year
// each other pair will start to, within a horizon of years. It applies the spacing rule of the
// planting suitability with the crown radius the growth model projects for each year; ages
// depend on the current calendar year (clock()).
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "app/3_domain/entities/garden_plant.h"
#include "app/3_domain/entities/lat_lng.h"

namespace grv {

// A pair that starts to crowd `year` years from now (0: crowded now), at the midpoint of the two
// points that crowd.
struct CrowdingTip {
  int year = 0;
  GardenPlant plantA;
  GardenPlant plantB;
  LatLng position;
};

struct CrowdingTimeline {
  std::vector<CrowdingTip> tips;  // pairs that start to crowd within the horizon, ascending by year
  int crowdedNowCount = 0;        // plant pairs crowded now
  int horizonYears = 0;
  std::vector<CrowdingTip> crowdedNow;  // pairs crowded now (year 0), in the order found

  // The first tip of a later year than the given one.
  std::optional<CrowdingTip> nextAfter(int year) const;
  // The latest crowding year before the given year.
  std::optional<int> yearBefore(int year) const;
  // How many tips fall in the given year or earlier.
  int reachedBy(int year) const;
  // The tips of exactly that year, in list order (pairs crowded now are not among the tips).
  std::vector<CrowdingTip> inYear(int year) const;
  // The distinct years of the tips, ascending.
  std::vector<int> years() const;
};

// The timeline of the living plants (neither dead nor transplanted) that have points. Each pair
// of plants counts once; a plant's own points never crowd each other; a pair crowded now has no
// future tip; otherwise the earliest year of any of its point pairs. A horizon below 0 counts as 0.
CrowdingTimeline crowdingTimeline(const std::vector<GardenPlant>& plants, int horizonYears);

// The first year of 0..horizon in which a pair crowds, given whether it crowds in a year, found
// by bisection (crowding only grows with the years): 0 when it crowds now, none when it does not
// crowd in the horizon year; otherwise the years asked are 0, the horizon, then the middles.
std::optional<int> firstCrowdingYear(int horizonYears, const std::function<bool(int year)>& crowdsIn);

}  // namespace grv
