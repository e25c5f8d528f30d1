#pragma once
// GardenGrowthRules: the growth model and site vigour that the future projection of a garden
// runs on. The garden analysis rules provide the real implementation; the projection only
// relies on what is described here.
#include <optional>

namespace grv {

struct Garden;
struct Plant;

// The growth of a species' crown at one site.
struct GrowthParameters {
  double asymptoticWidth = 0.0;  // metres, the width the crown tends to
  double rate = 0.0;             // per year
};

class GardenGrowthRules {
 public:
  virtual ~GardenGrowthRules() = default;
  // The growth multiplier of a species at the garden's site, within 0.7 and 1.25.
  virtual double siteFactor(const Garden& garden, const Plant& species) const = 0;
  // The growth parameters of a species at a site; a width override replaces the species width.
  virtual GrowthParameters forPlant(const Plant& species, double siteFactor,
                                    std::optional<double> widthOverride) const = 0;
  // The crown width at an age; 0 for an age of 0 or less.
  virtual double widthAtAge(double age, const GrowthParameters& parameters) const = 0;
  // A start width moved towards the asymptotic width over a number of years; never below 0 and
  // never above the larger of the asymptotic and the start width; 0 years keep the start width.
  virtual double widthAfterYears(const GrowthParameters& parameters, double years, double startWidth) const = 0;
};

}  // namespace grv
