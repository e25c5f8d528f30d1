#pragma once
// Climate match: a plant's needs against the numbers sampled at a site.
//
// Warmth bands: a plant's climate zone text names the bands it tolerates, R (0), M (1), W (2),
// S (3) and T (4), by heat sum in degree days: R 450..1500, M 1500..2400, W 2400..4000,
// S 4000..6500, T from 6500 on. Pure functions; no failures.
#include <cstdint>
#include <optional>
#include <string_view>

namespace grv {

struct Plant;

// The lowest and the highest warmth band of a climate zone text.
struct WarmthBandRange {
  int minBand = 0;
  int maxBand = 0;
  bool operator==(const WarmthBandRange&) const = default;
};

// The bands of the letters R, M, W, S, T in the text (either case, other characters ignored);
// none when it holds none of them.
std::optional<WarmthBandRange> warmthBandRange(std::string_view climatezone);

// The penalty (0 or more) of a heat sum outside the band range: rising to 0.3 within the last
// 10 % inside a bound, to 1.0 within 15 % beyond it, then one more per band step beyond. Bands
// outside 0..4 are clamped; a heat sum that is not finite gives 0.
double warmthPenaltyFromHeatSum(int minBand, int maxBand, double heatSum);

// The leading whole number of a hardiness zone label ("  10b" gives 10); none when the trimmed
// label does not start with a digit (or the number does not fit).
std::optional<std::int64_t> hardinessZoneFromLabel(std::string_view label);

// The moisture level 1..8 of a water balance reading in mm per year, piecewise linear
// (−140 or less: 1, 170 or more: 8); a reading that is not a number gives 1.
double siteMoistureFromReadings(double waterBalance);

// A plant's climate and soil needs as the world suitability compares them.
struct PlantClimateNeeds {
  std::int64_t moistureMin = 0;
  std::int64_t moistureMax = 0;
  std::int64_t zoneMin = 0;
  std::int64_t zoneMax = 0;
  std::int64_t fertilityNeed = 0;
  double phMin = 0;
  double phMax = 0;
  bool toleratesStones = false;  // the lime-and-stone tolerance text holds "r" in either case
  std::optional<int> warmthBandMin;
  std::optional<int> warmthBandMax;

  static PlantClimateNeeds fromPlant(const Plant& plant);
  bool operator==(const PlantClimateNeeds&) const = default;
};

// The six climate penalties of a plant at a world location; each 0 when the site fits.
struct PlantSuitability {
  double moisture = 0;
  double hardiness = 0;
  double fertility = 0;
  double ph = 0;
  double stones = 0;
  double warmth = 0;
  bool operator==(const PlantSuitability&) const = default;
};

// The site values, any of which may be absent (a value that is not finite counts as absent).
struct WorldSiteValues {
  std::optional<double> coarseFractionPercent;
  std::optional<std::int64_t> fertility;  // 1..6
  std::optional<double> heatSum;          // degree days
  std::optional<double> moisture;         // 1..8
  std::optional<double> ph;
  std::optional<std::int64_t> hardinessZone;
};

PlantSuitability evaluatePlantWorldSuitability(const PlantClimateNeeds& needs, const WorldSiteValues& site);

}  // namespace grv
