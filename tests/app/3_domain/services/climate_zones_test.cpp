#include <gtest/gtest.h>

#include "app/3_domain/entities/plant.h"
#include "app/3_domain/services/climate_zones.h"
#include "app/3_domain/services/frost_range_text.h"
#include "app/3_domain/services/temperature_display.h"

namespace grv {
namespace {

constexpr auto C = TemperatureUnit::celsius;
constexpr auto F = TemperatureUnit::fahrenheit;

TEST(TemperatureDisplay, ConvertsAndFormatsInTheUnit) {
  EXPECT_EQ(TemperatureDisplay::format(-0.4, C), "0 °C");
  EXPECT_EQ(TemperatureDisplay::format(5, F), "41 °F");
  EXPECT_EQ(TemperatureDisplay::format(-2.5, C), "-3 °C");  // halves away from zero
  EXPECT_EQ(TemperatureDisplay::formatDelta(10, F), "18");
  EXPECT_EQ(TemperatureDisplay::formatDelta(10, C), "10");
  EXPECT_DOUBLE_EQ(TemperatureDisplay::convert(-40, F), -40);
  EXPECT_EQ(TemperatureDisplay::symbol(F), "°F");
  EXPECT_EQ(toString(F), "TemperatureUnit.fahrenheit");
  EXPECT_EQ(TemperatureDisplay::textArgs(F),
            (TranslationArgs{{"unit", "°F"}, {"threshold", "41 °F"}, {"t0", "32 °F"}, {"t5", "41 °F"},
                             {"tm5", "23 °F"}, {"tm40", "-40 °F"}}));
}

TEST(ZoneConversions, TheTwoWaysOfTheTelltaleTable) {
  struct Case {
    const char* zone;
    ZoneTemperatureRange frostF, frostC, complexF, complexC;
  };
  for (const Case& c : {
           Case{"1", {-60, -55}, {-51, -48}, {-60, -50}, {-51, -46}},
           Case{"7", {0, 5}, {-17, -15}, {0, 10}, {-18, -12}},
           Case{"7a", {0, 5}, {-17, -15}, {0, 5}, {-18, -15}},
           Case{"7b", {5, 10}, {-15, -12}, {5, 10}, {-15, -12}},
           Case{"10b", {35, 40}, {1, 4}, {35, 40}, {2, 4}},
           Case{"14", {70, 75}, {21, 23}, {60, 70}, {16, 21}},  // the complex way limits zones to 13
       }) {
    EXPECT_EQ(FrostZoneUtils::zoneToDisplayRange(c.zone, F), c.frostF) << c.zone;
    EXPECT_EQ(FrostZoneUtils::zoneToDisplayRange(c.zone, C), c.frostC) << c.zone;
    EXPECT_EQ(ClimateUtilsComplex::zoneStringToDisplayRange(c.zone, F), c.complexF) << c.zone;
    EXPECT_EQ(ClimateUtilsComplex::zoneStringToDisplayRange(c.zone, C), c.complexC) << c.zone;
  }
}

TEST(ZoneConversions, ZoneTextsOrderingAndUnreadableZones) {
  EXPECT_TRUE(FrostZoneUtils::zoneToCelsius(" 7b "));
  EXPECT_FALSE(FrostZoneUtils::zoneToCelsius("7 b"));  // no blank before the letter here
  EXPECT_EQ(ClimateUtilsComplex::zoneStringToDisplayRange("7 b", F), (ZoneTemperatureRange{5, 10}));
  EXPECT_FALSE(FrostZoneUtils::zoneToDisplayRange("100", F));
  EXPECT_FALSE(FrostZoneUtils::zoneToDisplayRange("", C));
  EXPECT_EQ(ClimateUtilsComplex::zoneStringToDisplayRange("abc", C), (ZoneTemperatureRange{0, 0}));
  EXPECT_EQ(ClimateUtilsComplex::zoneStringToDisplayRange("0", F), (ZoneTemperatureRange{-60, -50}));  // as zone 1
  EXPECT_EQ(ClimateUtilsComplex::zoneStringToDisplayRange("99", F), (ZoneTemperatureRange{60, 70}));   // as zone 13

  using Pair = std::pair<std::string, std::string>;
  EXPECT_EQ(FrostZoneUtils::orderZones("8a", "7b"), (Pair{"7b", "8a"}));
  EXPECT_EQ(FrostZoneUtils::orderZones("7", "7a"), (Pair{"7", "7a"}));
  EXPECT_EQ(FrostZoneUtils::orderZones("x", "5"), (Pair{"5", "x"}));
  EXPECT_EQ(ClimateUtilsComplex::orderZones("8 b", "8"), (Pair{"8", "8 b"}));

  EXPECT_EQ(ClimateUtilsComplex::namedArgsForZones("7A", "9b", C),
            (TranslationArgs{{"zoneMin", "7a"}, {"zoneMax", "9b"}, {"celsiusMin", "-18"}, {"celsiusMax", "-1"},
                             {"unit", "°C"}}));
  EXPECT_EQ(ClimateUtilsSimple::usdaZoneToDisplayRange(7, F), "10 – 15");
  EXPECT_EQ(ClimateUtilsSimple::usdaZoneToDisplayRange(7, C), "-12 – -9");
  EXPECT_EQ(ClimateUtilsSimple::usdaZoneToCelsiusRange(9), "-1 – 2");
}

TEST(FrostRangeTexts, BothFunctionsInCelsiusAndFahrenheit) {
  Plant p(1, "Fig", "Ficus carica");
  p.frostresistance_min = 9;  // stored the wrong way round
  p.frostresistance_max = 5;
  EXPECT_EQ(frostRangeArgs(p, C), (TranslationArgs{{"zoneMin", "5"}, {"zoneMax", "9"}, {"celsiusMin", "-28"},
                                                    {"celsiusMax", "-3"}, {"unit", "°C"}}));
  EXPECT_EQ(frostRangeArgs(p, F), (TranslationArgs{{"zoneMin", "5"}, {"zoneMax", "9"}, {"celsiusMin", "-20"},
                                                    {"celsiusMax", "25"}, {"unit", "°F"}}));
  TranslationArgs seen;
  const TranslationLookup lookup = [&](std::string_view key, const TranslationArgs& args) {
    seen = args;
    return std::string(key) + ":" + args.at("zoneMin") + ".." + args.at("zoneMax") + " " + args.at("celsiusMin") + ".." +
           args.at("celsiusMax") + args.at("unit");
  };
  EXPECT_EQ(getFrostRangeLocalized(p, lookup, C), "tFROSTRANGE_RANGE:5..9 -29..-1°C");
  EXPECT_EQ(getFrostRangeLocalized(p, lookup, F), "tFROSTRANGE_RANGE:5..9 -20..30°F");

  p.frostresistance_min = 7;
  p.frostresistance_max = 7;
  EXPECT_EQ(getFrostRangeLocalized(p, lookup, C), "tFROSTRANGE_RANGE:7..7 -18..-12°C");

  // A zone of three digits sorts last and cannot be read: "?" in the arguments, 0 in the text.
  p.frostresistance_min = 100;
  p.frostresistance_max = 6;
  const TranslationArgs args = frostRangeArgs(p, C);
  EXPECT_EQ(args.at("zoneMin"), "6");
  EXPECT_EQ(args.at("zoneMax"), "100");
  EXPECT_EQ(args.at("celsiusMax"), "?");
  EXPECT_EQ(getFrostRangeLocalized(p, lookup, C), "tFROSTRANGE_RANGE:6..100 -23..0°C");
  EXPECT_EQ(getFrostRangeLocalized(p, nullptr, C), "tFROSTRANGE_RANGE");
}

}  // namespace
}  // namespace grv
