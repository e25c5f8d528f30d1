#include "app/core/services/app_temperature_unit.h"

#include <QLocale>
#include <array>

#include "app/3_domain/core/text_util.h"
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

void AppTemperatureUnit::loadFromPrefs(std::string countryCode) {
  const UserPreferences& prefs = UserPreferences::instance();
  if (const auto stored = prefs.isInitialized() ? prefs.getTemperatureUnit() : std::nullopt) {
    const TemperatureUnit chosen = *stored ? TemperatureUnit::fahrenheit : TemperatureUnit::celsius;
    unit().setValue(chosen);
    logger().debug("Temperature unit loaded from prefs: " + toString(chosen));
    return;
  }
  const TemperatureUnit fromLocale = unitForCountry(countryCode);
  unit().setValue(fromLocale);
  logger().debug("Temperature unit defaulted from locale (" + countryCode + "): " + toString(fromLocale));
}

PrefsWrite AppTemperatureUnit::set(TemperatureUnit value) {
  unit().setValue(value);
  UserPreferences& prefs = UserPreferences::instance();
  PrefsWrite stored = prefs.isInitialized()
                          ? prefs.setTemperatureUnit(value == TemperatureUnit::fahrenheit)
                          : PrefsWrite(std::unexpected(PrefsError{"UserPreferences not initialized"}));
  logger().debug("Temperature unit set to " + toString(value));
  return stored;
}

}  // namespace grv
