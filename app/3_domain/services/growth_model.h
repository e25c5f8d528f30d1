#pragma once
// GrowthModel: how large a plant of a catalogue species is at an age, and how old a plant is
// that has a given crown width or trunk diameter.
//
// Crown width and height follow Chapman-Richards curves whose parameters come from the species
// record (typical height and width, extreme height, growth rate class, maximum age, optional
// years to maturity, and the first letter of its category, the layer code). A site factor
// (the site vigour of the garden, 0.7 to 1.25) shortens or lengthens the years to maturity. The
// trunk diameter at breast height (BHD, centimetres) follows the crown by a fixed power law.
//
// Everything is static and pure: no state, no failures. Inputs that are not numbers, negative
// sizes and ages of 0 or less give the documented defaults or 0; every clamp is NaN-safe (a NaN
// takes the lower bound).
#include <cstdint>
#include <optional>
#include <string_view>

namespace grv {

struct Plant;

// The derived curve parameters of one plant.
struct GrowthParams {
  double heightMaxM = 10.0;             // asymptotic height, 0.05..130 m
  double heightExtremeM = 10.0;         // upper bound of heights scaled from a width, heightMaxM..3 × heightMaxM
  double widthMaxM = 7.0;               // asymptotic crown width, 0.05..80 m
  std::int64_t ageMaxYears = 100;       // 1..5000
  double heightMaturityYears = 40.0;    // years until the height reaches about 95 %
  double widthMaturityYears = 54.0;     // 1.35 × heightMaturityYears
  double heightRateK = 0.075;           // 3 / heightMaturityYears
  double widthRateK = 3.0 / 54.0;       // 3 / widthMaturityYears
  std::int64_t growrate = 3;            // growth rate class 1..5

  bool operator==(const GrowthParams&) const = default;
};

class GrowthModel {
 public:
  // The parameters of a species; the overrides replace its height or width.
  static GrowthParams forPlant(const Plant& plant, std::optional<double> heightOverride = std::nullopt,
                               double siteFactor = 1.0, std::optional<double> widthOverride = std::nullopt);
  // The parameters from the species values. A height that is not a number counts as 10 m, a
  // width that is not a number as 0.7 × the height; the maturity years count when at least 1.
  static GrowthParams fromPlant(std::int64_t growrate, std::string_view layerCode, std::int64_t ageMax,
                                double height, double width, std::optional<double> maturityYears = std::nullopt,
                                std::optional<double> plantHeightExtreme = std::nullopt, double siteFactor = 1.0);

  // max × (1 − e^(−k·t))^p within 0..max; 0 for t, k or max of 0 or less.
  static double chapmanRichards(double t, double max, double k, double p);
  static double widthAtAge(double age, const GrowthParams& params);
  static double heightAtAge(double age, const GrowthParams& params);

  // The crown width at an age on an average site, rounded to 2 decimals (0.05 when the curve
  // gives no finite value). This is the shape GardenPlant::fromPlant takes as its estimator.
  static double estimatedWidthAtAge(std::int64_t ageYears, const Plant& plant);
  // The same on a site with the given site factor.
  static double estimatedWidthAtAgeOnSite(std::int64_t ageYears, const Plant& plant, double siteFactor);
  // The height of a plant whose crown width is known: the curve height at the age scaled by the
  // square root of (width ÷ curve width), within 0.05 m and the extreme height, rounded to 2
  // decimals. Never fails.
  static double estimatedHeightFromGP(std::int64_t ageYears, const Plant& plant, double currentWidth,
                                      double siteFactor = 1.0);
  // A start width moved towards the species width over the years (negative years run
  // backwards); within 0 and the larger of the species width and the start width.
  static double widthAfterYears(const GrowthParams& params, double years, double startWidth);

  static double juvenileIncrementFromGrowrate(std::int64_t growrate);
  static bool isWoodyLayer(std::string_view layerCode);

  // Whole-year ages from a crown width (0 for a width of 0 or less; the maximum age for a width
  // beyond the curve's reach) and from a trunk diameter in cm.
  static std::int64_t estimateAgeFromCrownWidth(const Plant& plant, double crownWidth);
  static std::int64_t ageForWidth(const GrowthParams& params, double width);
  static std::int64_t estimateAgeFromBHD(const Plant& plant, double bhdCm);

  // Crown (m) and trunk diameter (cm) of a solitary tree: BHD = 2.07 × crown^1.264.
  static double estimateCrownFromBHD(double bhdCm);
  static double estimateBHDFromCrown(double crownM);

  // The trunk diameter at an age: the crown estimate, plus the veteran increment for every year
  // beyond the crown's maturity (at most 3 × the trunk of a crown at 95 % of the species width);
  // within 0..400 cm.
  static double trunkDiameterCmAtAge(std::int64_t ageYears, const GrowthParams& params);
  // The height maturity in whole years, within 1..the maximum age.
  static std::int64_t maturityAgeYears(const GrowthParams& params);
};

// The yearly trunk growth of an old tree in cm: 0.06 + 0.03 × the growth rate (clamped to 1..5).
double veteranTrunkCmPerYear(std::int64_t growrate);

}  // namespace grv
