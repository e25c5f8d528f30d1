// The app-wide plant search filter: search intent, garden pre-fill, the recommendation filter's
// climate bands and site tests, and the search domain.
#include <gtest/gtest.h>

#include "app/2_application/search/recommendation_filter.h"
#include "app/2_application/search/search_domain_cubit.h"
#include "app/2_application/search/search_filter_cubit.h"
#include "tests/app/2_application/search/search_state_test_support.h"

namespace grv {
namespace {

TEST(SearchFilterCubit, OnlyARealFilterChangeSetsTheSearchIntentWhichIsConsumedOnce) {
  FakeScheduler time;
  time.install();
  auto cubit = std::make_shared<SearchFilterCubit>();
  cubit->filterChanged(SearchFilterPlants::init());  // equal to the current filter
  EXPECT_FALSE(cubit->consumeSearchIntent());

  SearchFilterPlants named = SearchFilterPlants::init();
  named.plantname = "apple";
  cubit->filterChanged(named);
  EXPECT_EQ(cubit->state().plantname, "apple");
  cubit->filterChanged(named);  // the same again leaves the flag as it was
  EXPECT_TRUE(cubit->consumeSearchIntent());
  EXPECT_FALSE(cubit->consumeSearchIntent());

  // Every pre-fill, clear and reset drops an intent that was not consumed.
  const std::vector<std::function<void()>> clearers = {
      [&] { cubit->applyGardenSettings(Garden{}); }, [&] { cubit->clearGardenSettings(); },
      [&] { cubit->resetFilter(); }};
  for (const auto& clear : clearers) {
    named.plantname += "x";
    cubit->filterChanged(named);
    clear();
    EXPECT_FALSE(cubit->consumeSearchIntent());
  }
}

TEST(SearchFilterCubit, GardenSettingsPrefillTheFourSiteFieldsAndKeepTheRest) {
  FakeScheduler time;
  time.install();
  auto cubit = std::make_shared<SearchFilterCubit>();
  SearchFilterPlants named = SearchFilterPlants::init();
  named.plantname = "hazel";
  cubit->filterChanged(named);

  struct Case {
    const char* name;
    Garden garden;
    double ph, zone;
    std::vector<std::string> soil, lime;
  };
  Garden bare;  // no pH, no zone, no soil conditions
  Garden full;
  full.phValue = 6.5;
  full.hardinessZone = 8;
  full.soilType = SoilType::T;
  full.soilConditions = {SoilConditions::K, SoilConditions::S, SoilConditions::R};
  Garden saltAndWet;
  saltAndWet.soilType = SoilType::L;
  saltAndWet.soilConditions = {SoilConditions::S, SoilConditions::W};
  const Case cases[] = {
      {"bare", bare, 7, 6, {"M"}, {}},
      {"full", full, 6.5, 8, {"T"}, {"K", "R"}},
      {"salt and wet only", saltAndWet, 7, 6, {"L"}, {}},
  };
  for (const auto& c : cases) {
    cubit->applyGardenSettings(c.garden);
    const auto& f = cubit->state();
    EXPECT_EQ(f.pHRange, RangeObject(c.ph, c.ph)) << c.name;
    EXPECT_EQ(f.frostResistanceRange, RangeObject(c.zone, c.zone)) << c.name;
    EXPECT_EQ(f.soiltype, c.soil) << c.name;
    EXPECT_EQ(f.lime_stone_tolerant, c.lime) << c.name;
    EXPECT_EQ(f.plantname, "hazel") << c.name;
  }

  cubit->clearGardenSettings();
  SearchFilterPlants expected = SearchFilterPlants::init();
  expected.plantname = "hazel";
  EXPECT_EQ(cubit->state(), expected);
  cubit->resetFilter();
  EXPECT_EQ(cubit->state(), SearchFilterPlants::init());
}

TEST(RecommendationFilter, ClimateBandsFollowTheHardinessZone) {
  const std::pair<double, const char*> cases[] = {
      {1, "RM"}, {6, "RM"}, {6.5, "MW"}, {8, "MW"}, {8.5, "WS"}, {10, "WS"}, {11, "ST"}, {NAN, "ST"}};
  for (auto [zone, band] : cases) EXPECT_EQ(climateBandForZone(zone), band) << zone;
}

TEST(RecommendationFilter, KeepsPlantsThatSuitTheGardensSiteInTheirOrder) {
  SearchFilterPlants garden = SearchFilterPlants::init();
  garden.pHRange = RangeObject(6.5, 6.5);
  garden.frostResistanceRange = RangeObject(7, 7);  // band M, W
  garden.soiltype = {"L"};
  garden.lime_stone_tolerant = {"K"};
  auto suited = [] {
    Plant p(1, "Fits", "Fits");
    p.phvalue_min = 6;
    p.phvalue_max = 7;
    p.frostresistance_min = 5;
    p.frostresistance_max = 9;
    p.climatezone = "rm";  // compared in upper case
    p.soiltype = "LM";
    p.lime_stone_tolerant = "KR";
    return p;
  };
  struct Case {
    const char* name;
    std::function<void(Plant&)> change;
    bool kept;
  };
  const Case cases[] = {
      {"suited", [](Plant&) {}, true},
      {"pH at the lower end", [](Plant& p) { p.phvalue_min = 6.5; }, true},
      {"pH outside", [](Plant& p) { p.phvalue_max = 6.4; }, false},
      {"zone at the upper end", [](Plant& p) { p.frostresistance_max = 7; }, true},
      {"zone outside", [](Plant& p) { p.frostresistance_min = 8; }, false},
      {"empty climate zone passes every band", [](Plant& p) { p.climatezone = ""; }, true},
      {"no climate letter of the band", [](Plant& p) { p.climatezone = "RST"; }, false},
      {"no soil code", [](Plant& p) { p.soiltype = "ST"; }, false},
      {"no lime text", [](Plant& p) { p.lime_stone_tolerant.reset(); }, false},
      {"other lime code", [](Plant& p) { p.lime_stone_tolerant = "R"; }, false},
  };
  for (const auto& c : cases) {
    Plant p = suited();
    c.change(p);
    EXPECT_EQ(RecommendationFilter(garden).accepts(p), c.kept) << c.name;
  }

  // An empty lime list keeps plants without the text; the default list (one empty text) keeps
  // every plant that has the text at all.
  Plant noLime = suited();
  noLime.lime_stone_tolerant.reset();
  Plant anyLime = suited();
  anyLime.lime_stone_tolerant = "";
  garden.lime_stone_tolerant = {};
  EXPECT_TRUE(RecommendationFilter(garden).accepts(noLime));
  garden.lime_stone_tolerant = {""};
  EXPECT_FALSE(RecommendationFilter(garden).accepts(noLime));
  EXPECT_TRUE(RecommendationFilter(garden).accepts(anyLime));
}

TEST(SearchDomainCubit, PublishesOnlyAChangedDomain) {
  FakeScheduler time;
  time.install();
  auto domain = std::make_shared<SearchDomainCubit>();
  int published = 0;
  auto sub = domain->stream().listen([&](const SearchDomain&) { ++published; });
  domain->showPlants();
  searchtest::settleSearch(time);
  EXPECT_EQ(published, 0);
  domain->showAnimals();
  domain->showAnimals();
  searchtest::settleSearch(time);
  EXPECT_EQ(domain->state(), SearchDomain::animals);
  EXPECT_EQ(published, 1);
  auto tabs = std::make_shared<SearchtabControllerCubit>();
  tabs->emit(2);
  EXPECT_EQ(tabs->state(), 2);
}

}  // namespace
}  // namespace grv
