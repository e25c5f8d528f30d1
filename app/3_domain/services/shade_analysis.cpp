#include "app/3_domain/services/shade_analysis.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <map>
#include <numbers>
#include <utility>

#include "app/3_domain/entities/plant.h"
#include "app/3_domain/services/sun_model.h"

namespace grv {

namespace {

constexpr double kShadePi = std::numbers::pi;

// Clamped into lo..hi; not a number gives lo.
double shadeClamp(double v, double lo, double hi) { return v >= lo ? std::min(v, hi) : lo; }

bool shadeUsable(double v, double above) { return std::isfinite(v) && v > above; }

bool shadeCastsNoShade(PlantStatus status) {
  return status == PlantStatus::dead || status == PlantStatus::transplanted;
}

struct ShadeDayWindow {
  SunModel sun;
  double weight = 0.0;
  double leafCover = 0.0;
};

struct ShadeCrownCaster {
  LocalOffset at;
  double width = 0.0;
  double height = 0.0;  // above the sample height
  double density = 0.0;
  bool evergreen = false;
  std::string name;
};

struct ShadeEdgeCaster {
  LocalOffset p1, p2;
  double height = 0.0;  // above the sample height
  double density = 0.0;
  std::string label;
  std::optional<LocalOffset> normal;
};

double shadeMiddayFactor(double hour) {
  if (hour >= 11.0 && hour <= 14.0) return 1.8;
  if (hour <= 10.5 || hour >= 14.5) return 1.0;
  return hour < 11.0 ? 1 + 0.8 * (hour - 10.5) / 0.5 : 1 + 0.8 * (14.5 - hour) / 0.5;
}

double shadeCrownCover(const ShadeCrownCaster& c, const ShadeDayWindow& window, const LocalOffset& p) {
  const double d = c.evergreen ? c.density : c.density * leafFactor(window.leafCover);
  if (d <= 0.02) return 0.0;
  const double length = window.sun.shadowLength(c.height);
  if (length <= 0.05) return 0.0;
  const double back = std::max(0.153 * c.width, 0.06);
  const double along = std::max((length + back) / 2, c.width / 2);
  const double across = std::max(c.width / 2, 0.12);
  const double dx = window.sun.shadowDx, dy = window.sun.shadowDy;
  const double centreE = c.at.east + dx * (length - back) / 2;
  const double centreN = c.at.north + dy * (length - back) / 2;
  const double oe = p.east - centreE, on = p.north - centreN;
  const double u = oe * dx + on * dy;
  const double v = oe * -dy + on * dx;  // the shadow direction turned a quarter to the left
  const double q = std::sqrt((u / along) * (u / along) + (v / across) * (v / across));
  if (!(q < 1)) return 0.0;
  if (q <= 0.8) return d;
  return shadeClamp(d * (1 - (q - 0.8) / 0.2), 0.0, d);
}

double shadeEdgeCover(const ShadeEdgeCaster& e, const SunModel& sun, const LocalOffset& p) {
  const double length = sun.shadowLength(e.height);
  if (length <= 0.05) return 0.0;
  const double dx = sun.shadowDx, dy = sun.shadowDy;
  if (e.normal && (e.normal->east != 0 || e.normal->north != 0) && e.normal->east * dx + e.normal->north * dy <= 0)
    return 0.0;  // the edge faces the sun
  const std::array<LocalOffset, 4> quad{e.p1, e.p2, LocalOffset{e.p2.east + length * dx, e.p2.north + length * dy},
                                        LocalOffset{e.p1.east + length * dx, e.p1.north + length * dy}};
  bool positive = false, negative = false;
  for (std::size_t k = 0; k < 4; ++k) {
    const LocalOffset& a = quad[k];
    const LocalOffset& b = quad[(k + 1) % 4];
    const double cross = (b.east - a.east) * (p.north - a.north) - (b.north - a.north) * (p.east - a.east);
    if (cross > 1e-9) positive = true;
    if (cross < -1e-9) negative = true;
  }
  if (positive == negative) return 0.0;  // both signs (outside) or none (degenerate)
  const double t = ((p.east - e.p1.east) * dx + (p.north - e.p1.north) * dy) / length;
  if (t <= 0.75) return e.density;
  return e.density * shadeClamp(1 - (t - 0.75) / 0.25, 0.0, 1.0);
}

ShadeAssessment shadeSunny(ShadeLevel tolerance, bool noSun) {
  ShadeAssessment a;
  a.tolerance = tolerance;
  a.noSun = noSun;
  return a;
}

// Hash combination of the signature (the 64-bit variant of the usual golden-ratio mix).
void shadeMix(std::uint64_t& seed, std::uint64_t value) {
  seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
}

std::uint64_t shadeBits(double v) { return std::bit_cast<std::uint64_t>(v); }

std::uint64_t shadeMicroDegrees(double degrees) {
  const double scaled = degrees * 1e6;
  if (std::isfinite(scaled) && std::abs(scaled) < 9e18) return static_cast<std::uint64_t>(std::llround(scaled));
  return shadeBits(scaled);
}

void shadeMixOptional(std::uint64_t& seed, const std::optional<double>& v) {
  shadeMix(seed, v ? shadeBits(*v) : 0x6e6f6e65ULL);
}

}  // namespace

ShadeLevel ShadeLevelX::fromTolerance(std::int64_t tolerance) {
  static constexpr ShadeLevel kLevels[] = {ShadeLevel::sun, ShadeLevel::light, ShadeLevel::partial, ShadeLevel::full};
  return kLevels[std::clamp<std::int64_t>(tolerance, 1, 4) - 1];
}

std::string_view ShadeLevelX::toleranceKey(ShadeLevel level) {
  switch (level) {
    case ShadeLevel::sun: return "tSHADOWTOLERANCE1";
    case ShadeLevel::light: return "tSHADOWTOLERANCE2";
    case ShadeLevel::partial: return "tSHADOWTOLERANCE3";
    case ShadeLevel::full: break;
  }
  return "tSHADOWTOLERANCE4";
}

double PlantShadeSize::widthOf(const GardenPlant& plant) {
  if (plant.diameter && shadeUsable(*plant.diameter, 0.05)) return *plant.diameter;
  if (shadeUsable(plant.plant->width, 0.05)) return plant.plant->width;
  return 0.5;
}

double PlantShadeSize::heightOf(const GardenPlant& plant, double crownWidthM, const HeightEstimateFn& estimate,
                                double siteFactor) {
  if (plant.height && shadeUsable(*plant.height, 0.02)) return *plant.height;
  if (estimate) {
    const double estimated = estimate(plant.gpAge().value_or(1), *plant.plant, crownWidthM, siteFactor);
    if (shadeUsable(estimated, 0.02)) return estimated;
  }
  if (shadeUsable(plant.plant->height, 0.02)) return plant.plant->height;
  return 0.4;
}

double leafFactor(double leafCover) { return 0.12 + 0.88 * shadeClamp(leafCover, 0.0, 1.0); }

double castShadowDensity(const Plant& plant, PlantStatus status, double leafCover) {
  if (shadeCastsNoShade(status)) return 0.0;
  double base = 0.62;
  switch (plant.shadowtolerance) {
    case 1: base = 0.5; break;
    case 2: base = 0.6; break;
    case 3: base = 0.73; break;
    case 4: base = 0.85; break;
    default: break;
  }
  return plant.evergreen ? base : base * leafFactor(leafCover);
}

double seasonWeightFor(const Plant& plant, int dayOfYear, double latitude) {
  if (plant.evergreen) return 1.0;
  return shadeClamp(SunModel::leafCoverForDay(dayOfYear, latitude), 0.0, 1.0);
}

std::vector<LocalOffset> outwardNormals(const std::vector<LocalOffset>& polygon) {
  const std::size_t n = polygon.size();
  if (n < 3) return std::vector<LocalOffset>(n);
  double sum = 0.0;
  for (std::size_t i = 0; i < n; ++i) {
    const LocalOffset& a = polygon[i];
    const LocalOffset& b = polygon[(i + 1) % n];
    sum += a.east * b.north - b.east * a.north;
  }
  const double s = sum >= 0 ? 1.0 : -1.0;
  std::vector<LocalOffset> normals;
  normals.reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    const LocalOffset& a = polygon[i];
    const LocalOffset& b = polygon[(i + 1) % n];
    normals.push_back({s * (b.north - a.north), -s * (b.east - a.east)});
  }
  return normals;
}

double originDistanceToSegment(const LocalOffset& p1, const LocalOffset& p2) {
  const double dx = p2.east - p1.east, dy = p2.north - p1.north;
  const double lengthSq = dx * dx + dy * dy;
  if (lengthSq < 1e-9) return std::hypot(p1.east, p1.north);
  const double t = shadeClamp(-(p1.east * dx + p1.north * dy) / lengthSq, 0.0, 1.0);
  return std::hypot(p1.east + t * dx, p1.north + t * dy);
}

std::uint64_t shadeInputSignature(std::span<const GardenPlant> plants, std::span<const ShadeStructure> structures) {
  std::uint64_t seed = plants.size();
  for (const GardenPlant& gp : plants) {
    shadeMix(seed, gp.id ? static_cast<std::uint64_t>(*gp.id) : 0x6e6f6e65ULL);
    shadeMixOptional(seed, gp.diameter);
    shadeMixOptional(seed, gp.height);
    const auto age = gp.gpAge();
    shadeMix(seed, age ? static_cast<std::uint64_t>(*age) : 0x6e6f6e65ULL);
    shadeMix(seed, static_cast<std::uint64_t>(gp.plantStatus));
    shadeMix(seed, static_cast<std::uint64_t>(gp.plant->id));
    for (const LatLng& p : gp.geoLatLngPoints()) {
      shadeMix(seed, shadeMicroDegrees(p.latitude));
      shadeMix(seed, shadeMicroDegrees(p.longitude));
    }
  }
  for (const ShadeStructure& s : structures) {
    shadeMix(seed, shadeBits(s.heightM));
    shadeMix(seed, s.closed ? 1 : 0);
    shadeMix(seed, s.ring.size());
    for (const LatLng& p : s.ring) {
      shadeMix(seed, shadeMicroDegrees(p.latitude));
      shadeMix(seed, shadeMicroDegrees(p.longitude));
    }
  }
  return seed;
}

ShadeLevel ShadeAnalysis::levelFor(double fraction) {
  if (fraction < 0.12) return ShadeLevel::sun;
  if (fraction < 0.35) return ShadeLevel::light;
  if (!(fraction < 0.62)) return ShadeLevel::full;
  return ShadeLevel::partial;
}

ShadeAssessment ShadeAnalysis::forPoint(std::span<const GardenPlant> plants, const LatLng& point,
                                        std::int64_t tolerance, const ShadePointOptions& options) {
  const ShadeLevel tolerated = ShadeLevelX::fromTolerance(tolerance);
  if (!std::isfinite(point.latitude) || !std::isfinite(point.longitude)) return shadeSunny(tolerated, true);
  const double latitude = point.latitude;
  const LocalMetricFrame frame(point);
  const double sampleHeight = std::isfinite(options.sampleHeightM) ? options.sampleHeightM : 0.0;

  // Days and hours.
  static constexpr int kSampleDays[] = {20, 61, 101, 142, 182, 223, 263, 304, 344};
  std::vector<int> days;
  if (options.dayOfYear) {
    days.push_back(*options.dayOfYear);
  } else {
    days.assign(std::begin(kSampleDays), std::end(kSampleDays));
  }
  const int hoursPerDay = options.dayOfYear ? 24 : 12;
  bool hadSun = false;
  std::vector<ShadeDayWindow> windows;
  for (int day : days) {
    const double dayWeight =
        options.dayOfYear || !options.seasonWeight ? 1.0 : shadeClamp(options.seasonWeight(day), 0.0, 1.0);
    if (dayWeight <= 0.01) continue;
    const SunTimes times = SunModel::timesFor(day, latitude);
    if (times.polarNight) continue;
    hadSun = true;
    const double start = std::max(times.sunrise + 0.35, 9.0);
    const double end = std::min(times.sunset - 0.35, 17.0);
    if (!(start < end)) continue;
    const double floor = std::min(SunModel::at(day, 12.0, latitude).altitude / 2, 0.13962634);
    const double leaf = SunModel::leafCoverForDay(day, latitude);
    for (int i = 0; i < hoursPerDay; ++i) {
      const double hour = start + (i + 0.5) * (end - start) / hoursPerDay;
      const SunModel sun = SunModel::at(day, hour, latitude);
      if (!(sun.altitude > 0.005) || sun.altitude < floor) continue;
      windows.push_back({sun, shadeClamp(std::sin(sun.altitude), 0.0, 1.0) * shadeMiddayFactor(hour) * dayWeight, leaf});
    }
  }
  if (!hadSun) return shadeSunny(tolerated, true);
  if (windows.empty()) return shadeSunny(tolerated, false);

  // Reach: nothing farther than reach × its height (plus a crown's width) shades the point.
  double lowest = windows.front().sun.altitude;
  for (const auto& w : windows) lowest = std::min(lowest, w.sun.altitude);
  const double reach = std::min(1 / std::tan(std::max(lowest, 0.05)), 8.0);

  std::vector<ShadeCrownCaster> crowns;
  for (const GardenPlant& gp : plants) {
    if (options.excludeId && gp.id == options.excludeId) continue;
    if (shadeCastsNoShade(gp.plantStatus)) continue;
    const double density = castShadowDensity(*gp.plant, gp.plantStatus, 1.0);
    if (density <= 0.02) continue;
    const double width = PlantShadeSize::widthOf(gp);
    const double height = PlantShadeSize::heightOf(gp, width, options.heightEstimate) - sampleHeight;
    if (!(height > 0.05)) continue;
    for (const LatLng& p : gp.geoLatLngPoints()) {
      const LocalOffset at = frame.toLocal(p);
      if (std::hypot(at.east, at.north) <= height * reach + width)
        crowns.push_back({at, width, height, density, gp.plant->evergreen, gp.plant->name_common});
    }
  }
  std::vector<ShadeEdgeCaster> edges;
  for (const ShadeStructure& s : options.structures) {
    const double height = s.heightM - sampleHeight;
    if (!(height > 0.05) || s.ring.size() < 2) continue;
    std::vector<LocalOffset> pts;
    pts.reserve(s.ring.size());
    for (const LatLng& p : s.ring) pts.push_back(frame.toLocal(p));
    const std::vector<LocalOffset> normals = s.closed ? outwardNormals(pts) : std::vector<LocalOffset>{};
    const std::size_t edgeCount = s.closed ? pts.size() : pts.size() - 1;
    for (std::size_t i = 0; i < edgeCount; ++i) {
      const LocalOffset& a = pts[i];
      const LocalOffset& b = pts[(i + 1) % pts.size()];
      if (!(originDistanceToSegment(a, b) <= height * reach)) continue;
      std::optional<LocalOffset> normal;
      if (s.closed) normal = normals[i];
      edges.push_back({a, b, height, shadeClamp(s.density, 0.0, 1.0), s.label, normal});
    }
  }
  if (crowns.empty() && edges.empty()) return shadeSunny(tolerated, false);

  std::vector<LocalOffset> samples{kLocalOrigin};
  const double r = 0.7 * options.sampleRadiusM;
  if (r > 0.15) samples = {kLocalOrigin, {r, 0}, {-r, 0}, {0, r}, {0, -r}};
  const double perSample = 1.0 / static_cast<double>(samples.size());

  std::map<std::string, double> contributions;
  double weightedShade = 0.0, weightSum = 0.0;
  std::size_t shadedWindows = 0;
  for (const ShadeDayWindow& window : windows) {
    double shade = 0.0;
    for (const LocalOffset& p : samples) {
      double light = 1.0;
      for (const ShadeCrownCaster& c : crowns) {
        const double cover = shadeCrownCover(c, window, p);
        if (cover <= 0) continue;
        light *= 1 - cover;
        if (!c.name.empty()) contributions[c.name] += cover * window.weight * perSample;
      }
      for (const ShadeEdgeCaster& e : edges) {
        const double cover = shadeEdgeCover(e, window.sun, p);
        if (cover <= 0) continue;
        light = std::min(light, 1 - cover);
        if (!e.label.empty()) contributions[e.label] += cover * window.weight * perSample;
      }
      shade += (1 - light) * perSample;
    }
    weightedShade += window.weight * shade;
    weightSum += window.weight;
    if (shade > 0.15) ++shadedWindows;
  }
  if (!(weightSum > 0)) return shadeSunny(tolerated, false);

  ShadeAssessment result;
  result.fraction = shadeClamp(weightedShade / weightSum, 0.0, 1.0);
  result.level = levelFor(result.fraction);
  result.tolerance = tolerated;
  result.shadedShare = static_cast<double>(shadedWindows) / static_cast<double>(windows.size());
  std::vector<std::pair<std::string, double>> ranked(contributions.begin(), contributions.end());
  std::stable_sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
  for (std::size_t i = 0; i < ranked.size() && i < 3; ++i) result.topCasters.push_back(ranked[i].first);
  return result;
}

std::optional<ShadeAssessment> ShadeAnalysis::forPlant(std::span<const GardenPlant> plants, const GardenPlant& plant,
                                                       std::optional<LatLng> at,
                                                       std::span<const ShadeStructure> structures,
                                                       const HeightEstimateFn& heightEstimate) {
  if (!at) at = plant.firstGeoPoint();
  if (!at) return std::nullopt;
  const double width = PlantShadeSize::widthOf(plant);
  const double height = PlantShadeSize::heightOf(plant, width, heightEstimate);
  const double latitude = at->latitude;
  const Plant& species = *plant.plant;
  ShadePointOptions options;
  options.excludeId = plant.id;
  options.sampleHeightM = height * 0.5;
  options.sampleRadiusM = width / 2;
  options.seasonWeight = [&species, latitude](int day) { return seasonWeightFor(species, day, latitude); };
  options.structures = structures;
  options.heightEstimate = heightEstimate;
  if (plant.id) return forPoint(plants, *at, species.shadowtolerance, options);
  // A plant not stored yet has no id: its own crowns are left out by value.
  std::vector<GardenPlant> others;
  for (const GardenPlant& gp : plants)
    if (!(gp == plant)) others.push_back(gp);
  return forPoint(others, *at, species.shadowtolerance, options);
}

std::vector<ShadeAssessment> ShadeAnalysis::forPlantCopies(std::span<const GardenPlant> plants,
                                                           std::span<const ShadeStructure> structures,
                                                           const GardenPlant& plant,
                                                           const HeightEstimateFn& heightEstimate) {
  std::vector<ShadeAssessment> out;
  for (const LatLng& p : plant.geoLatLngPoints()) {
    if (auto assessment = forPlant(plants, plant, p, structures, heightEstimate)) out.push_back(std::move(*assessment));
  }
  return out;
}

std::vector<ShadeCaster> shadeCasters(std::span<const ShadeCasterCandidate> candidates, const LocalOffset& spot,
                                      double latitude, double heightAtSpot) {
  const double lat = std::isfinite(latitude) ? latitude : 0.0;
  const double elevation = shadeClamp(90 - std::abs(lat), 15, 75) * kShadePi / 180.0;
  const double reference = lat >= 0 ? kShadePi : 0.0;
  const double heightAt = std::isfinite(heightAtSpot) ? heightAtSpot : 0.0;
  std::vector<ShadeCaster> found;
  for (const ShadeCasterCandidate& c : candidates) {
    const double rise = c.heightM - heightAt;
    if (!std::isfinite(rise) || rise < 1) continue;
    const double de = c.at.east - spot.east, dn = c.at.north - spot.north;
    const double d = std::hypot(de, dn);
    if (!(d >= 0.3 && d <= 40)) continue;
    double off = std::fmod(std::abs(std::atan2(de, dn) - reference), 2 * kShadePi);
    if (off > kShadePi) off = 2 * kShadePi - off;
    if (off > kShadePi / 3) continue;
    if (d <= rise / std::tan(elevation)) found.push_back({c.at, c.heightM, d, c.name});
  }
  std::stable_sort(found.begin(), found.end(),
                   [](const ShadeCaster& a, const ShadeCaster& b) { return a.distanceM < b.distanceM; });
  if (found.size() > 3) found.resize(3);
  return found;
}

}  // namespace grv
