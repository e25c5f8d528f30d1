#include "app/3_domain/services/planting_suitability.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

#include "app/3_domain/core/text_util.h"
#include "app/3_domain/entities/garden.h"
#include "app/3_domain/entities/garden_plant.h"
#include "app/3_domain/services/geodesic_distance.h"
#include "app/3_domain/services/growth_model.h"
#include "app/3_domain/services/plant_climate_match.h"
#include "app/3_domain/services/safe_num.h"
#include "app/3_domain/services/site_vigour.h"

namespace grv {

namespace {

int suitRankOfLayer(PlantLayer layer) {
  switch (layer) {
    case PlantLayer::A: return 0;
    case PlantLayer::B: return 1;
    case PlantLayer::C: return 2;
    case PlantLayer::D: return 3;
    case PlantLayer::E: return 4;
    case PlantLayer::F: return 5;
    case PlantLayer::H: return 6;
    case PlantLayer::G: return 7;
    case PlantLayer::K: return 8;
    case PlantLayer::W: return 9;
  }
  return 5;
}

int suitRankOf(const std::string& growtype, std::optional<PlantLayer> layer) {
  if (layer) return suitRankOfLayer(*layer);
  if (growtype.empty()) return 5;
  switch (std::toupper(static_cast<unsigned char>(growtype.front()))) {
    case 'B': return 0;
    case 'S': return 2;
    case 'K': return 8;
    case 'W': return 9;
    default: return 5;
  }
}

bool suitIsClimber(const std::string& growtype) {
  return !growtype.empty() && std::toupper(static_cast<unsigned char>(growtype.front())) == 'K';
}

bool suitIsShallowRooter(const std::string& roottype) {
  for (char c : roottype) {
    const int u = std::toupper(static_cast<unsigned char>(c));
    if (u == 'F' || u == 'A') return true;
  }
  return false;
}

// The candidate as the spacing rule sees it.
struct SpacingCandidate {
  int rank = 5;
  bool climber = false;
  double radiusM = 0;
};

struct SpacingOutcome {
  double distanceM = 0;
  double requiredM = 0;
  std::optional<SuitabilityCause> cause;
};

SpacingOutcome suitSpacingOf(const LatLng& point, const SuitabilityNeighbor& n, const SpacingCandidate& c) {
  SpacingOutcome out;
  const double raw = geodesicDistanceM(point, n.position);
  out.distanceM = std::isfinite(raw) ? std::round(raw) : 0.0;
  const double d = out.distanceM;
  const int gap = std::abs(c.rank - n.rank);
  const double b = n.radiusM;
  if (n.rank < c.rank && gap >= 1 && !n.sublayerPossible && !c.climber && b > 0) {
    out.requiredM = b;
    if (d < b) out.cause = SuitabilityCause::noUnderplanting;
    return out;
  }
  const double x = std::max(c.radiusM, b);
  SuitabilityCause broken = SuitabilityCause::crowding;
  if (c.climber) {
    out.requiredM = 0;
  } else if (gap >= 4) {
    out.requiredM = std::max(0.15 * x, 0.5);
    broken = SuitabilityCause::trunkTooClose;
  } else if (gap == 0) {
    out.requiredM = 2.0 * x * 0.8;
  } else {
    const double f = gap == 1 ? 0.5 : gap == 2 ? 0.3 : 0.15;
    const int m = std::min(c.rank, n.rank);
    const double scale = m == 0 ? 1.4 : m == 1 ? 0.75 : 1.0;
    out.requiredM = 2.0 * x * f * scale;
  }
  if (out.requiredM > 0 && d < out.requiredM) out.cause = broken;
  return out;
}

SpacingCandidate spacingCandidateOf(const GardenPlant& candidate, double radiusM) {
  const Plant& p = candidate.plant.get();
  return SpacingCandidate{suitRankOf(p.growtype, candidate.layer), suitIsClimber(p.growtype), radiusM};
}

double soilClimateFactor(std::optional<SoilType> soil, bool positiveStep) {
  if (!soil) return 1.0;
  switch (*soil) {
    case SoilType::L: return positiveStep ? 0.6 : 1.2;
    case SoilType::M: return positiveStep ? 0.85 : 1.1;
    case SoilType::S: return positiveStep ? 1.1 : 0.85;
    case SoilType::T: return positiveStep ? 1.25 : 0.7;
  }
  return 1.0;
}

SuitabilityReason suitReason(SuitabilityCause cause, std::string key, double weight,
                             std::optional<TranslationArgs> args = std::nullopt) {
  return SuitabilityReason{cause, std::move(key), weight, std::move(args)};
}

// Names collected for one spacing cause, in first-seen order.
struct SpacingTally {
  double sum = 0;
  std::vector<std::string> names;
  void add(double amount, const std::string& name) {
    sum += amount;
    if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
  }
  std::string joined() const {
    std::string out;
    for (const auto& n : names) {
      if (!out.empty()) out += ", ";
      out += n;
    }
    return out;
  }
};

}  // namespace

std::string toString(SuitabilityCause cause) {
  static constexpr const char* kNames[] = {
      "tooCold",        "tooWarm",          "soilType",         "phValue",  "tooWet",        "tooDry",
      "moistureBorderline", "warmthTooLow", "warmthTooHigh",    "fertilityTooPoor", "fertilityTooRich",
      "stony",          "crowding",         "trunkTooClose",    "noUnderplanting", "shallowRootCompetition",
      "euInvasive"};
  return std::string("SuitabilityCause.") + kNames[static_cast<int>(cause)];
}

std::string toString(SuitabilityLevel level) {
  switch (level) {
    case SuitabilityLevel::good: return "SuitabilityLevel.good";
    case SuitabilityLevel::moderate: return "SuitabilityLevel.moderate";
    case SuitabilityLevel::bad: break;
  }
  return "SuitabilityLevel.bad";
}

SuitabilityLevel suitabilityLevelOf(double score) {
  if (score < 0.6) return SuitabilityLevel::good;
  if (score < 1.75) return SuitabilityLevel::moderate;
  return SuitabilityLevel::bad;
}

double SuitabilityResult::severity() const { return safe_num::clamp(score / 3.0, 0.0, 1.0); }

std::optional<SuitabilityReason> SuitabilityResult::worst() const {
  const SuitabilityReason* best = nullptr;
  for (const auto& r : reasons)
    if (!best || r.weight > best->weight) best = &r;
  if (!best) return std::nullopt;
  return *best;
}

double projectedCrownRadiusM(const GardenPlant& plant, std::optional<int> projectionYears) {
  const Plant& species = plant.plant.get();
  const double full = species.width > 0 ? species.width : 0.5;
  if (!projectionYears) return full / 2.0;
  // Ages and horizons beyond any plant's life are kept within ±100000 years, so that they cannot overflow.
  const std::int64_t age = std::clamp<std::int64_t>(plant.gpAge().value_or(0), -100000, 100000);
  double w = GrowthModel::estimatedWidthAtAge(age + std::clamp(*projectionYears, -100000, 100000), species);
  if (std::isnan(w) || !(w > 0)) w = species.width;
  const double lower = std::min(0.05, full / 2.0);
  return safe_num::clamp(w / 2.0, lower, full / 2.0);
}

std::vector<SuitabilityNeighbor> SuitabilityNeighbor::fromGardenPlant(const GardenPlant& plant,
                                                                     std::optional<int> projectionYears) {
  const std::vector<LatLng> points = plant.geoLatLngPoints();
  if (points.empty()) return {};
  const Plant& species = plant.plant.get();
  const double radius = projectedCrownRadiusM(plant, projectionYears);
  const int rank = suitRankOf(species.growtype, plant.layer);
  std::vector<SuitabilityNeighbor> out;
  out.reserve(points.size());
  for (const LatLng& p : points)
    out.push_back(SuitabilityNeighbor{p, radius, species.roottype, plant.sublayerPossible, rank, species.name_common});
  return out;
}

std::vector<NeighborSpacing> neighborSpacings(const LatLng& point, const GardenPlant& candidate,
                                              std::span<const SuitabilityNeighbor> neighbors,
                                              double candidateRadiusM) {
  const SpacingCandidate c = spacingCandidateOf(candidate, candidateRadiusM);
  std::vector<NeighborSpacing> out;
  out.reserve(neighbors.size());
  for (const auto& n : neighbors) {
    SpacingOutcome s = suitSpacingOf(point, n, c);
    out.push_back(NeighborSpacing{n, s.distanceM, s.requiredM, s.cause});
  }
  auto ratio = [](const NeighborSpacing& s) {
    return s.requiredM > 0 ? s.distanceM / s.requiredM : std::numeric_limits<double>::infinity();
  };
  std::stable_sort(out.begin(), out.end(),
                   [&](const NeighborSpacing& a, const NeighborSpacing& b) { return ratio(a) < ratio(b); });
  return out;
}

std::optional<SuitabilityCause> brokenSpacing(const LatLng& point, const GardenPlant& candidate,
                                              const SuitabilityNeighbor& neighbor, double candidateRadiusM) {
  return suitSpacingOf(point, neighbor, spacingCandidateOf(candidate, candidateRadiusM)).cause;
}

double computeSiteMoisture(std::optional<SoilType> soilType, std::optional<double> waterBalance,
                           double siteMoistureOffset) {
  double m = siteMoistureOffset + 5.0;
  if (waterBalance && std::isfinite(*waterBalance)) {
    const double b = *waterBalance;
    double c = 0;
    if (b > 0) c = b <= 150 ? 0.0 : b <= 300 ? 0.1 : b <= 500 ? 0.3 : 0.6;
    else c = b > -50 ? -1.0 : b > -100 ? -2.0 : b > -150 ? -3.0 : -4.0;
    m += std::min(c * soilClimateFactor(soilType, c >= 0), 0.6);
  }
  if (soilType) {
    switch (*soilType) {
      case SoilType::L: m -= 0.3; break;
      case SoilType::S: m += 0.15; break;
      case SoilType::T: m += 0.3; break;
      case SoilType::M: break;
    }
  }
  return safe_num::clamp(m, 1.0, 7.0);
}

SuitabilityResult evaluatePlantingSuitability(const LatLng& point, const Garden& garden, const GardenPlant& candidate,
                                              std::span<const SuitabilityNeighbor> neighbors,
                                              std::optional<double> siteMoisture,
                                              std::optional<double> candidateMaxRadiusM) {
  const Plant& p = candidate.plant.get();
  SuitabilityResult result;
  auto& against = result.reasons;
  auto& favour = result.positives;
  const TranslationArgs nameArg{{"name", p.name_common}};

  // 1. Frost.
  if (garden.hardinessZone && p.frostresistance_max >= p.frostresistance_min) {
    const std::int64_t z = *garden.hardinessZone;
    if (z < p.frostresistance_min) {
      against.push_back(suitReason(SuitabilityCause::tooCold, "tSUIT_TOO_COLD",
                                   static_cast<double>(p.frostresistance_min - z) * 1.5));
    } else if (z > p.frostresistance_max) {
      against.push_back(suitReason(SuitabilityCause::tooWarm, "tSUIT_TOO_WARM",
                                   static_cast<double>(z - p.frostresistance_max) * 0.5));
    } else {
      favour.push_back(suitReason(SuitabilityCause::tooCold, "tSUIT_OK_FROST", 0));
    }
  }
  // 2. Soil type.
  if (const std::string soils = text::upper(text::trim(p.soiltype)); !soils.empty()) {
    if (text::contains(soils, toCode(garden.soilType))) {
      favour.push_back(suitReason(SuitabilityCause::soilType, "tSUIT_OK_SOIL", 0));
    } else {
      against.push_back(suitReason(SuitabilityCause::soilType, "tSUIT_SOIL_MISMATCH", 1.5));
    }
  }
  // 3. pH.
  if (auto ph = safe_num::finite(garden.phValue); ph && p.phvalue_min <= p.phvalue_max) {
    if (*ph < p.phvalue_min) {
      against.push_back(suitReason(SuitabilityCause::phValue, "tSUIT_PH_OFF", (p.phvalue_min - *ph) * 0.6));
    } else if (*ph > p.phvalue_max) {
      against.push_back(suitReason(SuitabilityCause::phValue, "tSUIT_PH_OFF", (*ph - p.phvalue_max) * 0.6));
    } else {
      favour.push_back(suitReason(SuitabilityCause::phValue, "tSUIT_OK_PH", 0));
    }
  }
  // 4. Moisture.
  if (auto offset = safe_num::finite(siteMoisture); offset && p.moisttolerance_max >= p.moisttolerance_min) {
    const double level = computeSiteMoisture(garden.soilType, SiteVigour::siteNumber(garden, "water_balance"), *offset);
    const auto s = static_cast<std::int64_t>(std::round(level));
    const std::int64_t mn = p.moisttolerance_min, mx = p.moisttolerance_max;
    auto args = [&](std::int64_t limit) {
      return TranslationArgs{{"name", p.name_common}, {"site", std::to_string(s)}, {"limit", std::to_string(limit)}};
    };
    if (s > mx) {
      against.push_back(suitReason(SuitabilityCause::tooWet, "tSUIT_TOO_WET", static_cast<double>(s - mx), args(mx)));
    } else if (s < mn) {
      against.push_back(suitReason(SuitabilityCause::tooDry, "tSUIT_TOO_DRY", static_cast<double>(mn - s), args(mn)));
    } else if (s == mx || s == mn) {
      against.push_back(
          suitReason(SuitabilityCause::moistureBorderline, "tSUIT_MOISTURE_BORDERLINE", 0.4, args(s == mx ? mx : mn)));
    } else {
      favour.push_back(
          suitReason(SuitabilityCause::tooWet, "tSUIT_OK_MOISTURE", 0, TranslationArgs{{"site", std::to_string(s)}}));
    }
  }
  // 5. Warmth.
  if (auto heat = SiteVigour::siteNumber(garden, "heat_sum")) {
    if (auto bands = warmthBandRange(p.climatezone)) {
      const double penalty = warmthPenaltyFromHeatSum(bands->minBand, bands->maxBand, *heat);
      if (penalty > 0.05) {
        const double h = *heat;
        const int siteBand = h <= 1500 ? 0 : h <= 2400 ? 1 : h <= 4000 ? 2 : h <= 6500 ? 3 : 4;
        if (siteBand < bands->minBand) {
          against.push_back(suitReason(SuitabilityCause::warmthTooLow, "tSUIT_WARMTH_LOW", penalty, nameArg));
        } else {
          against.push_back(suitReason(SuitabilityCause::warmthTooHigh, "tSUIT_WARMTH_HIGH", penalty, nameArg));
        }
      } else {
        favour.push_back(suitReason(SuitabilityCause::warmthTooLow, "tSUIT_OK_WARMTH", 0));
      }
    }
  }
  // 6. Fertility.
  if (garden.soilFertility && p.soilfertility > 0) {
    const std::int64_t f = *garden.soilFertility, n = p.soilfertility;
    if (f < n) {
      against.push_back(
          suitReason(SuitabilityCause::fertilityTooPoor, "tSUIT_FERTILITY_POOR", static_cast<double>(n - f) * 0.4));
    } else if (f - n <= 1) {
      favour.push_back(suitReason(SuitabilityCause::fertilityTooPoor, "tSUIT_OK_FERTILITY", 0));
    } else {
      against.push_back(suitReason(SuitabilityCause::fertilityTooRich, "tSUIT_FERTILITY_RICH",
                                   static_cast<double>(f - n - 1) * 0.2));
    }
  }
  // 7. Stones.
  const bool stonyGround =
      std::find(garden.soilConditions.begin(), garden.soilConditions.end(), SoilConditions::R) != garden.soilConditions.end();
  if (stonyGround && !(p.lime_stone_tolerant && text::contains(text::lower(*p.lime_stone_tolerant), "r"))) {
    against.push_back(suitReason(SuitabilityCause::stony, "tSUIT_STONY", 1.0, nameArg));
  }
  // 8. EU list.
  if (p.eu_invasive_listed) against.push_back(suitReason(SuitabilityCause::euInvasive, "tSUIT_EU_INVASIVE", 1.5, nameArg));

  // 9.–12. Spacing.
  double radius = p.width > 0 ? p.width / 2.0 : 0.25;
  if (candidateMaxRadiusM && std::isfinite(*candidateMaxRadiusM) && *candidateMaxRadiusM >= 0) radius = *candidateMaxRadiusM;
  const SpacingCandidate c = spacingCandidateOf(candidate, radius);
  const bool shallow = suitIsShallowRooter(p.roottype);
  SpacingTally crowding, trunk, underplanting;
  int rootCompetitors = 0;
  for (const auto& n : neighbors) {
    const SpacingOutcome s = suitSpacingOf(point, n, c);
    if (s.cause) {
      const double k = 1.0 - s.distanceM / s.requiredM;
      switch (*s.cause) {
        case SuitabilityCause::crowding: crowding.add(2.4 * k + 0.9, n.name); break;
        case SuitabilityCause::trunkTooClose: trunk.add(2.0 * k + 1.2, n.name); break;
        default: underplanting.add(2.4 * k + 0.8, n.name); break;
      }
    }
    if (shallow && suitIsShallowRooter(n.rootType) && s.distanceM < n.radiusM + radius) ++rootCompetitors;
  }
  auto addSpacing = [&](const SpacingTally& t, SuitabilityCause cause, const char* key) {
    if (t.sum > 0)
      against.push_back(suitReason(cause, key, safe_num::clamp(t.sum, 0.0, 3.0), TranslationArgs{{"name", t.joined()}}));
  };
  addSpacing(crowding, SuitabilityCause::crowding, "tSUIT_TOO_CLOSE");
  addSpacing(trunk, SuitabilityCause::trunkTooClose, "tSUIT_TRUNK_CLEARANCE");
  addSpacing(underplanting, SuitabilityCause::noUnderplanting, "tSUIT_NO_UNDERPLANTING");
  if (shallow && rootCompetitors > 1) {
    against.push_back(suitReason(SuitabilityCause::shallowRootCompetition, "tSUIT_SHALLOW_ROOTS", 1.0));
  }
  if (!neighbors.empty() && crowding.sum == 0 && trunk.sum == 0 && underplanting.sum == 0) {
    favour.push_back(suitReason(SuitabilityCause::crowding, "tSUIT_OK_SPACING", 0));
  }
  // 13. Score.
  for (const auto& r : against) result.score += r.weight;
  return result;
}

SurvivalNeighborSet SurvivalNeighborSet::build(const std::vector<std::pair<Offset, GardenPlant>>& entries,
                                               const LatLng& frameOrigin, int years) {
  constexpr double kPi = 3.14159265358979323846;
  const double metresPerDegLng = 111320.0 * std::max(std::fabs(std::cos(frameOrigin.latitude * kPi / 180.0)), 0.01);
  SurvivalNeighborSet set;
  set.years = years;
  std::map<std::pair<int, std::int64_t>, double> radii;  // by id, or by position in the list without id
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const auto& [offset, plant] = entries[i];
    const auto key = plant.id ? std::pair<int, std::int64_t>{0, *plant.id}
                              : std::pair<int, std::int64_t>{1, static_cast<std::int64_t>(i)};
    auto cached = radii.find(key);
    if (cached == radii.end()) cached = radii.emplace(key, projectedCrownRadiusM(plant, years)).first;
    const auto neighbours = SuitabilityNeighbor::fromGardenPlant(plant, years);
    if (neighbours.empty()) continue;
    SuitabilityNeighbor n = neighbours.front();
    n.position = LatLng{frameOrigin.latitude + offset.northM / 110574.0,
                        frameOrigin.longitude + offset.eastM / metresPerDegLng};
    n.radiusM = cached->second;
    set.neighbors.push_back(std::move(n));
    set.offsets.push_back(offset);
    set.plantIds.push_back(plant.id);
  }
  return set;
}

}  // namespace grv
