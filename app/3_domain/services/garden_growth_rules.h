#pragma once
// GardenGrowthRules: the growth model and site vigour that the future projection of a garden
// runs on. GrowthModelRules is the real implementation (GrowthModel and SiteVigour); tests of
// the projection may give their own.
#include <memory>
#include <optional>

#include "app/3_domain/services/growth_model.h"

namespace grv {

struct Garden;
struct Plant;

class GardenGrowthRules {
 public:
  virtual ~GardenGrowthRules() = default;
  // The growth multiplier of a species at the garden's site, within 0.7 and 1.25.
  virtual double siteFactor(const Garden& garden, const Plant& species) const = 0;
  // The growth parameters of a species at a site; a width override replaces the species width.
  virtual GrowthParams forPlant(const Plant& species, double siteFactor, std::optional<double> widthOverride) const = 0;
  // The crown width at an age; 0 for an age of 0 or less.
  virtual double widthAtAge(double age, const GrowthParams& parameters) const = 0;
  // A start width moved towards the asymptotic width over a number of years; never below 0 and
  // never above the larger of the asymptotic and the start width; 0 years keep the start width.
  virtual double widthAfterYears(const GrowthParams& parameters, double years, double startWidth) const = 0;
};

// The rules of the garden analysis: SiteVigour::factorFor and GrowthModel.
class GrowthModelRules final : public GardenGrowthRules {
 public:
  double siteFactor(const Garden& garden, const Plant& species) const override;
  GrowthParams forPlant(const Plant& species, double siteFactor, std::optional<double> widthOverride) const override;
  double widthAtAge(double age, const GrowthParams& parameters) const override;
  double widthAfterYears(const GrowthParams& parameters, double years, double startWidth) const override;

  // One shared instance for the app.
  static std::shared_ptr<const GardenGrowthRules> shared();
};

}  // namespace grv
