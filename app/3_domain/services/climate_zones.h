#pragma once
// Hardiness zones as temperature ranges in the user's temperature unit.
//
// Three conversions with visibly different results, each kept as the views show it:
// FrostZoneUtils (the plant frost range of the plant views: 5 °F steps, Celsius by truncating
// division), ClimateUtilsComplex (zone texts with half-zone letters, for translated frost range
// texts and the garden's zone: whole zones span 10 °F, zones limited to 1..13, Celsius rounded)
// and ClimateUtilsSimple (integer zones of the garden animals).
//
// Zone texts are one or two decimal digits, optionally followed by a or b in either case, with
// blanks around them; ClimateUtilsComplex also allows blanks between the digits and the letter.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "app/3_domain/core/translation_lookup.h"
#include "app/3_domain/services/temperature_display.h"

namespace grv {

// A temperature range (minimum, maximum) in whole degrees.
struct ZoneTemperatureRange {
  int min = 0;
  int max = 0;
  bool operator==(const ZoneTemperatureRange&) const = default;
};

struct FrostZoneUtils {
  // The range in the unit; none for a text that is not a zone text. Fahrenheit: minimum
  // number × 10 − 70 (+5 for b), maximum + 5.
  static std::optional<ZoneTemperatureRange> zoneToDisplayRange(std::string_view zone, TemperatureUnit unit);
  // The Fahrenheit range converted to °C by whole-number division toward zero.
  static std::optional<ZoneTemperatureRange> zoneToCelsius(std::string_view zone);
  // The two texts as (lower, higher) by the rank number × 10 (+1 for b); a text that is not a
  // zone ranks 9999; equal ranks keep the given order.
  static std::pair<std::string, std::string> orderZones(std::string_view first, std::string_view second);
};

struct ClimateUtilsComplex {
  // As FrostZoneUtils::orderZones, reading zone texts with blanks between digits and letter.
  static std::pair<std::string, std::string> orderZones(std::string_view first, std::string_view second);
  // The range in the unit; {0, 0} for a text that is not a zone text.
  static ZoneTemperatureRange zoneStringToDisplayRange(std::string_view zone, TemperatureUnit unit);
  // The named arguments of "tFROSTRANGE_RANGE": "zoneMin" and "zoneMax" (the zone labels, or the
  // texts themselves when they are no zone), "celsiusMin" (the minimum of the lower zone) and
  // "celsiusMax" (the maximum of the upper zone) in the unit, and "unit".
  static TranslationArgs namedArgsForZones(std::string_view lowerZone, std::string_view upperZone,
                                           TemperatureUnit unit);
};

struct ClimateUtilsSimple {
  // "min – max" in the unit, without symbol (Fahrenheit: zone × 10 − 60 to zone × 10 − 55; zones
  // beyond ±10⁹ count as ±10⁹).
  static std::string usdaZoneToDisplayRange(std::int64_t zone, TemperatureUnit unit);
  // "min – max" in °C: round((zone × 50 − 460) / 9) to round((zone × 50 − 435) / 9) (zones beyond
  // ±10⁹ count as ±10⁹).
  static std::string usdaZoneToCelsiusRange(std::int64_t zone);
};

}  // namespace grv
