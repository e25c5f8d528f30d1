// The bed planner's planting operations: forecasts, shares, plant counts, new plantings and
// their writes, task completion, crop suggestions, rotation advice and next-year proposals.
#include <QUuid>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <set>
#include <utility>

#include "app/2_application/bed_planner/bed_planner_cubit.h"
#include "app/2_application/bed_planner/bed_planner_work.h"
#include "app/2_application/core/launched_work.h"
#include "app/3_domain/beds/crop_profiles.h"
#include "platform/async/completer.h"

namespace grv {

namespace {

// Both occupation periods known, and each starts before the other ends (touching is no overlap).
bool bedForecastsOverlap(const CropForecast& a, const CropForecast& b) {
  if (!a.bedFrom || !a.bedUntil || !b.bedFrom || !b.bedUntil) return false;
  return a.bedFrom->isBefore(*b.bedUntil) && b.bedFrom->isBefore(*a.bedUntil);
}

// The layout's first strip with that number; null when none.
const BedStrip* bedStripNumbered(const BedLayoutResult& layout, std::int64_t number) {
  for (const auto& strip : layout.strips)
    if (strip.number == number) return &strip;
  return nullptr;
}

DateTime bedPlannerToday() {
  const DateTime now = DateTime::now().toLocal();
  return DateTime::local(now.year(), now.month(), now.day());
}

}  // namespace

PlantingNameFn BedPlannerCubit::nameFn() const {
  return [this](const BedPlanting& planting) { return nameOf(planting); };
}

PlantingProfileFn BedPlannerCubit::profileFn() const {
  return [this](const BedPlanting& planting) { return profileOf(planting); };
}

std::optional<CropForecast> BedPlannerCubit::forecastOf(const BedPlanting& planting) const {
  const CropProfile* profile = profileOf(planting);
  if (!profile) return std::nullopt;
  return advisor_.forecast(planting, *profile);
}

std::optional<double> BedPlannerCubit::stripWidth(std::int64_t layerId, std::int64_t stripNo) const {
  const auto bed = state().bed(layerId);
  const auto config = bed ? bedConfigOfLayer(*bed) : std::nullopt;
  const BedLayoutResult* layout = state().layout(layerId);
  if (!config || config->layout != BedLayout::rows || !layout) return std::nullopt;
  const BedStrip* strip = bedStripNumbered(*layout, stripNo);
  if (!strip) return std::nullopt;
  return strip->width;
}

std::optional<DateTime> BedPlannerCubit::stripFreeFrom(std::int64_t layerId, std::optional<std::int64_t> stripNo,
                                                       int year) const {
  std::optional<DateTime> latest;
  for (const auto& planting : activeIn(layerId, year, stripNo, true)) {
    if (planting.status == BedPlantingStatus::failed) continue;
    const auto forecast = forecastOf(planting);
    if (!forecast || !forecast->bedUntil) continue;
    if (!latest || forecast->bedUntil->isAfter(*latest)) latest = forecast->bedUntil;
  }
  return latest;
}

std::vector<CropSuggestion> BedPlannerCubit::suggestionsFor(std::int64_t layerId, std::int64_t stripNo,
                                                            int limit) const {
  const int year = state().year;
  return advisor_.suggest(state().plantingsOf(layerId), *state().catalog, stripFreeFrom(layerId, stripNo, year), limit,
                          nameFn(), profileFn(), stripNo, stripWidth(layerId, stripNo), year);
}

double BedPlannerCubit::shareOf(const BedPlanting& planting) const {
  if (planting.share) return *planting.share;
  const auto own = forecastOf(planting);
  int count = 0;
  for (const auto& sibling : *state().plantings) {
    if (sibling.layerId != planting.layerId || sibling.stripNo != planting.stripNo ||
        sibling.cellNo != planting.cellNo || sibling.seasonYear != planting.seasonYear ||
        sibling.status == BedPlantingStatus::failed)
      continue;
    if (sibling.id == planting.id) {
      ++count;
      continue;
    }
    const auto other = forecastOf(sibling);
    if (!own || !other || !own->bedFrom || !other->bedFrom || bedForecastsOverlap(*own, *other)) ++count;
  }
  return count > 1 ? 1.0 / count : 1.0;
}

std::int64_t BedPlannerCubit::plantCountOf(const BedPlanting& planting) {
  const CropProfile* profile = profileOf(planting);
  const BedLayoutResult* layout = state().layout(planting.layerId);
  const auto bed = state().bed(planting.layerId);
  const auto config = bed ? bedConfigOfLayer(*bed) : std::nullopt;
  if (!profile || !layout || !config) return 0;
  if (config->layout == BedLayout::patch) {
    const auto packing = patchResult(planting.layerId, static_cast<int>(planting.seasonYear));
    return packing ? packing->placedOf(planting.id) : 0;
  }
  const BedStrip* strip = nullptr;
  if (!planting.stripNo) {
    if (!layout->strips.empty()) strip = &layout->strips.front();
  } else {
    strip = bedStripNumbered(*layout, *planting.stripNo);
  }
  if (!strip) return 0;
  if (config->layout == BedLayout::rows)
    return BedAdvisor::plantCount(*profile, strip->lengthM, shareOf(planting), strip->width);
  const double perPlant = (profile->inRowCm / 100.0) * (profile->rowCm / 100.0);
  if (!(perPlant > 0.0)) return 0;
  const double count = std::floor(layout->areaM2 * shareOf(planting) / perPlant);
  return count > 0.0 ? static_cast<std::int64_t>(count) : 0;
}

bool BedPlannerCubit::isCarryOver(const BedPlanting& planting) const { return planting.seasonYear < state().year; }

BedPlanting BedPlannerCubit::newPlanting(std::int64_t layerId, const Plant& plant, std::optional<std::int64_t> stripNo,
                                         std::optional<BedPlantingMethod> method,
                                         std::optional<std::int64_t> quantity, std::optional<DateTime> start) const {
  const CropProfile& profile = CropProfiles::forPlant(plant);
  const BedPlantingMethod chosen = method.value_or(BedAdvisor::defaultMethod(profile));
  const int year = state().year;
  if (!start) {
    std::optional<DateTime> notBefore = stripFreeFrom(layerId, stripNo, year);
    const DateTime now = DateTime::now().toLocal();
    if (!notBefore && year == now.year()) notBefore = now;
    start = advisor_.suggestedStart(profile, chosen, year, notBefore);
  }
  BedPlanting planting;
  planting.id = QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
  planting.gardenId = gardenId_;
  planting.layerId = layerId;
  planting.seasonYear = year;
  planting.stripNo = stripNo;
  planting.plantId = plant.id;
  planting.plantName = plant.name_common;
  planting.status = BedPlantingStatus::planned;
  planting.method = chosen;
  if (chosen == BedPlantingMethod::direct) {
    planting.sowDate = start;
  } else {
    planting.plantDate = start;
    if (start) planting.sowDate = *start - std::chrono::hours(24) * profile.nurseryDays;
  }
  planting.quantity = quantity;
  return planting;
}

Task<void> BedPlannerCubit::publishAndWrite(std::shared_ptr<const BedPlannerState::Plantings> next,
                                            std::vector<BedPlanting> upserts, std::optional<BedPlanting> removal) {
  if (isClosed()) return writeBedPlantings(store_, std::move(upserts), std::move(removal));
  Completer<bool> done;
  launch([this, next, upserts, removal, done](Emitter<BedPlannerState>& emit) mutable -> Task<void> {
    BedPlannerStatePatch patch;
    patch.plantings = next;
    emit(state().copyWith(std::move(patch)));
    try {
      co_await writeBedPlantings(store_, upserts, removal);
    } catch (...) {
      done.complete(true);
      throw;
    }
    done.complete(true);
  });
  return awaitLaunchedWork(done);
}

Task<void> BedPlannerCubit::savePlanting(BedPlanting planting) {
  std::vector<BedPlanting> list;
  for (const auto& kept : *state().plantings)
    if (kept.id != planting.id) list.push_back(kept);
  list.push_back(planting);
  std::vector<BedPlanting> upserts{std::move(planting)};
  return publishAndWrite(BedPlannerState::makePlantings(std::move(list)), std::move(upserts), std::nullopt);
}

Task<void> BedPlannerCubit::savePlantings(std::vector<BedPlanting> plantings) {
  std::set<std::string> ids;
  for (const auto& planting : plantings) ids.insert(planting.id);
  std::vector<BedPlanting> list;
  for (const auto& kept : *state().plantings)
    if (!ids.contains(kept.id)) list.push_back(kept);
  list.insert(list.end(), plantings.begin(), plantings.end());
  return publishAndWrite(BedPlannerState::makePlantings(std::move(list)), std::move(plantings), std::nullopt);
}

Task<void> BedPlannerCubit::deletePlanting(BedPlanting planting) {
  std::vector<BedPlanting> list;
  for (const auto& kept : *state().plantings)
    if (kept.id != planting.id) list.push_back(kept);
  return publishAndWrite(BedPlannerState::makePlantings(std::move(list)), {}, std::move(planting));
}

void BedPlannerCubit::setYear(int year) {
  if (isClosed()) return;
  BedPlannerStatePatch patch;
  patch.year = year;
  emit(state().copyWith(std::move(patch)));
}

Task<void> BedPlannerCubit::markDone(BedPlanting planting, BedTaskType type) {
  const DateTime today = bedPlannerToday();
  BedPlantingPatch patch;
  switch (type) {
    case BedTaskType::preSow:
    case BedTaskType::sow:
      patch.status = BedPlantingStatus::sown;
      patch.sowDate = today;
      break;
    case BedTaskType::plantOut:
      patch.status = BedPlantingStatus::planted;
      patch.plantDate = today;
      break;
    case BedTaskType::harvest:
      patch.harvestFrom = planting.harvestFrom.value_or(today);
      break;
    case BedTaskType::clear:
      patch.status = BedPlantingStatus::harvested;
      patch.harvestTo = planting.harvestTo.value_or(today);
      break;
    case BedTaskType::gap:
      return bedPlannerNothing();
  }
  return savePlanting(planting.copyWith(patch));
}

RotationAdvice BedPlannerCubit::rotationFor(std::int64_t layerId, std::int64_t stripNo, std::optional<int> year) const {
  std::vector<BedPlanting> strip;
  for (const auto& planting : *state().plantings)
    if (planting.layerId == layerId && planting.stripNo == stripNo) strip.push_back(planting);
  return advisor_.rotationAdvice(nameFn(), profileFn(), strip, year.value_or(state().year));
}

std::vector<RotationProposal> BedPlannerCubit::proposeYear(std::int64_t layerId, int year) const {
  const BedLayoutResult* layout = state().layout(layerId);
  if (!layout) return {};
  std::vector<BedPlanting> working = state().plantingsOf(layerId);
  std::vector<RotationProposal> proposals;
  const DateTime newYear = DateTime::local(year, 1, 1);
  for (const auto& strip : layout->strips) {
    const std::int64_t number = strip.number;
    const bool planned = std::any_of(working.begin(), working.end(), [&](const BedPlanting& p) {
      return p.seasonYear == year && p.stripNo == number;
    });
    if (planned) continue;
    std::optional<DateTime> notBefore;
    for (const auto& planting : working) {
      if (planting.stripNo != number || planting.seasonYear != year - 1) continue;
      const auto forecast = forecastOf(planting);
      if (!forecast || !forecast->bedUntil || forecast->bedUntil->year() < year) continue;
      if (!notBefore || forecast->bedUntil->isAfter(*notBefore)) notBefore = forecast->bedUntil;
    }
    const auto suggestions = advisor_.suggest(working, *state().catalog, notBefore, 6, nameFn(), profileFn(), number,
                                              strip.width, year, newYear);
    const CropSuggestion* chosen = nullptr;
    for (const auto& s : suggestions)
      if (s.start && !s.profile.isCoverCrop && !s.profile.generic) {
        chosen = &s;
        break;
      }
    if (!chosen)
      for (const auto& s : suggestions)
        if (s.start) {
          chosen = &s;
          break;
        }
    if (!chosen) continue;
    proposals.push_back(RotationProposal{number, *chosen});
    BedPlanting provisional;
    provisional.id = "_virt_" + std::to_string(number);
    provisional.gardenId = gardenId_;
    provisional.layerId = layerId;
    provisional.seasonYear = year;
    provisional.stripNo = number;
    provisional.plantId = chosen->plant.id;
    provisional.plantName = chosen->plant.name_common;
    provisional.status = BedPlantingStatus::planned;
    provisional.method = chosen->method;
    working.push_back(std::move(provisional));
  }
  return proposals;
}

std::vector<BedTask> BedPlannerCubit::tasks(std::optional<std::int64_t> layerId) const {
  if (layerId) return advisor_.tasks(state().plantingsOf(*layerId), profileFn());
  return advisor_.tasks(*state().plantings, profileFn());
}

}  // namespace grv
