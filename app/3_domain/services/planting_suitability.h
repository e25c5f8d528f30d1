#pragma once
// Planting suitability: how well one plant suits one point of a garden.
//
// The checks run in a fixed order: frost (hardiness zone), soil type, pH, moisture (only with a
// site moisture), warmth (heat sum against the plant's warmth bands), fertility, stones, the EU
// list of invasive species, and the spacing to the plants standing nearby. The result is a
// penalty score, the reasons against the spot and the points in favour. Missing data skips the
// check that needs it; nothing fails.
//
// The spacing pieces are public, since the crowding timeline, guilds, underplanting, the survival
// game and the 2.5D planting aid reuse them: the projected crown radius of a planted plant, the
// neighbour records built from garden plants and the required spacing to each neighbour.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "app/3_domain/core/translation_lookup.h"
#include "app/3_domain/entities/garden_enums.h"
#include "app/3_domain/entities/lat_lng.h"

namespace grv {

struct Garden;
struct GardenPlant;

// What a reason is about. A point in favour carries the cause of the check it passed.
enum class SuitabilityCause {
  tooCold,
  tooWarm,
  soilType,
  phValue,
  tooWet,
  tooDry,
  moistureBorderline,
  warmthTooLow,
  warmthTooHigh,
  fertilityTooPoor,
  fertilityTooRich,
  stony,
  crowding,
  trunkTooClose,
  noUnderplanting,
  shallowRootCompetition,
  euInvasive,
};

// The verdict of a score: good below 0.6, moderate below 1.75, bad from 1.75 on.
enum class SuitabilityLevel { good, moderate, bad };

std::string toString(SuitabilityCause cause);  // "SuitabilityCause.tooWet"
std::string toString(SuitabilityLevel level);  // "SuitabilityLevel.good"
SuitabilityLevel suitabilityLevelOf(double score);

// One finding: a translation key for its sentence, a penalty (0 for a point in favour) and the
// sentence's named arguments ("name", "site", "limit"), absent where the check names none.
struct SuitabilityReason {
  SuitabilityCause cause = SuitabilityCause::tooCold;
  std::string key;
  double weight = 0;
  std::optional<TranslationArgs> args;
  bool operator==(const SuitabilityReason&) const = default;
};

struct SuitabilityResult {
  double score = 0;                          // the sum of the reasons' weights
  std::vector<SuitabilityReason> reasons;    // against the spot, in the order of the checks
  std::vector<SuitabilityReason> positives;  // in favour, weight 0, in the order of the checks

  // score ÷ 3 within 0..1: 0 is ideal, 1 unsuitable.
  double severity() const;
  // The reason with the largest weight (the first of equal ones); none without reasons.
  std::optional<SuitabilityReason> worst() const;
  SuitabilityLevel level() const { return suitabilityLevelOf(score); }
  bool operator==(const SuitabilityResult&) const = default;
};

// One standing plant point as the spacing checks see it.
struct SuitabilityNeighbor {
  LatLng position;
  double radiusM = 0;             // crown radius
  std::string rootType;           // the species' root type code
  bool sublayerPossible = false;  // planting beneath it is allowed
  int rank = 5;                   // layer rank 0..9 (A 0, B 1, C 2, D 3, E 4, F 5, H 6, G 7, K 8, W 9)
  std::string name;               // the species' common name

  // One neighbour per point of the garden plant (none without points), each with the plant's
  // projected crown radius, rank, root type, sublayer flag and name.
  static std::vector<SuitabilityNeighbor> fromGardenPlant(const GardenPlant& plant,
                                                          std::optional<int> projectionYears = std::nullopt);
  bool operator==(const SuitabilityNeighbor&) const = default;
};

// The spacing to one neighbour: the distance (rounded to whole metres), the distance required,
// and the broken rule (crowding, trunkTooClose or noUnderplanting), absent when it is kept.
struct NeighborSpacing {
  SuitabilityNeighbor neighbor;
  double distanceM = 0;
  double requiredM = 0;
  std::optional<SuitabilityCause> cause;
  bool operator==(const NeighborSpacing&) const = default;
};

// The crown radius of a planted plant: half the species width (0.5 m when the width is not above
// 0) without projection; with projection, half the growth model's width at its age plus the
// years (an unknown age counts 0), within 0.05 m and half the species width.
double projectedCrownRadiusM(const GardenPlant& plant, std::optional<int> projectionYears = std::nullopt);

// The spacing to each neighbour, tightest first (by distance ÷ required distance; a required
// distance of 0 sorts last, ties keep their order).
std::vector<NeighborSpacing> neighborSpacings(const LatLng& point, const GardenPlant& candidate,
                                              std::span<const SuitabilityNeighbor> neighbors,
                                              double candidateRadiusM);

// The spacing rule that the candidate at the point (with the given crown radius) breaks towards
// one neighbour, or none: the rule of neighborSpacings for a single neighbour, without the record.
std::optional<SuitabilityCause> brokenSpacing(const LatLng& point, const GardenPlant& candidate,
                                              const SuitabilityNeighbor& neighbor, double candidateRadiusM);

// The site moisture level 1..7 from the soil type, the water balance (mm per year) and the local
// wetness offset; a water balance that is not finite counts as absent.
double computeSiteMoisture(std::optional<SoilType> soilType, std::optional<double> waterBalance,
                           double siteMoistureOffset);

// The suitability of the candidate's species at the point. siteMoisture is the local wetness
// offset of the terrain (the moisture check runs only with a finite one); candidateMaxRadiusM
// the candidate's crown radius (by default half its species width, 0.25 m when that width is not
// above 0; a given radius that is not a finite number of 0 or more counts as not given).
SuitabilityResult evaluatePlantingSuitability(const LatLng& point, const Garden& garden, const GardenPlant& candidate,
                                              std::span<const SuitabilityNeighbor> neighbors = {},
                                              std::optional<double> siteMoisture = std::nullopt,
                                              std::optional<double> candidateMaxRadiusM = std::nullopt);

// Neighbours prepared once for a garden in its local metric frame (the survival game and the
// planting aid of the 2.5D view): three lists of equal length and the projection horizon.
struct SurvivalNeighborSet {
  // Metres east and north of the frame's origin.
  struct Offset {
    double eastM = 0;
    double northM = 0;
    bool operator==(const Offset&) const = default;
  };

  std::vector<SuitabilityNeighbor> neighbors;
  std::vector<Offset> offsets;
  std::vector<std::optional<std::int64_t>> plantIds;
  int years = 10;

  // One neighbour per (offset, plant) pair with points, placed at its offset in the frame around
  // frameOrigin (110574 m per degree of latitude, 111320 × max(|cos φ|, 0.01) m per degree of
  // longitude) with the plant's crown radius projected `years` ahead; plants without points are skipped.
  static SurvivalNeighborSet build(const std::vector<std::pair<Offset, GardenPlant>>& entries,
                                   const LatLng& frameOrigin, int years = 10);
};

}  // namespace grv
