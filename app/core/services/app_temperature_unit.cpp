#include "app/core/services/app_temperature_unit.h"

#include <QLocale>
#include <array>

#include "app/3_domain/core/text_util.h"
#include "app/core/app_preferences.h"
#include "platform/log/logger.h"

namespace grv {

ValueNotifier<TemperatureUnit>& AppTemperatureUnit::unit() {
  static ValueNotifier<TemperatureUnit> holder(TemperatureUnit::celsius);
  return holder;
}

TemperatureUnit AppTemperatureUnit::unitForCountry(std::string_view countryCode) {
  static constexpr std::array<std::string_view, 8> fahrenheitCountries = {"US", "BS", "BZ", "KY",
                                                                          "FM", "MH", "PW", "LR"};
  const std::string code = text::upper(text::trim(countryCode));
  for (std::string_view country : fahrenheitCountries)
    if (code == country) return TemperatureUnit::fahrenheit;
  return TemperatureUnit::celsius;
}

std::string AppTemperatureUnit::deviceCountry() {
  const QLocale locale = QLocale::system();
  if (locale.territory() == QLocale::AnyTerritory) return "";
  return QLocale::territoryToCode(locale.territory()).toUpper().toStdString();
}

void AppTemperatureUnit::loadFromPrefs(const Preferences& prefs, std::string countryCode) {
  if (const auto stored = prefs.getBool(kPreferenceKey)) {
    const TemperatureUnit chosen = *stored ? TemperatureUnit::fahrenheit : TemperatureUnit::celsius;
    unit().setValue(chosen);
    logger().debug("Temperature unit loaded from prefs: " + toString(chosen));
    return;
  }
  const TemperatureUnit fromLocale = unitForCountry(countryCode);
  unit().setValue(fromLocale);
  logger().debug("Temperature unit defaulted from locale (" + countryCode + "): " + toString(fromLocale));
}

Result<void, PrefsError> AppTemperatureUnit::set(TemperatureUnit value) { return set(value, *appPreferences()); }

Result<void, PrefsError> AppTemperatureUnit::set(TemperatureUnit value, Preferences& prefs) {
  unit().setValue(value);
  auto stored = prefs.setBool(kPreferenceKey, value == TemperatureUnit::fahrenheit);
  logger().debug("Temperature unit set to " + toString(value));
  return stored;
}

}  // namespace grv
