#pragma once
// Temperatures as the user wants to read them: the temperature unit and the conversions of
// Celsius values into it. The app-wide unit holder (chosen by the user, or by the country of the
// device's locale) lives with the plant catalogue; the functions here take the unit as an argument.
#include <string>

#include "app/3_domain/core/translation_lookup.h"

namespace grv {

enum class TemperatureUnit { celsius, fahrenheit };

// "TemperatureUnit.celsius"
std::string toString(TemperatureUnit unit);

struct TemperatureDisplay {
  static bool isFahrenheit(TemperatureUnit unit) { return unit == TemperatureUnit::fahrenheit; }
  // "°F" or "°C".
  static std::string symbol(TemperatureUnit unit);
  // Celsius unchanged; Fahrenheit: celsius × 9 / 5 + 32.
  static double convert(double celsius, TemperatureUnit unit);
  // A difference: unchanged, or × 9 / 5 in Fahrenheit.
  static double convertDelta(double difference, TemperatureUnit unit);
  // The converted value rounded half away from zero, a blank and the symbol ("41 °F"); "?" in
  // place of the number for a value that is not finite.
  static std::string format(double celsius, TemperatureUnit unit);
  // The converted difference rounded the same way, without unit.
  static std::string formatDelta(double difference, TemperatureUnit unit);
  // Named arguments for texts that mention temperatures: "unit", "threshold" (5 °C), "t0" (0 °C),
  // "t5" (5 °C), "tm5" (−5 °C) and "tm40" (−40 °C), each formatted.
  static TranslationArgs textArgs(TemperatureUnit unit);
};

}  // namespace grv
