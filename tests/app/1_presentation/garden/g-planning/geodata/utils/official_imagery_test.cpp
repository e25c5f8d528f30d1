#include <gtest/gtest.h>

#include <algorithm>
#include <string_view>

#include "app/1_presentation/garden/g-planning/geodata/utils/official_imagery.h"
#include "app/1_presentation/garden/g-planning/geodata/utils/official_tile_fallback.h"
#include "app/1_presentation/garden/g-planning/geodata/geodata_test_support.h"
#include "log_capture_support.h"
#include "platform/async/scheduler.h"

namespace grv {
namespace {

using geodatatest::MapSettings;
using geodatatest::officialAddresses;

struct ImageryCase {
  const char* place;
  LatLng point;
  const char* region;  // "" for none
};

TEST(OfficialImagery, ThePointPicksTheFirstRegionInTableOrder) {
  MapSettings settings(officialAddresses());
  const ImageryCase cases[] = {
      {"Berlin (also inside Brandenburg's outer ring)", {52.5200, 13.4050}, "de-be"},
      {"Potsdam", {52.3906, 13.0645}, "de-bb"},
      {"Stuttgart", {48.7758, 9.1829}, "de-bw"},
      {"Munich", {48.1351, 11.5820}, "de-by"},
      {"Hamburg", {53.5511, 9.9937}, "de-hh"},
      {"Bremerhaven (Bremen's second ring, inside Lower Saxony)", {53.5396, 8.5809}, "de-hb"},
      {"Hanover", {52.3759, 9.7320}, "de-ni"},
      {"Sylt (an island ring)", {54.9079, 8.3105}, "de-sh"},
      {"Rügen (an island ring)", {54.4175, 13.4336}, "de-mv"},
      {"Saarbrücken: Saarland has no imagery", {49.2402, 6.9969}, ""},
      {"Vienna", {48.2082, 16.3738}, "at"},
      {"Zurich", {47.3769, 8.5417}, "ch"},
      {"Paris: an outline without imagery", {48.8566, 2.3522}, ""},
      {"the North Sea", {54.5, 5.0}, ""},
  };
  for (const auto& c : cases) {
    const auto source = OfficialImagery::forPoint(c.point);
    EXPECT_EQ(source ? source->id : "", c.region) << c.place;
    EXPECT_EQ(OfficialImagery::isAvailableAt(c.point), std::string(c.region) != "") << c.place;
  }
  EXPECT_TRUE(OfficialRegionBorders::contains("de-bb", {52.5200, 13.4050}));
  EXPECT_FALSE(OfficialImagery::forPoint(std::nullopt));
  EXPECT_FALSE(OfficialImagery::forPoint(LatLng{std::nan(""), 13.4}));

  const auto vienna = OfficialImagery::forPoint(LatLng{48.2082, 16.3738});
  ASSERT_TRUE(vienna);
  EXPECT_EQ(vienna->kind, OfficialImageryKind::xyz);
  EXPECT_EQ(vienna->url, "https://at.test/basemap/bmaporthofoto30cm/normal/google3857/{z}/{y}/{x}.jpeg");
  EXPECT_EQ(vienna->maxNativeZoom, 19);
  EXPECT_FALSE(vienna->layers);
  EXPECT_EQ(vienna->toString(), "OfficialImagerySource(at)");

  const auto hamburg = OfficialImagery::forPoint(LatLng{53.5511, 9.9937});
  ASSERT_TRUE(hamburg);
  EXPECT_EQ(hamburg->url, "https://de-hh.test/wms_dop_zeitreihe_unbelaubt");
  EXPECT_EQ(hamburg->layers, "dop_zeitreihe_unbelaubt");
  EXPECT_EQ(hamburg->extra, (std::vector<std::pair<std::string, std::string>>{{"TIME", "2021"}}));
  EXPECT_EQ(hamburg->version, "1.3.0");
}

TEST(OfficialImagery, ARegionWithoutAUsableAddressHasNoImagery) {
  auto values = officialAddresses();
  values[MapTokens::officialImagerySetting("de-be")] = "";
  values[MapTokens::officialImagerySetting("de-bw")] = "https://lgl.test/?token=secret-value";
  values[MapTokens::officialImagerySetting("ch")] = "ftp://swiss.test";
  MapSettings settings(values);
  CapturedLog log;

  // Berlin without its own address falls through to Brandenburg, whose outline holds it.
  EXPECT_EQ(OfficialImagery::forPoint(LatLng{52.5200, 13.4050})->id, "de-bb");
  EXPECT_FALSE(OfficialImagery::forPoint(LatLng{48.7758, 9.1829}));
  EXPECT_FALSE(OfficialImagery::forPoint(LatLng{48.7758, 9.1829}));
  EXPECT_FALSE(OfficialImagery::forPoint(LatLng{47.3769, 8.5417}));

  std::vector<std::string> listed;
  for (const auto& s : OfficialImagery::sources()) listed.push_back(s.id);
  EXPECT_EQ(listed.size(), 14u);
  EXPECT_EQ(std::count(listed.begin(), listed.end(), "de-be"), 0);

  // Each malformed setting is logged once, by name, never with its value.
  EXPECT_EQ(log.matching("OFFICIAL_IMAGERY_DE_BW_URL").size(), 1u);
  EXPECT_EQ(log.matching("OFFICIAL_IMAGERY_CH_URL").size(), 1u);
  EXPECT_EQ(log.matching("OFFICIAL_IMAGERY_DE_BE_URL").size(), 0u) << "empty is not malformed";
  EXPECT_EQ(log.allText().find("secret-value"), std::string::npos);
}

TEST(OfficialImagery, AttributionsShowTheCurrentYear) {
  FakeScheduler time(DateTime::utc(2031, 6, 15));
  time.install();
  OfficialImagerySource source;
  source.attribution = "© LGLN ({year}), CC BY 4.0 ({year})";
  EXPECT_EQ(source.attributionFor(), "© LGLN (2031), CC BY 4.0 (2031)");
  source.attribution = "© swisstopo";
  EXPECT_EQ(source.attributionFor(), "© swisstopo");
}

TEST(OfficialRegionBorders, RingsAreReadFromTextsAndKeptByIdAlone) {
  const RegionBorderSource source{
      {"test-square", {"0,0;10,0;10,10;0,10", "20,20;21,20;21"}},         // a three-vertex ring is dropped
      {"test-junk", {"1,1;x,2;5;5,1;5,5;1,5;2,2", "3,3;4,3;4,4"}},        // junk parts are skipped
  };
  const auto& square = OfficialRegionBorders::of("test-square", &source);
  ASSERT_EQ(square.rings.size(), 1u);
  EXPECT_EQ(square.boxes[0], (std::array<double, 4>{0, 0, 10, 10}));
  const auto& junk = OfficialRegionBorders::of("test-junk", &source);
  ASSERT_EQ(junk.rings.size(), 1u);
  EXPECT_EQ(junk.rings[0], (std::vector<double>{1, 1, 5, 1, 5, 5, 1, 5, 2, 2}));

  struct Probe {
    LatLng point;
    bool inside;
  } probes[] = {{{5, 5}, true}, {{5, 11}, false}, {{-0.5, 5}, false}, {{9.99, 0.01}, true}, {{20.5, 20.5}, false}};
  for (const auto& p : probes)
    EXPECT_EQ(OfficialRegionBorders::contains("test-square", p.point, &source), p.inside)
        << p.point.latitude << "," << p.point.longitude;

  // The first call fixes an id's borders: a later source does not replace them.
  const RegionBorderSource other{{"test-square", {"100,0;110,0;110,10;100,10"}}};
  EXPECT_TRUE(OfficialRegionBorders::contains("test-square", {5, 5}, &other));
  EXPECT_FALSE(OfficialRegionBorders::contains("test-square", {5, 105}, &other));
  // An id missing from the source contains no point.
  EXPECT_TRUE(OfficialRegionBorders::of("test-missing", &source).rings.empty());
  EXPECT_FALSE(OfficialRegionBorders::contains("test-missing", {5, 5}, &source));
}

TEST(OfficialRegionBorders, TheBuiltInTableHoldsTheRegionsWithTheirRings) {
  const std::vector<std::pair<std::string, std::size_t>> expected{
      {"de-bw", 1}, {"de-by", 1}, {"de-be", 1}, {"de-bb", 1}, {"de-hb", 2}, {"de-hh", 1}, {"de-he", 1},
      {"de-mv", 6}, {"de-ni", 9}, {"de-nw", 1}, {"de-rp", 1}, {"de-sl", 1}, {"de-sn", 1}, {"de-st", 1},
      {"de-sh", 7}, {"de-th", 1}, {"at", 1},    {"ch", 1},    {"fr", 2},    {"nl", 2},    {"it", 3},
      {"lu", 1},    {"pl", 1},    {"nz", 3},    {"es", 18}};
  std::vector<std::string> ids;
  for (const auto& [id, rings] : expected) ids.push_back(id);
  EXPECT_EQ(OfficialRegionBorders::builtInRegionIds(), ids);

  // "lon,lat" with at most four decimals each.
  const auto isVertex = [](std::string_view v) {
    const auto number = [](std::string_view n) {
      if (!n.empty() && n.front() == '-') n.remove_prefix(1);
      const auto dot = n.find('.');
      const auto digits = [](std::string_view d) {
        return !d.empty() && std::all_of(d.begin(), d.end(), [](char c) { return c >= '0' && c <= '9'; });
      };
      return dot == std::string_view::npos ? digits(n)
                                           : digits(n.substr(0, dot)) && digits(n.substr(dot + 1)) && n.size() - dot - 1 <= 4;
    };
    const auto comma = v.find(',');
    return comma != std::string_view::npos && number(v.substr(0, comma)) && number(v.substr(comma + 1));
  };
  for (const auto& [id, rings] : expected) {
    const auto texts = OfficialRegionBorders::builtInRingTexts(id);
    EXPECT_EQ(texts.size(), rings) << id;
    EXPECT_EQ(OfficialRegionBorders::parse(texts).rings.size(), rings) << id << ": every ring has 4 vertices or more";
    for (const auto& text : texts) {
      std::size_t start = 0, bad = 0;
      while (start < text.size()) {
        const auto end = std::min(text.find(';', start), text.size());
        if (!isVertex(std::string_view(text).substr(start, end - start))) ++bad;
        start = end + 1;
      }
      EXPECT_EQ(bad, 0u) << id;
    }
  }

  // A point in each country's main land lies in its outline.
  const std::pair<const char*, LatLng> capitals[] = {
      {"fr", {48.8566, 2.3522}}, {"nl", {52.3676, 4.9041}}, {"it", {41.9028, 12.4964}}, {"lu", {49.6116, 6.1319}},
      {"pl", {52.2297, 21.0122}}, {"nz", {-41.2865, 174.7762}}, {"es", {40.4168, -3.7038}}, {"de-sl", {49.2402, 6.9969}},
      {"es", {28.4636, -16.2518}},  // Santa Cruz de Tenerife
      {"it", {38.1157, 13.3615}},   // Palermo
  };
  for (const auto& [id, point] : capitals) EXPECT_TRUE(OfficialRegionBorders::contains(id, point)) << id;
  EXPECT_FALSE(OfficialRegionBorders::contains("fr", {52.3676, 4.9041}));
}

TEST(OfficialTileFallback, TheSixthFailedTileFallsBackOnce) {
  CapturedLog log;
  int fallbacks = 0;
  OfficialTileFallback fallback("garden detail map", [&] { ++fallbacks; });
  for (int i = 0; i < 5; ++i) fallback.noteError();
  EXPECT_EQ(fallbacks, 0);
  EXPECT_FALSE(fallback.triggered());
  fallback.noteError();
  EXPECT_EQ(fallbacks, 1);
  EXPECT_TRUE(fallback.triggered());
  for (int i = 0; i < 10; ++i) fallback.noteError();
  EXPECT_EQ(fallbacks, 1);
  EXPECT_EQ(fallback.errors(), 6);
  const auto lines = log.matching("Official imagery unavailable");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].message, "Official imagery unavailable (garden detail map) — falling back");
}

}  // namespace
}  // namespace grv
