#pragma once
// A plant's frost hardiness (its lowest and highest hardiness zone) as the named arguments of
// "tFROSTRANGE_RANGE" and as that text, in the user's temperature unit.
//
// The two differ on purpose in the conversion they use: the text goes through
// ClimateUtilsComplex (a zone it cannot read shows 0), the argument map through FrostZoneUtils
// (a zone it cannot read shows "?").
#include "app/3_domain/core/translation_lookup.h"
#include "app/3_domain/services/temperature_display.h"

namespace grv {

struct Plant;

// The translation of "tFROSTRANGE_RANGE" with "zoneMin", "zoneMax", "celsiusMin", "celsiusMax"
// (in the unit, despite the key names) and "unit".
std::string getFrostRangeLocalized(const Plant& plant, const TranslationLookup& lookup, TemperatureUnit unit);

// The five named arguments alone; a zone that cannot be converted shows "?".
TranslationArgs frostRangeArgs(const Plant& plant, TemperatureUnit unit);

}  // namespace grv
