#include <gtest/gtest.h>

#include "app/3_domain/core/map_reader.h"
#include "app/3_domain/domain_log_support.h"
#include "app/3_domain/entities/garden.h"
#include "app/3_domain/entities/gardenplant_with_order.h"

using namespace grv;
using grv::testing_support::CapturedDomainLog;

namespace {

Garden read(const std::string& text) {
  auto g = Garden::fromMap(Json::parse(text));
  EXPECT_TRUE(g) << text << ": " << (g ? "" : g.error().message());
  return g ? *g : Garden{};
}

TEST(GardenRow, OnlyANameGivesTheDefaults) {
  Garden g = read(R"({"name": "Backyard"})");
  EXPECT_EQ(g.name, "Backyard");
  EXPECT_EQ(g.gardenType, GardenType::open);
  EXPECT_EQ(g.soilType, SoilType::M);
  EXPECT_TRUE(g.soilConditions.empty());
  EXPECT_TRUE(g.landscapeType.empty());
  EXPECT_EQ(g.winterStart0, 0);
  EXPECT_EQ(g.springStart1, 50);
  EXPECT_EQ(g.summerStart4, 140);
  EXPECT_EQ(g.autumnStart7, 240);
  EXPECT_EQ(g.countryCode, "DE");
  EXPECT_EQ(g.publicVisibility, "private");
  EXPECT_TRUE(g.showOwner);
  EXPECT_TRUE(g.tags.empty());
  EXPECT_TRUE(g.unlockedAwards.empty());
  EXPECT_EQ(g.likesCount, 0);
  EXPECT_EQ(g.viewsCount, 0);
  EXPECT_TRUE(g.gardenPlants.empty());
  EXPECT_FALSE(g.layers);
  EXPECT_FALSE(g.isSimulated);
  EXPECT_EQ(g.roadmap, Json::object());
}

TEST(GardenRow, FullRow) {
  CapturedDomainLog log;
  Garden g = read(R"({
    "id": 4, "name": "Orchard", "garden_type": "forestgarden", "hardiness_zone": 7, "soil_type": "L",
    "soil_fertility": 3, "soil_conditions": ["S", "X", "k", "D"], "landscape_type": [" forest ", "k", 3, "JUNGLE"],
    "is_active": true, "location": "Hill", "geo_data": "{\"coordinates\": [8.5, 47.3]}", "site_data": {"a": 1},
    "contest_id": 12, "is_contest_template": "true", "contest_kept": true, "survival_run_id": "r1",
    "creation_date": "2024-03-01T10:00:00Z", "size": 250, "ph_value": 6, "0winter_start": 330,
    "1spring_start": 60, "4summer_start": 150, "7autumn_start": 250, "is_public": false, "postal_code": "8000",
    "country_code": "CH", "public_visibility": "public1_view", "show_owner": false, "tags": ["a", 7],
    "public_description": "d", "cover_image_url": "c", "unlocked_awards": "[\" first \", 7]",
    "likes_count": 3, "views_count": 9, "layers": [{"garden_id": 4}],
    "gardenPlants": [{"id": 1, "garden_id": 4, "plant_id": 2}, 5]})");
  EXPECT_EQ(g.id, 4);
  EXPECT_EQ(g.gardenType, GardenType::forestgarden);
  EXPECT_EQ(g.soilType, SoilType::L);
  EXPECT_EQ(g.soilConditions, (std::vector<SoilConditions>{SoilConditions::S, SoilConditions::D}));
  EXPECT_EQ(g.landscapeType, (std::vector<Ecosystem>{Ecosystem::F, Ecosystem::K}));
  EXPECT_EQ(g.siteData, Json::parse(R"({"a": 1})"));
  EXPECT_EQ(g.contestId, "12");
  EXPECT_FALSE(g.isContestTemplate);  // only the boolean true counts
  EXPECT_TRUE(g.contestKept);
  EXPECT_EQ(g.creationDate, DateTime::utc(2024, 3, 1, 10));
  EXPECT_EQ(g.phValue, 6.0);
  EXPECT_EQ(g.winterStart0, 330);
  EXPECT_EQ(g.tags, (std::vector<std::string>{"a", "7"}));
  EXPECT_EQ(g.unlockedAwards, (std::vector<std::string>{"first", "7"}));
  EXPECT_FALSE(g.layers);  // raw layer rows are never read here
  ASSERT_EQ(g.gardenPlants.size(), 1u);
  EXPECT_EQ(g.gardenPlants[0].id, 1);
  EXPECT_EQ(g.countryCode, "CH");
  EXPECT_FALSE(g.showOwner);
  EXPECT_EQ(g.likesCount, 3);
  if constexpr (kDomainDiagnostics) {  // the raw row is a diagnostic line of debug builds
    ASSERT_FALSE(log.entries.empty());
    EXPECT_EQ(log.entries[0].message.rfind("Raw map from Supabase to entity: {", 0), 0u);
    EXPECT_EQ(log.entries[0].level, DomainLogLevel::debug);
  }
}

TEST(GardenRow, WrongKindsFailTheRead) {
  const char* rows[] = {
      R"({})",
      R"({"name": 5})",
      R"({"name": "g", "id": 7.0})",
      R"({"name": "g", "is_active": "true"})",
      R"({"name": "g", "garden_type": 1})",
      R"({"name": "g", "gardenPlants": {}})",
      R"({"name": "g", "gardenPlants": [{"garden_id": "x"}]})",
      R"({"name": "g", "tags": "a,b"})",
      R"({"name": "g", "creation_date": 12})",
      R"({"name": "g", "creation_date": "yesterday"})",
      R"({"name": "g", "ph_value": "6.5"})",
      R"({"name": "g", "geo_data": "not json"})",
      R"({"name": "g", "site_data": "[1]"})",
      R"({"name": "g", "1spring_start": "60"})",
      R"({"name": "g", "likes_count": 1.5})",
      R"([])",
  };
  for (const char* row : rows) EXPECT_FALSE(Garden::fromMap(Json::parse(row))) << row;
  // a geo data value that is neither text nor a map is simply none
  EXPECT_FALSE(read(R"({"name": "g", "geo_data": [1, 2]})").geoData);
}

TEST(GardenRow, UnlockedAwardsFallBackToAnEmptyList) {
  struct Case {
    const char* row;
    std::vector<std::string> awards;
    DomainLogLevel level;
    const char* line;
  };
  const Case cases[] = {
      {R"({"name": "g", "unlocked_awards": "{\"a\": 1}"})", {}, DomainLogLevel::debug,
       R"(⚠️ unlocked_awards JSON is not a list: {"a":1})"},
      {R"({"name": "g", "unlocked_awards": "not json"})", {}, DomainLogLevel::error,
       "⚠️ Failed to decode unlocked_awards JSON string"},
      {R"({"name": "g", "unlocked_awards": 5})", {}, DomainLogLevel::debug,
       "⚠️ Unexpected type for unlocked_awards: integer"},
      {R"({"name": "g", "unlocked_awards": [" x", true]})", {"x", "true"}, DomainLogLevel::debug, nullptr},
  };
  for (const auto& c : cases) {
    CapturedDomainLog log;
    EXPECT_EQ(read(c.row).unlockedAwards, c.awards) << c.row;
    if (c.line) {
      bool found = false;
      for (const auto& e : log.entries) found |= e.message == c.line && e.level == c.level;
      // Diagnostic lines exist in debug builds only; error records in every build.
      EXPECT_EQ(found, c.level == DomainLogLevel::error || kDomainDiagnostics) << c.row;
    }
  }
}

TEST(GardenRow, InvalidUtf8NeverThrows) {
  const std::string bad = "Beet \xff\xfe";
  const std::string replaced = "[\"Beet \xEF\xBF\xBD\xEF\xBF\xBD\"]";  // each bad byte as U+FFFD
  Json row{{"name", bad},
           {"contest_id", Json::array({bad})},
           {"tags", Json::array({bad, Json::array({bad})})},
           {"unlocked_awards", Json::array({Json::array({bad})})},
           {"survival_run_id", Json{{bad, 1}}}};
  CapturedDomainLog log;
  ParseResult<Garden> g = fail(ParseFailure{});
  ASSERT_NO_THROW(g = Garden::fromMap(row));
  ASSERT_TRUE(g);
  EXPECT_EQ(g->name, bad);  // stored text is kept as it came
  EXPECT_EQ(g->contestId, replaced);
  EXPECT_EQ(g->tags, (std::vector<std::string>{bad, replaced}));
  EXPECT_EQ(g->unlockedAwards, (std::vector<std::string>{replaced}));
  EXPECT_EQ(g->survivalRunId, "{\"Beet \xEF\xBF\xBD\xEF\xBF\xBD\":1}");
  EXPECT_EQ(MapReader::textFormOf(Json::array({bad})), replaced);
}

TEST(GardenRow, TheRawRowIsLoggedInDebugBuildsOnly) {
  CapturedDomainLog log;
  read(R"({"name": "g"})");
  bool rawLine = false;
  for (const auto& e : log.entries) rawLine |= e.message.starts_with("Raw map from Supabase to entity: ");
#ifdef NDEBUG
  EXPECT_FALSE(rawLine);
#else
  EXPECT_TRUE(rawLine);
  EXPECT_TRUE(log.has(R"(Raw map from Supabase to entity: {"name":"g"})"));
#endif
}

TEST(GardenOutline, ShapesAndStrictDecimals) {
  struct Case {
    const char* geo;
    std::vector<LatLng> points;
    bool errorRecord;
  };
  const Case cases[] = {
      {R"({"coordinates": [8.5, 47.3]})", {{47.3, 8.5}}, false},
      {R"({"points": [{"type": "Point", "coordinates": [8.5, 47.5]}, {"type": "Point", "coordinates": [9.5, 48.5]}]})",
       {{47.5, 8.5}, {48.5, 9.5}}, false},
      {R"({"paths": [[{"coordinates": [1.5, 2.5]}], [{"coordinates": [3.5, 4.5]}]], "extraData": {},
           "coordinates": [0.5, 0.5]})",
       {{2.5, 1.5}, {4.5, 3.5}}, false},
      {R"({"coordinates": [8, 47]})", {}, true},
      {R"({"points": [{"coordinates": [8.5]}]})", {}, true},
      {R"({"points": "x"})", {}, true},
      {R"({"other": 1})", {}, false},
  };
  for (const auto& c : cases) {
    CapturedDomainLog log;
    Garden g;
    g.geoData = Json::parse(c.geo);
    EXPECT_EQ(g.geoLatLngPoints(), c.points) << c.geo;
    EXPECT_EQ(log.has("Error parsing Garden.geoLatLngPoints"), c.errorRecord) << c.geo;
  }
  Garden text = read(R"({"name": "g", "geo_data": "{\"points\": [{\"coordinates\": [1.5, 2.5]}]}"})");
  Garden map = read(R"({"name": "g", "geo_data": {"points": [{"coordinates": [1.5, 2.5]}]}})");
  EXPECT_EQ(text.geoLatLngPoints(), map.geoLatLngPoints());
  EXPECT_EQ(text, map);
}

TEST(GardenOutline, CenterIsThePlainMean) {
  Garden g;
  g.geoData = Json::parse(R"({"coordinates": [8.5, 47.3]})");
  EXPECT_EQ(g.center(), (LatLng{47.3, 8.5}));
  g.geoData = Json::parse(R"({"points": [{"coordinates": [1.0, 2.0]}, {"coordinates": [3.0, 6.0]}]})");
  EXPECT_EQ(g.center(), (LatLng{4.0, 2.0}));
  g.geoData = Json::parse(R"({"coordinates": [8, 47]})");
  EXPECT_EQ(g.center(), std::nullopt);
  EXPECT_EQ(Garden{}.center(), std::nullopt);
}

TEST(Garden, ContestAndGameGardens) {
  Garden g;
  EXPECT_FALSE(g.isContestGarden());
  g.survivalRunId = "run";
  EXPECT_TRUE(g.isGameGarden());
  EXPECT_FALSE(g.isContestGarden());
  Garden contest;
  contest.contestId = "c";
  EXPECT_TRUE(contest.isContestGarden());
  EXPECT_TRUE(contest.isGameGarden());
  contest.contestKept = true;
  EXPECT_FALSE(contest.isContestGarden());
  EXPECT_FALSE(contest.isGameGarden());
  contest.contestKept = false;
  contest.isContestTemplate = true;
  EXPECT_FALSE(contest.isContestGarden());
}

TEST(Garden, CopyWithKeepsWhatItCannotReplace) {
  Garden g = read(R"({"id": 3, "name": "a", "contest_id": "c", "survival_run_id": "s", "unlocked_awards": ["x"],
                      "likes_count": 5, "views_count": 6, "postal_code": "1"})");
  g.isSimulated = true;
  GardenPatch p;
  p.name = "b";
  Garden c = g.copyWith(p);
  EXPECT_EQ(c.name, "b");
  EXPECT_EQ(c.id, 3);
  EXPECT_EQ(c.contestId, "c");
  EXPECT_EQ(c.survivalRunId, "s");
  EXPECT_TRUE(c.isSimulated);
  EXPECT_EQ(c.unlockedAwards, std::vector<std::string>{"x"});
  EXPECT_EQ(c.likesCount, 5);
  EXPECT_EQ(c.viewsCount, 6);
  GardenPatch empty;
  empty.postalCode = std::nullopt;
  EXPECT_EQ(g.copyWith(empty).postalCode, "1");  // cannot be cleared
  GardenPatch more;
  more.tags = std::vector<std::string>{"t"};
  more.springStart1 = 70;
  more.roadmap = Json::parse(R"({"step": true})");
  Garden m = g.copyWith(more);
  EXPECT_EQ(m.tags, std::vector<std::string>{"t"});
  EXPECT_EQ(m.springStart1, 70);
  EXPECT_EQ(m.roadmap, Json::parse(R"({"step": true})"));
}

TEST(Garden, EqualityIgnoresTheSimulationFlagAndComparesLayersByIdentity) {
  Garden a = read(R"({"name": "a", "site_data": {"x": 1, "y": 2}})");
  Garden b = read(R"({"name": "a", "site_data": {"y": 2, "x": 1}})");
  b.isSimulated = true;
  EXPECT_EQ(a, b);
  EXPECT_EQ(a.hash(), b.hash());

  GardenLayerFields f;
  f.gardenId = 1;
  GardenLayer layer(f);
  a.layers = std::vector<GardenLayer>{layer};
  b.layers = std::vector<GardenLayer>{GardenLayer(f)};
  EXPECT_NE(a, b);  // separately built layers with the same fields
  b.layers = std::vector<GardenLayer>{layer};
  EXPECT_EQ(a, b);

  b.viewsCount = 1;
  EXPECT_NE(a, b);
}

TEST(GardenPlantWithOrder, EqualByPlantAndOrder) {
  GardenPlant p;
  p.id = 1;
  GardenPlantWithOrder a{p, 2};
  GardenPlantWithOrder b{p, 2};
  EXPECT_EQ(a, b);
  EXPECT_EQ(a.hash(), b.hash());
  b.order = 3;
  EXPECT_NE(a, b);
  b = a;
  b.gardenPlant.variant = "x";
  EXPECT_NE(a, b);
}

}  // namespace
