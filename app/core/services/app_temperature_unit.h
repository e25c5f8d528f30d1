#pragma once
// AppTemperatureUnit: the one temperature unit of the whole app, Celsius or Fahrenheit. Views
// that show temperatures read it and listen to it; the analysis rules take it as an argument.
//
// It starts as Celsius and is set once at start-up by loadFromPrefs: the choice stored in the
// user preferences (UserPreferences::getTemperatureUnit: true Fahrenheit, false Celsius) or, when
// the user never chose, the country of the device's locale (Fahrenheit in "US", "BS", "BZ",
// "KY", "FM", "MH", "PW", "LR"; the choice from the locale is not stored). Afterwards only set()
// changes it, which also stores the choice.
#include <string>
#include <string_view>

#include "app/3_domain/services/temperature_display.h"
#include "app/core/user_preferences.h"
#include "platform/async/stream.h"

namespace grv {

class AppTemperatureUnit {
 public:
  // The process-wide holder; listeners hear each change.
  static ValueNotifier<TemperatureUnit>& unit();
  static TemperatureUnit current() { return unit().value(); }

  // The unit for a country code (any letter case); Celsius for an empty or unknown code.
  static TemperatureUnit unitForCountry(std::string_view countryCode);
  // The country code of the device's locale, upper case; empty when the locale has none.
  static std::string deviceCountry();

  // Sets the unit from the stored choice, else from the country (the device's by default); user
  // preferences that are not open yet count as no choice.
  static void loadFromPrefs(std::string countryCode = deviceCountry());
  // Sets the unit (listeners hear it only when it changed) and stores the choice in the user
  // preferences. The error tells that the choice could not be stored (the preferences are not
  // open yet, or refused it); the unit has changed all the same.
  static PrefsWrite set(TemperatureUnit unit);

  // Conversions and texts in the current unit (TemperatureDisplay with current()).
  static bool isFahrenheit() { return TemperatureDisplay::isFahrenheit(current()); }
  static std::string symbol() { return TemperatureDisplay::symbol(current()); }
  static double convert(double celsius) { return TemperatureDisplay::convert(celsius, current()); }
  static double convertDelta(double difference) { return TemperatureDisplay::convertDelta(difference, current()); }
  static std::string format(double celsius) { return TemperatureDisplay::format(celsius, current()); }
  static std::string formatDelta(double difference) { return TemperatureDisplay::formatDelta(difference, current()); }
  // "unit", "threshold", "t0", "t5", "tm5", "tm40" for texts that mention temperatures.
  static TranslationArgs textArgs() { return TemperatureDisplay::textArgs(current()); }
};

}  // namespace grv
