#include "app/3_domain/services/season_phases.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <set>
#include <string_view>

namespace grv {

namespace {

constexpr int kSeasonCircleDays = 365;

int validStartDay(std::int64_t stored, int fallback) {
  return stored >= 1 && stored <= 366 ? static_cast<int>(stored) : fallback;
}

// Days forward from a to b on the circle of 365 days (0..364).
int seasonDistance(int a, int b) {
  const int d = (b - a) % kSeasonCircleDays;
  return d < 0 ? d + kSeasonCircleDays : d;
}

// Any whole number onto 1..365.
int seasonNormalisedDay(int x) {
  int d = (x - 1) % kSeasonCircleDays;
  if (d < 0) d += kSeasonCircleDays;
  return d + 1;
}

bool seasonIsIn(int day, int spanStart, int spanEnd) {
  const int length = seasonDistance(spanStart, spanEnd);
  return length > 0 && seasonDistance(spanStart, day) < length;
}

// The third 1..3 of the span that holds the day; none outside the span or for an empty span.
std::optional<int> seasonPhaseWithin(int day, int spanStart, int spanEnd) {
  const int length = seasonDistance(spanStart, spanEnd);
  if (length == 0) return std::nullopt;
  const int offset = seasonDistance(spanStart, day);
  if (offset >= length) return std::nullopt;
  // ceil(3·o / L) in integers, at least 1, at most 3.
  const int third = (3 * offset + length - 1) / length;
  return std::clamp(third, 1, 3);
}

// The days of third `n` (1..3) of a span: offsets 0..⌊L/3⌋ form the first third, up to ⌊2L/3⌋
// the second, the rest the third. A third that holds no day of a non-empty span (spans of 1 to 3
// days) takes the range of the third before it.
SeasonDayRange seasonThird(int spanStart, int spanEnd, int n) {
  const int length = seasonDistance(spanStart, spanEnd);
  if (length == 0) return {seasonNormalisedDay(spanStart), seasonNormalisedDay(spanStart)};
  const int bounds[4] = {0, std::min(length, length / 3 + 1), std::min(length, 2 * length / 3 + 1), length};
  int k = n;
  while (k > 1 && bounds[k - 1] >= bounds[k]) --k;
  return {seasonNormalisedDay(spanStart + bounds[k - 1]), seasonNormalisedDay(spanStart + bounds[k])};
}

}  // namespace

SeasonStartDays SeasonStartDays::of(const Garden& garden) {
  SeasonStartDays days;
  days.winter = validStartDay(garden.winterStart0, 330);
  days.spring = validStartDay(garden.springStart1, 50);
  days.summer = validStartDay(garden.summerStart4, 140);
  days.autumn = validStartDay(garden.autumnStart7, 240);
  return days;
}

int dayOfYearFor(const DateTime& date) {
  const DateTime midnight = DateTime::utc(date.year(), date.month(), date.day());
  const DateTime newYear = DateTime::utc(date.year(), 1, 1);
  const auto days = std::chrono::duration_cast<std::chrono::hours>(midnight - newYear).count() / 24;
  return static_cast<int>(days) + 1;
}

DateTime dateForDayOfYear(int day) {
  const int offset = seasonNormalisedDay(day) - 1;
  return DateTime::utc(DateTime::now().year(), 1, 1 + offset);
}

int seasonPhaseForDay(const SeasonStartDays& days, int dayOfYear) {
  const int d = dayOfYear;
  if (seasonIsIn(d, days.winter, days.spring)) return 0;
  if (auto t = seasonPhaseWithin(d, days.spring, days.summer)) return *t;
  if (auto t = seasonPhaseWithin(d, days.summer, days.autumn)) return 3 + *t;
  if (auto t = seasonPhaseWithin(d, days.autumn, days.winter)) return 6 + *t;
  return 0;
}

int getSeasonPhaseForDate(const Garden& garden, const DateTime& date) {
  return seasonPhaseForDay(SeasonStartDays::of(garden), dayOfYearFor(date));
}

int getSeasonPhaseForGarden(const Garden& garden) { return getSeasonPhaseForDate(garden, DateTime::now()); }

std::string getSeasonPhaseKey(int phase) { return "tSEASON" + std::to_string(phase); }

std::uint32_t getSeasonPhaseColor(int phase) {
  static constexpr std::uint32_t kColors[10] = {0xFF2196F3, 0xFF00D49F, 0xFF4CAF50, 0xFF93C34A, 0xFFD64747,
                                                0xFFF44336, 0xFFFF5722, 0xFFFFC940, 0xFFFFEB3B, 0xFFCCA566};
  if (phase < 0 || phase > 9) return 0xFF9E9E9E;
  return kColors[phase];
}

SeasonDayRange seasonPhaseDayRange(const Garden& garden, int phase) {
  const SeasonStartDays d = SeasonStartDays::of(garden);
  switch (phase) {
    case 1: case 2: case 3: return seasonThird(d.spring, d.summer, phase);
    case 4: case 5: case 6: return seasonThird(d.summer, d.autumn, phase - 3);
    case 7: case 8: case 9: return seasonThird(d.autumn, d.winter, phase - 6);
    default: return {seasonNormalisedDay(d.winter), seasonNormalisedDay(d.spring)};
  }
}

bool seasonListHasPhase(const std::optional<std::string>& text, int phase) {
  if (!text || text->empty()) return false;
  std::string_view rest(*text);
  while (true) {
    const auto comma = rest.find(',');
    std::string_view piece = rest.substr(0, comma);
    while (!piece.empty() && std::isspace(static_cast<unsigned char>(piece.front()))) piece.remove_prefix(1);
    while (!piece.empty() && std::isspace(static_cast<unsigned char>(piece.back()))) piece.remove_suffix(1);
    std::string_view digits = piece;
    if (!digits.empty() && (digits.front() == '-' || digits.front() == '+')) digits.remove_prefix(1);
    const bool whole = !digits.empty() && digits.size() <= 9 &&
                       std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (whole && std::stoi(std::string(piece)) == phase) return true;
    if (comma == std::string_view::npos) return false;
    rest.remove_prefix(comma + 1);
  }
}

std::vector<GardenPlant> getGardenPlantsInSeason(const std::vector<Garden>& gardens, const SeasonTextReader& reader) {
  std::vector<GardenPlant> selected;
  if (!reader) return selected;
  const DateTime now = DateTime::now();
  for (const Garden& garden : gardens) {
    const int phase = getSeasonPhaseForDate(garden, now);
    for (const GardenPlant& gp : garden.gardenPlants) {
      if (seasonListHasPhase(reader(gp.plant.get()), phase)) selected.push_back(gp);
    }
  }
  return selected;
}

SeasonPlantsInfo getSeasonPlantsInfo(const std::vector<Garden>& gardens, const SeasonTextReader& reader) {
  SeasonPlantsInfo info;
  info.gardenPlants = getGardenPlantsInSeason(gardens, reader);
  info.plantCount = static_cast<int>(info.gardenPlants.size());
  std::set<std::int64_t> ids;
  for (const GardenPlant& gp : info.gardenPlants) ids.insert(gp.gardenId);
  info.gardenCount = static_cast<int>(ids.size());
  return info;
}

}  // namespace grv
