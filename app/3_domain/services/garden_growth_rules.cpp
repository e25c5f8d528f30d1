#include "app/3_domain/services/garden_growth_rules.h"

#include "app/3_domain/services/site_vigour.h"

namespace grv {

double GrowthModelRules::siteFactor(const Garden& garden, const Plant& species) const {
  return SiteVigour::factorFor(garden, species);
}

GrowthParams GrowthModelRules::forPlant(const Plant& species, double siteFactor,
                                        std::optional<double> widthOverride) const {
  return GrowthModel::forPlant(species, std::nullopt, siteFactor, widthOverride);
}

double GrowthModelRules::widthAtAge(double age, const GrowthParams& parameters) const {
  return GrowthModel::widthAtAge(age, parameters);
}

double GrowthModelRules::widthAfterYears(const GrowthParams& parameters, double years, double startWidth) const {
  return GrowthModel::widthAfterYears(parameters, years, startWidth);
}

std::shared_ptr<const GardenGrowthRules> GrowthModelRules::shared() {
  static const auto rules = std::make_shared<const GrowthModelRules>();
  return rules;
}

}  // namespace grv
