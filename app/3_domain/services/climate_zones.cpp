#include "app/3_domain/services/climate_zones.h"

#include <algorithm>
#include <cmath>

#include "app/3_domain/core/domain_log.h"
#include "app/3_domain/core/text_util.h"

namespace grv {

namespace {

struct ParsedZone {
  int number = 0;
  char letter = 0;  // 'a', 'b' or 0
  std::string label;
};

// One or two digits, an optional a or b; blanks around it, and between digits and letter when
// innerBlanks is set.
std::optional<ParsedZone> parseZoneText(std::string_view raw, bool innerBlanks) {
  const std::string t = text::trim(raw);
  std::size_t i = 0;
  int number = 0;
  while (i < t.size() && i < 3 && t[i] >= '0' && t[i] <= '9') number = number * 10 + (t[i++] - '0');
  if (i == 0 || i > 2) return std::nullopt;
  std::size_t j = i;
  if (innerBlanks)
    while (j < t.size() && text::isBlankChar(t[j])) ++j;
  char letter = 0;
  if (j < t.size()) {
    const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(t[j])));
    if ((c != 'a' && c != 'b') || j + 1 != t.size()) return std::nullopt;
    letter = c;
  }
  ParsedZone z{number, letter, std::to_string(number)};
  if (letter) z.label += letter;
  return z;
}

int zoneRank(std::string_view text, bool innerBlanks) {
  const auto z = parseZoneText(text, innerBlanks);
  if (!z) return 9999;
  return z->number * 10 + (z->letter == 'b' ? 1 : 0);
}

// Whole-number division toward zero, as the plant views convert.
int truncatedCelsius(int fahrenheit) { return ((fahrenheit - 32) * 5) / 9; }

int roundedCelsius(int fahrenheit) { return static_cast<int>(std::round((fahrenheit - 32) * 5.0 / 9.0)); }

ZoneTemperatureRange complexFahrenheit(int number, char letter) {
  const int base = std::clamp(number, 1, 13) * 10 - 70;
  if (letter == 'a') return {base, base + 5};
  if (letter == 'b') return {base + 5, base + 10};
  return {base, base + 10};
}

}  // namespace

std::optional<ZoneTemperatureRange> FrostZoneUtils::zoneToDisplayRange(std::string_view zone, TemperatureUnit unit) {
  if (!TemperatureDisplay::isFahrenheit(unit)) return zoneToCelsius(zone);
  const auto z = parseZoneText(zone, false);
  if (!z) return std::nullopt;
  const int min = z->number * 10 - 70 + (z->letter == 'b' ? 5 : 0);
  return ZoneTemperatureRange{min, min + 5};
}

std::optional<ZoneTemperatureRange> FrostZoneUtils::zoneToCelsius(std::string_view zone) {
  const auto fahrenheit = zoneToDisplayRange(zone, TemperatureUnit::fahrenheit);
  if (!fahrenheit) return std::nullopt;
  ZoneTemperatureRange c{truncatedCelsius(fahrenheit->min), truncatedCelsius(fahrenheit->min + 5)};
  domainDiagnostic(DomainLogLevel::debug, [&] {
    return "[DEBUG] Convert USDA zone: " + std::string(zone) + " -> " + std::to_string(c.min) + ".." +
           std::to_string(c.max) + " °C";
  });
  return c;
}

std::pair<std::string, std::string> FrostZoneUtils::orderZones(std::string_view first, std::string_view second) {
  if (zoneRank(first, false) <= zoneRank(second, false)) return {std::string(first), std::string(second)};
  return {std::string(second), std::string(first)};
}

std::pair<std::string, std::string> ClimateUtilsComplex::orderZones(std::string_view first, std::string_view second) {
  if (zoneRank(first, true) <= zoneRank(second, true)) return {std::string(first), std::string(second)};
  return {std::string(second), std::string(first)};
}

ZoneTemperatureRange ClimateUtilsComplex::zoneStringToDisplayRange(std::string_view zone, TemperatureUnit unit) {
  const auto z = parseZoneText(zone, true);
  if (!z) {
    domainDiagnostic(DomainLogLevel::debug,
                     [&] { return "[DEBUG] ClimateUtils: Could not parse zone \"" + std::string(zone) + "\""; });
    return {0, 0};
  }
  const ZoneTemperatureRange f = complexFahrenheit(z->number, z->letter);
  if (TemperatureDisplay::isFahrenheit(unit)) return f;
  const ZoneTemperatureRange c{roundedCelsius(f.min), roundedCelsius(f.max)};
  domainDiagnostic(DomainLogLevel::debug, [&] {
    return "[DEBUG] ClimateUtils: Zone " + z->label + " = " + std::to_string(f.min) + ".." + std::to_string(f.max) +
           " °F = " + std::to_string(c.min) + ".." + std::to_string(c.max) + " °C";
  });
  return c;
}

TranslationArgs ClimateUtilsComplex::namedArgsForZones(std::string_view lowerZone, std::string_view upperZone,
                                                       TemperatureUnit unit) {
  auto label = [](std::string_view zone) {
    const auto z = parseZoneText(zone, true);
    return z ? z->label : std::string(zone);
  };
  return TranslationArgs{
      {"zoneMin", label(lowerZone)},
      {"zoneMax", label(upperZone)},
      {"celsiusMin", std::to_string(zoneStringToDisplayRange(lowerZone, unit).min)},
      {"celsiusMax", std::to_string(zoneStringToDisplayRange(upperZone, unit).max)},
      {"unit", TemperatureDisplay::symbol(unit)},
  };
}

std::string ClimateUtilsSimple::usdaZoneToDisplayRange(std::int64_t zone, TemperatureUnit unit) {
  if (!TemperatureDisplay::isFahrenheit(unit)) return usdaZoneToCelsiusRange(zone);
  const std::int64_t z = std::clamp<std::int64_t>(zone, -1000000000, 1000000000);  // no overflow
  return std::to_string(z * 10 - 60) + " \u2013 " + std::to_string(z * 10 - 55);
}

std::string ClimateUtilsSimple::usdaZoneToCelsiusRange(std::int64_t zone) {
  const double z = static_cast<double>(std::clamp<std::int64_t>(zone, -1000000000, 1000000000));
  const auto lo = static_cast<std::int64_t>(std::round((z * 50 - 460) / 9.0));
  const auto hi = static_cast<std::int64_t>(std::round((z * 50 - 435) / 9.0));
  domainDiagnostic(DomainLogLevel::debug, [&] { return "[DEBUG] Convert USDA zone: " + std::to_string(zone); });
  return std::to_string(lo) + " \u2013 " + std::to_string(hi);
}

}  // namespace grv
