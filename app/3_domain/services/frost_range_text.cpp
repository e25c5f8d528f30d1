#include "app/3_domain/services/frost_range_text.h"

#include <string>

#include "app/3_domain/core/domain_log.h"
#include "app/3_domain/entities/plant.h"
#include "app/3_domain/services/climate_zones.h"

namespace grv {

std::string getFrostRangeLocalized(const Plant& plant, const TranslationLookup& lookup, TemperatureUnit unit) {
  const auto [lower, higher] = ClimateUtilsComplex::orderZones(std::to_string(plant.frostresistance_min),
                                                               std::to_string(plant.frostresistance_max));
  const TranslationArgs args = ClimateUtilsComplex::namedArgsForZones(lower, higher, unit);
  domainDiagnostic(DomainLogLevel::debug, [&] {
    return "Frost range: zones " + args.at("zoneMin") + ".." + args.at("zoneMax") + ", " + args.at("celsiusMin") +
           ".." + args.at("celsiusMax") + " " + args.at("unit");
  });
  return translate(lookup, "tFROSTRANGE_RANGE", args);
}

TranslationArgs frostRangeArgs(const Plant& plant, TemperatureUnit unit) {
  const auto [lower, higher] =
      FrostZoneUtils::orderZones(std::to_string(plant.frostresistance_min), std::to_string(plant.frostresistance_max));
  const auto low = FrostZoneUtils::zoneToDisplayRange(lower, unit);
  const auto high = FrostZoneUtils::zoneToDisplayRange(higher, unit);
  return TranslationArgs{
      {"zoneMin", lower},
      {"zoneMax", higher},
      {"celsiusMin", low ? std::to_string(low->min) : "?"},
      {"celsiusMax", high ? std::to_string(high->max) : "?"},
      {"unit", TemperatureDisplay::symbol(unit)},
  };
}

}  // namespace grv
