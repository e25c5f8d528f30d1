#include "app/3_domain/services/crowding_timeline.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <utility>

#include "app/3_domain/services/planting_suitability.h"

namespace grv {

namespace {

// A plant's key: its id, or (without id) its place in the list.
using CrowdPlantKey = std::pair<int, std::int64_t>;

// One point of one living plant.
struct CrowdSpot {
  std::size_t plantIndex = 0;
  CrowdPlantKey key;
  SuitabilityNeighbor neighbor;  // its radius is set to the year asked before each test
  double fullRadiusM = 0;
};

class CrowdingRun {
 public:
  explicit CrowdingRun(const std::vector<GardenPlant>& plants) : plants_(plants) {}

  double radius(const CrowdSpot& spot, int year) {
    const auto key = std::make_pair(spot.plantIndex, year);
    auto it = radii_.find(key);
    if (it == radii_.end()) it = radii_.emplace(key, projectedCrownRadiusM(plants_[spot.plantIndex], year)).first;
    return it->second;
  }

  // Whether spot a, as the candidate, breaks the spacing to spot b in the year.
  bool oneWay(CrowdSpot& a, CrowdSpot& b, int year) {
    b.neighbor.radiusM = radius(b, year);
    return brokenSpacing(a.neighbor.position, plants_[a.plantIndex], b.neighbor, radius(a, year)).has_value();
  }

  bool crowds(CrowdSpot& a, CrowdSpot& b, int year) { return oneWay(a, b, year) || oneWay(b, a, year); }

 private:
  const std::vector<GardenPlant>& plants_;
  std::map<std::pair<std::size_t, int>, double> radii_;
};

LatLng crowdMidpoint(const LatLng& a, const LatLng& b) {
  return LatLng{(a.latitude + b.latitude) / 2.0, (a.longitude + b.longitude) / 2.0};
}

}  // namespace

std::optional<int> firstCrowdingYear(int horizonYears, const std::function<bool(int year)>& crowdsIn) {
  if (crowdsIn(0)) return 0;
  if (horizonYears <= 0 || !crowdsIn(horizonYears)) return std::nullopt;
  int lo = 0, hi = horizonYears;
  while (hi - lo > 1) {
    const int mid = lo + (hi - lo) / 2;
    if (crowdsIn(mid)) hi = mid;
    else lo = mid;
  }
  return hi;
}

CrowdingTimeline crowdingTimeline(const std::vector<GardenPlant>& plants, int horizonYears) {
  const int horizon = std::max(horizonYears, 0);
  CrowdingTimeline timeline;
  timeline.horizonYears = horizon;

  std::vector<CrowdSpot> spots;
  for (std::size_t i = 0; i < plants.size(); ++i) {
    const GardenPlant& gp = plants[i];
    if (gp.plantStatus == PlantStatus::dead || gp.plantStatus == PlantStatus::transplanted) continue;
    auto neighbours = SuitabilityNeighbor::fromGardenPlant(gp, 0);
    if (neighbours.empty()) continue;
    const CrowdPlantKey key = gp.id ? CrowdPlantKey{0, *gp.id} : CrowdPlantKey{1, static_cast<std::int64_t>(i)};
    const double full = projectedCrownRadiusM(gp);
    for (auto& n : neighbours) spots.push_back(CrowdSpot{i, key, std::move(n), full});
  }

  CrowdingRun run(plants);
  std::set<std::pair<CrowdPlantKey, CrowdPlantKey>> crowdedNow;
  std::map<std::pair<CrowdPlantKey, CrowdPlantKey>, CrowdingTip> future;
  constexpr double kPi = 3.14159265358979323846;
  for (std::size_t i = 0; i < spots.size(); ++i) {
    CrowdSpot& a = spots[i];
    const double cosFactor = std::max(std::fabs(std::cos(a.neighbor.position.latitude * kPi / 180.0)), 0.01);
    for (std::size_t j = i + 1; j < spots.size(); ++j) {
      CrowdSpot& b = spots[j];
      if (a.key == b.key) continue;
      const double dx = cosFactor * 111320.0 * (b.neighbor.position.longitude - a.neighbor.position.longitude);
      const double dy = 111320.0 * (b.neighbor.position.latitude - a.neighbor.position.latitude);
      const double reach = 1.6 * std::max(a.fullRadiusM, b.fullRadiusM) + 0.5;
      if (dx * dx + dy * dy > reach * reach) continue;
      const auto pair = std::minmax(a.key, b.key);
      if (crowdedNow.contains(pair)) continue;
      const auto year = firstCrowdingYear(horizon, [&](int y) { return run.crowds(a, b, y); });
      if (!year) continue;
      CrowdingTip tip{*year, plants[a.plantIndex], plants[b.plantIndex],
                      crowdMidpoint(a.neighbor.position, b.neighbor.position)};
      if (*year == 0) {
        crowdedNow.insert(pair);
        future.erase(pair);
        timeline.crowdedNow.push_back(std::move(tip));
        continue;
      }
      auto held = future.find(pair);
      if (held == future.end()) future.emplace(pair, std::move(tip));
      else if (*year < held->second.year) held->second = std::move(tip);
    }
  }
  for (auto& [pair, tip] : future) timeline.tips.push_back(std::move(tip));
  std::stable_sort(timeline.tips.begin(), timeline.tips.end(),
                   [](const CrowdingTip& x, const CrowdingTip& y) { return x.year < y.year; });
  timeline.crowdedNowCount = static_cast<int>(crowdedNow.size());
  return timeline;
}

std::optional<CrowdingTip> CrowdingTimeline::nextAfter(int year) const {
  for (const auto& t : tips)
    if (t.year > year) return t;
  return std::nullopt;
}

std::optional<int> CrowdingTimeline::yearBefore(int year) const {
  std::optional<int> before;
  for (const auto& t : tips) {
    if (t.year >= year) break;
    before = t.year;
  }
  return before;
}

int CrowdingTimeline::reachedBy(int year) const {
  return static_cast<int>(std::count_if(tips.begin(), tips.end(), [&](const CrowdingTip& t) { return t.year <= year; }));
}

std::vector<CrowdingTip> CrowdingTimeline::inYear(int year) const {
  std::vector<CrowdingTip> out;
  for (const auto& t : tips)
    if (t.year == year) out.push_back(t);
  return out;
}

std::vector<int> CrowdingTimeline::years() const {
  std::vector<int> out;
  for (const auto& t : tips)
    if (out.empty() || out.back() != t.year) out.push_back(t.year);
  return out;
}

}  // namespace grv
