#include <gtest/gtest.h>

#include <stdexcept>

#include "app/4_infrastructure/mappers/ai_search_filter_mapper.h"
#include "platform/json/json.h"

using namespace grv;

namespace {

SearchFilterPlants mapAiFilters(const char* json) { return AiSearchFilterMapper::fromAiFilters(Json::parse(json)); }

SearchFilterPlants noPhotoDefault() {
  SearchFilterPlants f = SearchFilterPlants::init();
  f.onlyWithPhotos = false;
  return f;
}

}  // namespace

TEST(AiSearchFilterMapper, AnEmptyAnswerIsTheDefaultFilterWithoutThePhotoRequirement) {
  EXPECT_EQ(mapAiFilters("{}"), noPhotoDefault());
  EXPECT_EQ(mapAiFilters(R"({"plantname": "   ", "unknownKey": [1, 2], "widthRange": [1, 2]})"), noPhotoDefault());
  EXPECT_EQ(mapAiFilters("[1, 2]"), noPhotoDefault());
  EXPECT_EQ(mapAiFilters(R"({"plantname": "  Apple  "})").plantname, "Apple");
  EXPECT_THROW(mapAiFilters(R"({"plantname": 5})"), std::invalid_argument);
  EXPECT_EQ(mapAiFilters(R"({"plantname": null})"), noPhotoDefault());
}

TEST(AiSearchFilterMapper, ListsReadEveryPresentKeyAndDropWhatDoesNotRead) {
  const SearchFilterPlants f = mapAiFilters(R"({
      "soiltype": "L", "roottype": [" H ", "", null], "limeStoneTolerant": ["K"],
      "shadowTolerance": [3.9, "1"], "growrate": [1, "2", 2.7, "x", true, null],
      "medicinalUses": ["tea"], "otherUses": [], "ediblePartsSelected": ["fruit", 2],
      "blossomTime": ["4", " 5 ", "5.5"], "fruitTime": 9,
      "region": ["EUR", " asia ", "mars"], "layer": ["k", "B", "b", "Z", "A"]})");
  EXPECT_EQ(f.soiltype, std::vector<std::string>{}) << "a text is no list";
  EXPECT_EQ(f.roottype, (std::vector<std::string>{"H", "null"}));
  EXPECT_EQ(f.lime_stone_tolerant, std::vector<std::string>{"K"});
  EXPECT_EQ(f.shadowTolerance, (std::vector<std::int64_t>{3, 1}));
  EXPECT_EQ(f.growrate, (std::vector<std::int64_t>{1, 2, 2}));
  EXPECT_EQ(f.medicinalUsesSelected, std::vector<std::string>{"tea"});
  EXPECT_EQ(f.otherUsesSelected, std::vector<std::string>{});
  EXPECT_EQ(f.ediblePartsSelected, (std::vector<std::string>{"fruit", "2"}));
  EXPECT_EQ(f.blossom_months, (std::vector<std::int64_t>{4, 5}));
  EXPECT_EQ(f.fruitTimeList, std::vector<std::int64_t>{});
  EXPECT_EQ(f.regionList, (std::vector<PlantRegion>{PlantRegion::eur, PlantRegion::asia}));
  EXPECT_EQ(f.layerList, (std::vector<PlantLayer>{PlantLayer::A, PlantLayer::B, PlantLayer::K}));
  EXPECT_FALSE(f.onlyWithPhotos);
}

TEST(AiSearchFilterMapper, FlagWordsSetExactlyTheirFlags) {
  struct Case {
    const char* json;
    SearchFilterPlants (*expected)();
  };
  const Case cases[] = {
      {R"({"appearance": ["plant"]})", [] { auto f = noPhotoDefault(); f.appearanceList.perennial = f.appearanceList.herb = true; return f; }},
      {R"({"appearance": ["crop", "Tree"]})", [] { auto f = noPhotoDefault(); f.appearanceList.stapleCrop = true; return f; }},
      {R"({"appearance": "tree"})", [] { return noPhotoDefault(); }},
      {R"({"gardentype": ["forestgarden", "roof", "extensive"]})", [] {
         auto f = noPhotoDefault();
         f.gardentypeList.forestgarden = f.gardentypeList.roof = f.gardentypeList.extensive = true;
         return f;
       }},
      {R"({"biome": ["edge", "coast", "desert"]})", [] { auto f = noPhotoDefault(); f.biomeList.edge = f.biomeList.coast = true; return f; }},
      {R"({"blossomColor": ["lightYellow", "white"]})", [] {
         auto f = noPhotoDefault();
         f.blossomColorList.lightYellow = f.blossomColorList.white = true;
         return f;
       }},
      {R"({"specialty": ["nitrogenbinding", "coppicing", "propagation_seeds", "read_permission"]})", [] {
         auto f = noPhotoDefault();
         f.specialtyList.nitrogenbinding = f.specialtyList.coppicing = true;
         return f;
       }},
  };
  for (const auto& c : cases) EXPECT_EQ(mapAiFilters(c.json), c.expected()) << c.json;
}

TEST(AiSearchFilterMapper, RangesAreOrderedAndClampedToTheSliderBounds) {
  struct Case {
    const char* json;
    std::array<double, 2> (*read)(const SearchFilterPlants&);
    std::array<double, 2> expected;
  };
  auto height = [](const SearchFilterPlants& f) { return f.heightRange.values; };
  auto ph = [](const SearchFilterPlants& f) { return f.pHRange.values; };
  const Case cases[] = {
      {R"({"heightRange": [30, 2]})", height, {2, 21}},
      {R"({"heightRange": ["5", "x"]})", height, {0, 21}},
      {R"({"heightRange": [4]})", height, {0, 21}},
      {R"({"heightRange": "1-4"})", height, {0, 21}},
      {R"({"heightRange": ["1.5", 4, 99]})", height, {1.5, 4}},
      {R"({"heightRange": ["1,5", 4]})", height, {0, 21}},
      {R"({"pHRange": [2, 12]})", ph, {3, 9.5}},
      {R"({"climateZoneRange": [0, 3]})", [](const SearchFilterPlants& f) { return f.climateZoneRange.values; }, {1, 3}},
      {R"({"frostResistanceRange": [5, 20]})", [](const SearchFilterPlants& f) { return f.frostResistanceRange.values; }, {5, 13}},
      {R"({"ageRange": [-3, 1000]})", [](const SearchFilterPlants& f) { return f.ageRange.values; }, {0, 501}},
      {R"({"waterRange": [0, 4]})", [](const SearchFilterPlants& f) { return f.waterRange.values; }, {1, 4}},
      {R"({"nectarRating": [2, 7]})", [](const SearchFilterPlants& f) { return f.nectarRatingRange.values; }, {2, 5}},
      {R"({"pollenRating": [3, 1]})", [](const SearchFilterPlants& f) { return f.pollenRatingRange.values; }, {1, 3}},
      {R"({"edibleRating": [6, 12]})", [](const SearchFilterPlants& f) { return f.edibleRatingRange.values; }, {6, 9}},
      {R"({"medicinalRating": [1, 2]})", [](const SearchFilterPlants& f) { return f.medicinalRatingRange.values; }, {1, 2}},
      {R"({"otherUsageRating": [4, 4]})", [](const SearchFilterPlants& f) { return f.otherUsageRatingRange.values; }, {4, 4}},
      {R"({"overallRating": [10, 40]})", [](const SearchFilterPlants& f) { return f.overallRatingRange.values; }, {10, 33}},
  };
  for (const auto& c : cases) EXPECT_EQ(c.read(mapAiFilters(c.json)), c.expected) << c.json;
  // nothing else moves
  SearchFilterPlants expected = noPhotoDefault();
  expected.heightRange = HeightRange(2, 21);
  EXPECT_EQ(mapAiFilters(R"({"heightRange": [30, 2]})"), expected);
}
