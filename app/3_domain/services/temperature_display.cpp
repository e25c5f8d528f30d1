#include "app/3_domain/services/temperature_display.h"

#include <cmath>
#include <cstdint>

namespace grv {

namespace {

std::string roundedTemperature(double value) {
  if (!std::isfinite(value) || std::fabs(value) > 9e15) return "?";
  return std::to_string(static_cast<std::int64_t>(std::round(value)));
}

}  // namespace

std::string toString(TemperatureUnit unit) {
  return unit == TemperatureUnit::fahrenheit ? "TemperatureUnit.fahrenheit" : "TemperatureUnit.celsius";
}

std::string TemperatureDisplay::symbol(TemperatureUnit unit) { return isFahrenheit(unit) ? "°F" : "°C"; }

double TemperatureDisplay::convert(double celsius, TemperatureUnit unit) {
  return isFahrenheit(unit) ? celsius * 9.0 / 5.0 + 32.0 : celsius;
}

double TemperatureDisplay::convertDelta(double difference, TemperatureUnit unit) {
  return isFahrenheit(unit) ? difference * 9.0 / 5.0 : difference;
}

std::string TemperatureDisplay::format(double celsius, TemperatureUnit unit) {
  return roundedTemperature(convert(celsius, unit)) + " " + symbol(unit);
}

std::string TemperatureDisplay::formatDelta(double difference, TemperatureUnit unit) {
  return roundedTemperature(convertDelta(difference, unit));
}

TranslationArgs TemperatureDisplay::textArgs(TemperatureUnit unit) {
  return TranslationArgs{{"unit", symbol(unit)},        {"threshold", format(5, unit)}, {"t0", format(0, unit)},
                         {"t5", format(5, unit)},       {"tm5", format(-5, unit)},      {"tm40", format(-40, unit)}};
}

}  // namespace grv
