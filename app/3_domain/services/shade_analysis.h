#pragma once
// How much shade falls on a spot over the growing year, and who casts it. The sun is sampled over
// chosen days and daytime hours; the crowns of the garden's plants cast elliptic shadows and the
// edges of structures (walls, fences, buildings) swept ones, on the point and a few points around
// it. Also the standard sizes of a placed plant, the shadow density of a crown, and the quick
// query of the trees that shade a spot around noon. Pure and synchronous; nothing is stored.
//
// Plant sizes can come from the growth model: callers pass its height estimate as a
// HeightEstimateFn (age in years, catalogue plant, crown width, site factor → metres). Without
// one the catalogue height stands in.
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/3_domain/services/spot_shade.h"
#include "app/3_domain/entities/garden_plant.h"
#include "app/3_domain/entities/lat_lng.h"
#include "app/3_domain/services/local_metric_frame.h"

namespace grv {

struct Plant;

// Ordered: callers compare the index (too shady when the level's index exceeds the tolerance's).
enum class ShadeLevel { sun, light, partial, full };

struct ShadeLevelX {
  // The level a shade tolerance (1 wants full sun … 4 bears full shade) tolerates: tolerance − 1
  // clamped into sun..full.
  static ShadeLevel fromTolerance(std::int64_t tolerance);
  // "tSHADOWTOLERANCE1" (sun) … "tSHADOWTOLERANCE4" (full).
  static std::string_view toleranceKey(ShadeLevel level);
};

struct ShadeAssessment {
  double fraction = 0.0;     // weighted mean shade over the sampled hours, 0..1
  double shadedShare = 0.0;  // share of sampled hours with shade above 0.15
  ShadeLevel level = ShadeLevel::sun;
  ShadeLevel tolerance = ShadeLevel::sun;
  std::vector<std::string> topCasters;  // up to three names, largest contribution first
  bool noSun = false;                   // no day could be sampled at all
  bool operator==(const ShadeAssessment&) const = default;
  // The plain value that the rules weighing shade (vitality, the underplanting field) take.
  SpotShade spot() const { return SpotShade{static_cast<int>(level), static_cast<int>(tolerance), fraction}; }
};

// One shade-casting structure.
struct ShadeStructure {
  std::vector<LatLng> ring;  // footprint outline (closed) or polyline (open)
  bool closed = false;       // a building or structure area; else a wall or fence
  double heightM = 0.0;
  double density = 0.88;
  std::string label;         // caster name, may be empty
};

// The modelled height in metres of a plant of that age and crown width at a site.
using HeightEstimateFn =
    std::function<double(std::int64_t ageYears, const Plant& plant, double crownWidthM, double siteFactor)>;

struct PlantShadeSize {
  // The measured diameter when finite and above 0.05 m, else the catalogue width when so, else 0.5 m.
  static double widthOf(const GardenPlant& plant);
  // The measured height when finite and above 0.02 m; else the estimate for the plant's age (1
  // when unknown) when finite and above 0.02 m; else the catalogue height when so; else 0.4 m.
  static double heightOf(const GardenPlant& plant, double crownWidthM, const HeightEstimateFn& estimate = {},
                         double siteFactor = 1.0);
};

// 0.12 + 0.88 × cover (cover clamped to 0..1; not a number counts 0): a bare deciduous crown still
// casts 12 % of its shadow.
double leafFactor(double leafCover);
// The shadow density of a crown: 0 for dead and transplanted plants; else by shade tolerance
// (1: 0.5, 2: 0.6, 3: 0.73, 4: 0.85, other: 0.62), times leafFactor for a deciduous plant.
double castShadowDensity(const Plant& plant, PlantStatus status, double leafCover);
// How much shade matters to a plant on a day: 1 for an evergreen, else the leaf cover of the day.
double seasonWeightFor(const Plant& plant, int dayOfYear, double latitude);

// One outward normal (not normalised) per edge of a polygon (point i to i + 1, the last to the
// first); (0, 0) for each point of fewer than 3.
std::vector<LocalOffset> outwardNormals(const std::vector<LocalOffset>& polygon);
// The distance of the origin from the segment p1–p2 (p1 for a segment shorter than about 3e-5 m).
double originDistanceToSegment(const LocalOffset& p1, const LocalOffset& p2);

// A change key of the inputs of shade warnings: plants (id, sizes, age, status, catalogue id,
// points to 1e-6 degrees) and structures (height, closed flag, points). In memory only.
std::uint64_t shadeInputSignature(std::span<const GardenPlant> plants, std::span<const ShadeStructure> structures);

struct ShadePointOptions {
  std::optional<int> dayOfYear;         // that day alone, 24 samples; else nine days of 12
  std::optional<std::int64_t> excludeId;  // the garden plant whose crowns take no part
  double sampleHeightM = 0.0;           // height of the sampled point above ground
  double sampleRadiusM = 0.0;           // above 0.15 / 0.7 m: five sample points
  std::function<double(int dayOfYear)> seasonWeight;  // weight of each sampled day (not with dayOfYear)
  std::span<const ShadeStructure> structures;
  HeightEstimateFn heightEstimate;
};

class ShadeAnalysis {
 public:
  // The shade on the point for a plant of that shade tolerance. A point that is not finite has no
  // sun (noSun); a sample height that is not finite counts as 0; a season weight is clamped to
  // 0..1 (not a number: 0).
  static ShadeAssessment forPoint(std::span<const GardenPlant> plants, const LatLng& point, std::int64_t tolerance,
                                  const ShadePointOptions& options = {});
  // The shade on the middle of the plant's crown (at `at`, else its first point) over the nine
  // sample days weighted by its own season, ignoring all its own copies; none without a point.
  static std::optional<ShadeAssessment> forPlant(std::span<const GardenPlant> plants, const GardenPlant& plant,
                                                 std::optional<LatLng> at = std::nullopt,
                                                 std::span<const ShadeStructure> structures = {},
                                                 const HeightEstimateFn& heightEstimate = {});
  // forPlant at each of the plant's points, in point order.
  static std::vector<ShadeAssessment> forPlantCopies(std::span<const GardenPlant> plants,
                                                     std::span<const ShadeStructure> structures,
                                                     const GardenPlant& plant,
                                                     const HeightEstimateFn& heightEstimate = {});
  // sun below 0.12, light below 0.35, full from 0.62 (and for not a number), else partial.
  static ShadeLevel levelFor(double fraction);
};

// A tree that may shade a spot (candidate of shadeCasters) and one that does.
struct ShadeCasterCandidate {
  LocalOffset at;
  double heightM = 0.0;
  std::string name;
};

struct ShadeCaster {
  LocalOffset at;
  double heightM = 0.0;
  double distanceM = 0.0;
  std::string name;
  bool operator==(const ShadeCaster&) const = default;
};

// The trees that shade the spot around noon at the equinox: at least 1 m taller than the height
// at the spot, 0.3 to 40 m away, within 60° of due south (due north in the southern hemisphere)
// and near enough for their shadow at the sun's noon elevation (90° − |latitude|, within 15..75°).
// The nearest three, nearest first. Heights that are not finite cast nothing; a height at the spot
// or a latitude that is not finite counts as 0.
std::vector<ShadeCaster> shadeCasters(std::span<const ShadeCasterCandidate> candidates, const LocalOffset& spot,
                                      double latitude, double heightAtSpot);

}  // namespace grv
