#include "app/3_domain/beds/bed_advisor.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>
#include <utility>

#include "app/3_domain/beds/crop_profiles.h"
#include "app/3_domain/entities/garden.h"
#include "app/3_domain/services/safe_num.h"
#include "platform/text/letter_case.h"

namespace grv {
namespace {

// Local midnight of the calendar day of a time.
DateTime bedDay(const DateTime& t) {
  const DateTime local = t.toLocal();
  return DateTime::local(local.year(), local.month(), local.day());
}

std::optional<DateTime> bedDay(const std::optional<DateTime>& t) {
  if (!t) return std::nullopt;
  return bedDay(*t);
}

DateTime bedAddDays(const DateTime& day, int n) {
  const DateTime local = day.toLocal();
  return DateTime::local(local.year(), local.month(), local.day() + n);
}

// The number of the calendar day (days since 1 January 1970) of a time in local time.
std::int64_t bedDayNumber(const DateTime& t) {
  const DateTime local = t.toLocal();
  const std::chrono::year_month_day ymd{std::chrono::year(local.year()),
                                        std::chrono::month(static_cast<unsigned>(local.month())),
                                        std::chrono::day(static_cast<unsigned>(local.day()))};
  return std::chrono::sys_days(ymd).time_since_epoch().count();
}

// Whole calendar days from a to b.
std::int64_t bedDaysBetween(const DateTime& a, const DateTime& b) { return bedDayNumber(b) - bedDayNumber(a); }

int bedDaysInMonth(int year, int month) {
  return static_cast<int>(static_cast<unsigned>(
      std::chrono::year_month_day_last(std::chrono::year(year),
                                       std::chrono::month_day_last(std::chrono::month(static_cast<unsigned>(month))))
          .day()));
}

// Both forecasts know their bed time, and each starts before the other ends.
bool bedForecastsOverlap(const CropForecast& a, const CropForecast& b) {
  if (!a.bedFrom || !a.bedUntil || !b.bedFrom || !b.bedUntil) return false;
  return *a.bedFrom < *b.bedUntil && *b.bedFrom < *a.bedUntil;
}

bool bedHas(const std::vector<std::string>& keys, const std::string& key) {
  return std::find(keys.begin(), keys.end(), key) != keys.end();
}

}  // namespace

BedAdvisor::BedAdvisor(std::int64_t springStartDay, std::int64_t autumnStartDay) {
  // Days outside 1..366 count as unset, as the garden reads them.
  const std::int64_t s = springStartDay < 1 || springStartDay > 366 ? 50 : springStartDay;
  const std::int64_t a = autumnStartDay < 1 || autumnStartDay > 366 ? 240 : autumnStartDay;
  shiftDays_ = static_cast<int>(s - 50);
  frostFreeDay_ = static_cast<int>(s + 80);
  firstFrostDay_ = static_cast<int>(a + 65);
}

BedAdvisor BedAdvisor::forGarden(const Garden* garden) {
  return garden ? BedAdvisor(garden->springStart1, garden->autumnStart7) : BedAdvisor();
}

BedAdvisor BedAdvisor::forGarden(const std::optional<Garden>& garden) { return forGarden(garden ? &*garden : nullptr); }

DateTime BedAdvisor::firstFrost(int year) const { return DateTime::local(year, 1, firstFrostDay_); }

std::optional<DateTime> BedAdvisor::suggestedStart(const CropProfile& profile, BedPlantingMethod method, int year,
                                                   std::optional<DateTime> notBefore) const {
  const bool transplant = method == BedPlantingMethod::transplant;
  const std::vector<int>* months = transplant ? &profile.plantOutMonths : &profile.sowMonths;
  if (months->empty()) months = transplant ? &profile.sowMonths : &profile.plantOutMonths;
  if (months->empty()) return std::nullopt;
  const std::optional<DateTime> nb = bedDay(notBefore);
  const DateTime frostFree = DateTime::local(year, 1, frostFreeDay_);
  std::optional<DateTime> best;
  for (int m : *months) {
    if (m < 1 || m > 12) continue;
    DateTime start = DateTime::local(year, m, 1 + shiftDays_);
    const DateTime end = DateTime::local(year, m, bedDaysInMonth(year, m) + shiftDays_);
    if (profile.frostTender) {
      if (end < std::max(start, frostFree)) continue;
      start = std::max(start, frostFree);
    }
    if (nb && start < *nb) {
      if (end < *nb) continue;
      start = *nb;
    }
    if (!best || start < *best) best = start;
  }
  return best;
}

CropForecast BedAdvisor::forecast(const BedPlanting& planting, const CropProfile& profile) const {
  CropForecast f;
  const int year = static_cast<int>(planting.seasonYear);
  const std::optional<DateTime> sowDate = bedDay(planting.sowDate);
  const std::optional<DateTime> plantDate = bedDay(planting.plantDate);
  const std::optional<DateTime> harvestFrom = bedDay(planting.harvestFrom);
  const std::optional<DateTime> harvestTo = bedDay(planting.harvestTo);
  const bool transplanted = planting.method == BedPlantingMethod::transplant && profile.daysTransplant.has_value();
  std::optional<DateTime> from;
  if (transplanted) {
    f.plantOut = plantDate;
    if (!f.plantOut && sowDate) {
      f.plantOut = bedAddDays(*sowDate, profile.nurseryDays);
      f.estimated = true;
    } else if (!f.plantOut) {
      f.plantOut = suggestedStart(profile, BedPlantingMethod::transplant, year);
      if (f.plantOut) f.estimated = true;
    }
    f.indoorSow = sowDate;
    if (!f.indoorSow && f.plantOut && profile.nurseryDays >= 1) f.indoorSow = bedAddDays(*f.plantOut, -profile.nurseryDays);
    from = harvestFrom;
    if (!from && f.plantOut) {
      from = bedAddDays(*f.plantOut, *profile.daysTransplant);
      f.estimated = true;
    }
    f.bedFrom = f.plantOut;
  } else {
    f.directSow = sowDate;
    if (!f.directSow) {
      f.directSow = suggestedStart(profile, BedPlantingMethod::direct, year);
      if (f.directSow) f.estimated = true;
    }
    if (f.directSow) {
      from = harvestFrom;
      if (!from) {
        from = bedAddDays(*f.directSow, profile.daysDirect.value_or(profile.daysTransplant.value_or(90)));
        f.estimated = true;
      }
    }
    f.bedFrom = f.directSow;
  }
  f.harvestFrom = from;
  if (from) {
    std::optional<DateTime> end = harvestTo;
    if (!end) {
      end = bedAddDays(*from, profile.harvestWindowDays);
      f.estimated = true;
      if (profile.frostTender) {
        const DateTime frost = firstFrost(from->year());
        if (*end > frost && *from < frost) {
          end = frost;
          f.frostCut = true;
        }
      }
    }
    f.harvestTo = end;
    f.bedUntil = end;
  }
  return f;
}

bool BedAdvisor::occupiesYear(const BedPlanting& planting, const CropProfile* profile, int year) const {
  if (year == planting.seasonYear) return true;
  if (year != planting.seasonYear + 1 || !profile) return false;
  const CropForecast f = forecast(planting, *profile);
  return f.bedUntil && f.bedUntil->year() >= year;
}

BedPlantingMethod BedAdvisor::defaultMethod(const CropProfile& profile) {
  return profile.prefersTransplant() ? BedPlantingMethod::transplant : BedPlantingMethod::direct;
}

RotationAdvice BedAdvisor::rotationAdvice(const PlantingNameFn&, const PlantingProfileFn& profileOf,
                                          const std::vector<BedPlanting>& stripPlantings, int year) const {
  RotationAdvice advice;
  std::vector<std::pair<const BedPlanting*, const CropProfile*>> earlier;
  for (const BedPlanting& p : stripPlantings) {
    if (p.seasonYear >= year || p.status == BedPlantingStatus::failed) continue;
    if (const CropProfile* profile = profileOf(p)) earlier.emplace_back(&p, profile);
  }
  if (earlier.empty()) return advice;
  std::int64_t latest = earlier.front().first->seasonYear;
  for (const auto& [p, profile] : earlier) {
    if (!profile->isCoverCrop && year - p->seasonYear < familyBreakYears(profile->family))
      advice.conflicts.insert(profile->family);
    latest = std::max(latest, p->seasonYear);
  }
  std::optional<CropFeeder> heaviest;
  for (const auto& [p, profile] : earlier) {
    if (p->seasonYear != latest || profile->isCoverCrop) continue;
    if (!heaviest || profile->feeder < *heaviest) heaviest = profile->feeder;
  }
  if (latest == year - 1 && heaviest) advice.feeder = nextFeeder(*heaviest);
  return advice;
}

std::vector<CropSuggestion> BedAdvisor::suggest(const std::vector<BedPlanting>& plantings,
                                                const std::vector<Plant>& candidates, std::optional<DateTime> freeFrom,
                                                int limit, const PlantingNameFn& nameOf,
                                                const PlantingProfileFn& profileOf, std::int64_t strip,
                                                std::optional<double> stripWidthM, int year,
                                                std::optional<DateTime> now) const {
  const DateTime today = bedDay(now.value_or(DateTime::now()));
  const bool currentYear = year == today.year();
  std::optional<DateTime> notBefore = bedDay(freeFrom);
  if (currentYear && (!notBefore || *notBefore < today)) notBefore = today;

  std::vector<const BedPlanting*> neighbours;
  std::vector<std::string> here;
  std::vector<BedPlanting> stripPlantings;
  for (const BedPlanting& p : plantings) {
    if (p.stripNo == strip) stripPlantings.push_back(p);
    if (p.status == BedPlantingStatus::failed) continue;
    const CropProfile* profile = profileOf(p);
    if (!occupiesYear(p, profile, year)) continue;
    if (p.stripNo && std::abs(*p.stripNo - strip) <= 1) neighbours.push_back(&p);
    if (p.stripNo == strip) here.push_back(profile ? profile->key : std::string());
  }
  const RotationAdvice advice = rotationAdvice(nameOf, profileOf, stripPlantings, year);

  std::vector<std::pair<const Plant*, int>> ranked;
  ranked.reserve(candidates.size());
  for (const Plant& p : candidates) ranked.emplace_back(&p, CropProfiles::matchStrength(p));
  std::stable_sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) { return a.second > b.second; });

  struct Scored {
    const Plant* plant;
    const CropProfile* profile;
    int score;
    std::vector<ReasonHit> reasons;
    std::optional<DateTime> start;
    BedPlantingMethod method;
    std::string sortName;
  };
  std::vector<Scored> scored;
  std::vector<std::string> taken;
  for (const auto& [plant, strength] : ranked) {
    const CropProfile& c = CropProfiles::forPlant(*plant);
    if (!c.generic) {
      if (bedHas(taken, c.key)) continue;
      taken.push_back(c.key);
    }
    Scored s{plant, &c, (!c.generic && strength == 2) ? 0 : -1, {}, std::nullopt, defaultMethod(c),
             unicodeLower(plant->name_common)};
    s.start = suggestedStart(c, s.method, year, notBefore);
    if (!s.start) {
      s.reasons.push_back({SuggestionReason::tooLate, std::nullopt});
      s.score -= 10;
    } else {
      const std::int64_t d = bedDaysBetween(today, *s.start);
      if (std::abs(d) <= 21 && currentYear) {
        s.reasons.push_back({SuggestionReason::sowNow, std::nullopt});
        s.score += 3;
      } else {
        s.reasons.push_back({SuggestionReason::fitsSeason, std::nullopt});
        s.score += 1;
      }
      if (freeFrom && c.daysDirect.value_or(c.daysTransplant.value_or(999)) <= 60) {
        s.reasons.push_back({SuggestionReason::afterCrop, std::nullopt});
        s.score += 2;
      }
      BedPlanting planned;
      planned.seasonYear = year;
      planned.method = s.method;
      if (s.method == BedPlantingMethod::transplant)
        planned.plantDate = s.start;
      else
        planned.sowDate = s.start;
      const CropForecast mine = forecast(planned, c);
      for (const BedPlanting* n : neighbours) {
        const CropProfile* k = profileOf(*n);
        if (!k || k->key == c.key) continue;
        const CropForecast theirs = forecast(*n, *k);
        if (mine.bedFrom && theirs.bedFrom && !bedForecastsOverlap(mine, theirs)) continue;
        if (bedHas(c.badNeighbours, k->key) || bedHas(k->badNeighbours, c.key)) {
          s.reasons.push_back({SuggestionReason::badNeighbor, nameOf(*n)});
          s.score -= 5;
        } else if (bedHas(c.goodNeighbours, k->key) || bedHas(k->goodNeighbours, c.key)) {
          s.reasons.push_back({SuggestionReason::goodNeighbor, nameOf(*n)});
          s.score += 3;
        }
      }
    }
    if (!c.isCoverCrop && advice.conflicts.contains(c.family)) {
      s.reasons.push_back({SuggestionReason::rotationConflict, c.family});
      s.score -= 6;
    } else if (advice.feeder && *advice.feeder == c.feeder) {
      s.reasons.push_back({SuggestionReason::rotationFit, std::nullopt});
      s.score += 3;
    }
    if (c.isCoverCrop) {
      s.reasons.push_back({SuggestionReason::coverCrop, std::nullopt});
      if (advice.feeder == CropFeeder::soilBuilder) s.score += 1;
    }
    if (bedHas(here, c.key)) s.score -= 4;
    if (stripWidthM && c.rowCm > *stripWidthM * 100 + 20) s.score -= 3;
    std::vector<ReasonHit> unique;
    for (ReasonHit& hit : s.reasons)
      if (std::find(unique.begin(), unique.end(), hit) == unique.end()) unique.push_back(std::move(hit));
    s.reasons = std::move(unique);
    scored.push_back(std::move(s));
  }
  std::stable_sort(scored.begin(), scored.end(), [](const Scored& a, const Scored& b) {
    if (a.score != b.score) return a.score > b.score;
    return a.sortName < b.sortName;
  });
  std::vector<CropSuggestion> out;
  const std::size_t n = std::min(scored.size(), static_cast<std::size_t>(std::max(0, limit)));
  out.reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    Scored& s = scored[i];
    out.push_back(CropSuggestion{*s.plant, *s.profile, s.score, std::move(s.reasons), s.start, s.method});
  }
  return out;
}

int BedAdvisor::lines(const CropProfile& profile, double stripWidthM, double share) {
  const double rows = std::floor(stripWidthM * 100 * safe_num::clamp(share, 0.05, 1.0) / std::max(1, profile.rowCm));
  return rows >= 1 && std::isfinite(rows) ? static_cast<int>(std::min(rows, 1e6)) : 1;
}

std::int64_t BedAdvisor::plantCount(const CropProfile& profile, double rowLengthM, double share, double stripWidthM) {
  const double along = std::floor(rowLengthM * 100 / std::max(1, profile.inRowCm));
  const std::int64_t perLine = along >= 1 && std::isfinite(along) ? static_cast<std::int64_t>(std::min(along, 1e9)) : 1;
  return perLine * lines(profile, stripWidthM, share);
}

std::vector<BedTask> BedAdvisor::tasks(const std::vector<BedPlanting>& plantings,
                                       const PlantingProfileFn& profileOf) const {
  const DateTime today = bedDay(DateTime::now());
  const DateTime windowStart = bedAddDays(today, -14);
  const DateTime windowEnd = bedAddDays(today, 21);
  const auto inWindow = [&](const std::optional<DateTime>& d) { return d && *d >= windowStart && *d <= windowEnd; };
  std::vector<BedTask> out;
  const auto add = [&](BedTaskType type, const DateTime& date, const BedPlanting& p) {
    out.push_back(BedTask{type, date, p, p.layerId, p.stripNo, date < today});
  };
  for (const BedPlanting& p : plantings) {
    if (p.status == BedPlantingStatus::harvested || p.status == BedPlantingStatus::failed) continue;
    const CropProfile* profile = profileOf(p);
    if (!profile) continue;
    const CropForecast f = forecast(p, *profile);
    const bool transplanted = p.method == BedPlantingMethod::transplant;
    if (p.status == BedPlantingStatus::planned) {
      if (transplanted) {
        if (inWindow(f.indoorSow) && !p.sowDate) add(BedTaskType::preSow, *f.indoorSow, p);
        if (inWindow(f.plantOut)) add(BedTaskType::plantOut, *f.plantOut, p);
      } else if (inWindow(f.directSow)) {
        add(BedTaskType::sow, *f.directSow, p);
      }
      continue;
    }
    if (p.status == BedPlantingStatus::sown && transplanted && inWindow(f.plantOut))
      add(BedTaskType::plantOut, *f.plantOut, p);
    const bool running = f.harvestFrom && f.harvestTo && *f.harvestFrom <= today && today <= *f.harvestTo;
    if (f.harvestFrom && (inWindow(f.harvestFrom) || running)) {
      add(BedTaskType::harvest, *f.harvestFrom < today ? today : *f.harvestFrom, p);
    } else if (f.harvestTo && *f.harvestTo < today && profile->cycle != CropCycle::perennial &&
               bedDaysBetween(*f.harvestTo, today) <= 60) {
      add(BedTaskType::clear, *f.harvestTo, p);
    }
  }

  // Gaps: strips of this year that fall free well before the first frost.
  struct StripGroup {
    const BedPlanting* first;
    std::vector<const BedPlanting*> members;
  };
  std::vector<StripGroup> groups;
  std::map<std::pair<std::int64_t, std::int64_t>, std::size_t> groupIndex;
  for (const BedPlanting& p : plantings) {
    if (p.seasonYear != today.year() || p.status == BedPlantingStatus::failed || !p.stripNo) continue;
    const auto key = std::pair{p.layerId, *p.stripNo};
    auto [it, fresh] = groupIndex.emplace(key, groups.size());
    if (fresh) groups.push_back({&p, {}});
    groups[it->second].members.push_back(&p);
  }
  const DateTime frost = firstFrost(today.year());
  for (const StripGroup& g : groups) {
    std::optional<DateTime> latest;
    bool perennial = false;
    for (const BedPlanting* p : g.members) {
      const CropProfile* profile = profileOf(*p);
      if (!profile) continue;
      if (profile->cycle == CropCycle::perennial) {
        perennial = true;
        break;
      }
      const CropForecast f = forecast(*p, *profile);
      if (f.bedUntil && (!latest || *f.bedUntil > *latest)) latest = f.bedUntil;
    }
    if (perennial || !latest) continue;
    if (bedDaysBetween(*latest, frost) >= 45 && inWindow(latest))
      out.push_back(BedTask{BedTaskType::gap, *latest, std::nullopt, g.first->layerId, g.first->stripNo, false});
  }
  std::stable_sort(out.begin(), out.end(), [](const BedTask& a, const BedTask& b) { return a.date < b.date; });
  return out;
}

}  // namespace grv
