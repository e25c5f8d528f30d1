#pragma once
// Season phases: every garden divides its year into ten phases, winter as one and spring, summer
// and autumn each in three thirds, from the four season start days it stores. The one rule for
// the phase of a date, the key and colour of a phase, the days a phase covers and the garden
// plants in season. Pure functions; "today" is read from clock() at each call.
//
// Start days are day numbers of the year (1 = 1 January). A stored day outside 1..366 counts as
// unset and takes its default (winter 330, spring 50, summer 140, autumn 240), each on its own.
// All arithmetic runs on a circle of 365 days, so day 366 acts as day 1.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/3_domain/entities/garden.h"
#include "platform/time/date_time.h"

namespace grv {

// The four start days a garden's phases use (defaults in place of unset ones).
struct SeasonStartDays {
  int winter = 330;
  int spring = 50;
  int summer = 140;
  int autumn = 240;
  static SeasonStartDays of(const Garden& garden);
  bool operator==(const SeasonStartDays&) const = default;
};

// A phase's days: `start` its first day, `end` the first day after it, both 1..365; equal when
// the phase covers no day.
struct SeasonDayRange {
  int start = 1;
  int end = 1;
  bool operator==(const SeasonDayRange&) const = default;
};

// The day number 1..366 of the date's own calendar day.
int dayOfYearFor(const DateTime& date);
// UTC midnight of 1 January of the current local year plus ((day - 1) mod 365) days.
DateTime dateForDayOfYear(int day);

// The phase 0..9 of the date, and of a day number.
int getSeasonPhaseForDate(const Garden& garden, const DateTime& date);
int seasonPhaseForDay(const SeasonStartDays& days, int dayOfYear);
// The phase of now (the local clock).
int getSeasonPhaseForGarden(const Garden& garden);

// "tSEASON" followed by the number (also outside 0..9).
std::string getSeasonPhaseKey(int phase);
// The phase's colour (ARGB); grey 0xFF9E9E9E outside 0..9.
std::uint32_t getSeasonPhaseColor(int phase);
// The days of a phase; a number outside 0..9 gives the winter range.
SeasonDayRange seasonPhaseDayRange(const Garden& garden, int phase);

// A catalogue plant's season list text (phase numbers separated by commas), or none.
using SeasonTextReader = std::function<std::optional<std::string>(const Plant& plant)>;
// Whether the season list text names the phase (pieces that are no whole number are skipped).
bool seasonListHasPhase(const std::optional<std::string>& text, int phase);

// The garden plants in season now, each garden by its own phase, in garden and plant order.
std::vector<GardenPlant> getGardenPlantsInSeason(const std::vector<Garden>& gardens, const SeasonTextReader& reader);

struct SeasonPlantsInfo {
  std::vector<GardenPlant> gardenPlants;
  int plantCount = 0;
  int gardenCount = 0;  // distinct garden ids among them
};
SeasonPlantsInfo getSeasonPlantsInfo(const std::vector<Garden>& gardens, const SeasonTextReader& reader);

}  // namespace grv
