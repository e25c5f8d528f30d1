#include <gtest/gtest.h>

#include "app/3_domain/core/fold_search_text.h"
#include "app/4_infrastructure/repositories/plant_catalogue_support.h"

namespace grv {
namespace {

using namespace catalogtest;

// A small local catalogue; each plant differs from the defaults of plantRow in what a case tests.
std::vector<Plant> searchPlants() {
  return {
      plantOf(1, "Apfel", "Malus domestica", {{"height", 1.0}, {"nectar", 1}, {"blossom_months", "1"}}),
      plantOf(2, "Äpfelchen", "Malus sylvestris", {{"height", 6.0}, {"nectar", 6}, {"blossom_months", "1,2"}}),
      plantOf(3, "Birne", "Pyrus apfelensis", {{"height", 7.0}, {"nectar", 7}, {"blossom_months", "12,1"}}),
      plantOf(4, "Hasel", "Corylus avellana",
              {{"height", 0.5}, {"frostresistance_min", 7}, {"frostresistance_max", 10}, {"blossom_months", "10,11"}}),
      plantOf(5, "Invasive", "Invasus", {{"eu_invasive_listed", true}}),
      plantOf(6, "Ohne Bild", "Sine imagine", {{"has_photo", false}, {"blossom_months", "12"}}),
      plantOf(7, "Wasserfeind", "Siccus", {{"moisttolerance_min", 4}, {"moisttolerance_max", 7}, {"phvalue_min", 3}, {"phvalue_max", 9.4},
                                           {"region", "CULT"}, {"soiltype", "T"}}),
      plantOf(8, "Feuchtfreund", "Humidus", {{"moisttolerance_min", 2}, {"moisttolerance_max", 7}, {"phvalue_min", 3}, {"phvalue_max", 9.5},
                                             {"region", ""}, {"soiltype", "s"}, {"climatezone", "WS"}}),
  };
}

std::vector<std::string> searched(Catalogue& c, const SearchFilterPlantsPatch& patch) {
  auto r = c.finish(c.local->getFiltered(SearchFilterPlants::init().copyWith(patch)));
  EXPECT_TRUE(r);
  return r ? namesOf(*r) : std::vector<std::string>{};
}

TEST(FoldSearchText, FoldsByTheTableAndKeepsEverythingElse) {
  EXPECT_EQ(foldSearchText("Œillet Ærø Straße"), "oeillet aero strasse");
  EXPECT_EQ(foldSearchText("Müller-Thurgau"), "muller-thurgau");
  EXPECT_EQ(foldSearchText("ĄČĘ ĞŁ Ńőř ẞ ŠȘȚŽ 42 ΟΙΚΟΣ"), "ace gl nor ss sstz 42 οικος");
  EXPECT_EQ(foldSearchText("Äpfel"), "apfel") << "umlauts fold to the bare vowel";
}

TEST(FoldSearchText, LatinOneTextFoldsAsTheUnicodePathFoldsIt) {
  // Text of Latin-1 letters alone takes a shorter way; "Ω" sends the same text the Unicode way.
  for (char32_t cp = 0xA0; cp <= 0xFF; ++cp) {
    const std::string letter{static_cast<char>(0xC0 | (cp >> 6)), static_cast<char>(0x80 | (cp & 0x3F))};
    EXPECT_EQ(foldSearchText("X" + letter) + "ω", foldSearchText("X" + letter + "Ω")) << std::hex << static_cast<std::uint32_t>(cp);
  }
  // Bytes that are not UTF-8 become U+FFFD on either way.
  EXPECT_EQ(foldSearchText("\xC3" "A"), "\xEF\xBF\xBD" "a");
  EXPECT_EQ(foldSearchText("ab\xC3"), "ab\xEF\xBF\xBD");
}

TEST(LocalPlantSearch, EachFilterFieldKeepsItsRows) {
  using V = std::vector<std::string>;
  Catalogue c;
  ASSERT_TRUE(c.finish(c.local->insertAll(searchPlants(), DateTime::now())));
  struct Case {
    const char* name;
    SearchFilterPlantsPatch patch;
    V expected;
  };
  SearchFilterPlantsPatch everything;
  everything.onlyWithPhotos = false;
  everything.wildlifeFilter = WildlifeFilter{};
  const std::vector<Case> cases = {
      {"default: photos only, no EU-listed invasive plants, by folded name", {},
       V{"Apfel", "Äpfelchen", "Birne", "Feuchtfreund", "Hasel", "Wasserfeind"}},
      {"everything", everything,
       V{"Apfel", "Äpfelchen", "Birne", "Feuchtfreund", "Hasel", "Invasive", "Ohne Bild", "Wasserfeind"}},
      {"name apfel with blanks: common or Latin name", {.plantname = "  apfel "}, V{"Apfel", "Äpfelchen", "Birne"}},
      {"height 2 to 5 keeps 1 to 6", {.heightRange = HeightRange(2, 5)},
       V{"Apfel", "Äpfelchen", "Feuchtfreund", "Wasserfeind"}},
      {"height 2 to the top keeps 1 and more",
       {.heightRange = HeightRange(2, 21)},
       V{"Apfel", "Äpfelchen", "Birne", "Feuchtfreund", "Wasserfeind"}},
      {"nectar 1 to 5 keeps 1 to 6", {.nectarRatingRange = RatingRangeNectarPollen(1, 5)},
       V{"Apfel", "Äpfelchen", "Feuchtfreund", "Hasel", "Wasserfeind"}},
      {"frost 9 to 10 overlaps 7 to 10", {.frostResistanceRange = RangeObject(9, 10)}, V{"Hasel"}},
      {"water 3 to 6: tolerance 2 to 7 covers it, 4 to 7 does not", {.waterRange = RangeObject(3, 6)},
       V{"Feuchtfreund"}},
      {"pH 3 to 9.4 needs a maximum of 9.4", {.pHRange = RangeObject(3, 9.4)}, V{"Feuchtfreund", "Wasserfeind"}},
      {"blossom month 1: 1, 1,2 and 12,1 match", {.blossom_months = std::vector<std::int64_t>{1}},
       V{"Apfel", "Äpfelchen", "Birne"}},
      {"regions: CULT and empty regions are left out", {.regionList = std::vector<PlantRegion>{PlantRegion::eur}},
       V{"Apfel", "Äpfelchen", "Birne", "Hasel"}},
      {"soil codes in any case", {.soiltype = std::vector<std::string>{"T", "S"}}, V{"Feuchtfreund", "Wasserfeind"}},
      {"climate zones 3 to 4", {.climateZoneRange = ClimatezoneRange(3, 4)}, V{"Feuchtfreund"}},
      {"layer B is the category's first letter", {.layerList = std::vector<PlantLayer>{PlantLayer::B}},
       V{"Apfel", "Äpfelchen", "Birne", "Feuchtfreund", "Hasel", "Wasserfeind"}},
      {"layer K: none", {.layerList = std::vector<PlantLayer>{PlantLayer::K}}, V{}},
  };
  for (const auto& tc : cases) {
    SCOPED_TRACE(tc.name);
    EXPECT_EQ(searched(c, tc.patch), tc.expected);
  }
}

TEST(LocalPlantSearch, ReservedCharactersInTextsMatchLiterally) {
  using V = std::vector<std::string>;
  Catalogue c;
  ASSERT_TRUE(c.finish(c.local->insertAll(
      {plantOf(1, "100% Bio", "Alpha"), plantOf(2, "Bio_Apfel", "Beta"), plantOf(3, "Quote \"x\" it's", "Gamma"),
       plantOf(4, "a,(b)", "Delta", {{"medicine_use", "tea_bag"}}), plantOf(5, "Plain", "Epsilon", {{"medicine_use", "teaXbag"}})},
      DateTime::now())));
  EXPECT_EQ(namesOf(c.finish(c.local->getByName("%")).value()), V{"100% Bio"});
  EXPECT_EQ(namesOf(c.finish(c.local->getByName("_")).value()), V{"Bio_Apfel"});
  EXPECT_EQ(namesOf(c.finish(c.local->getByName("\"x\" it's")).value()), V{"Quote \"x\" it's"});
  EXPECT_EQ(namesOf(c.finish(c.local->getByName(",(")).value()), V{"a,(b)"});
  EXPECT_EQ(searched(c, {.medicinalUsesSelected = std::vector<std::string>{"tea_bag"}}), V{"a,(b)"});
  EXPECT_EQ(c.finish(c.local->getLatinName("%")).error().kind(), DBFailure::Kind::UnexpectedFailure);
  EXPECT_EQ(c.finish(c.local->getLatinName("lph")).value().name_common, "100% Bio");
}

TEST(RemotePlantSearch, ReservedCharactersInTextsMatchLiterally) {
  using V = std::vector<std::string>;
  Catalogue c;
  for (auto [id, name] : std::vector<std::pair<int, const char*>>{
           {1, "100% Bio"}, {2, "Bio_Apfel"}, {3, "Quote \"x\" it's"}, {4, "a,(b)"}, {5, "Plain"}})
    c.putRemote(plantRow(id, name, std::string("Latinus ") + std::to_string(id)), DateTime::now());
  EXPECT_EQ(namesOf(c.finish(c.remote->getByName("%")).value()), V{"100% Bio"});
  EXPECT_EQ(namesOf(c.finish(c.remote->getByName("_")).value()), V{"Bio_Apfel"});
  EXPECT_EQ(namesOf(c.finish(c.remote->getByName("\"x\" it's")).value()), V{"Quote \"x\" it's"});
  EXPECT_EQ(namesOf(c.finish(c.remote->getByName("a,(b)")).value()), V{"a,(b)"});
  EXPECT_EQ(namesOf(c.finish(c.remote->getFiltered(SearchFilterPlants::init().copyWith({.plantname = ",("}))).value()),
            V{"a,(b)"});
  EXPECT_TRUE(c.finish(c.remote->getAllByIDs({})).value().empty());
}

TEST(RemotePlantSearch, TheQueryRestrictsEachFilterField) {
  FakeScheduler time;
  auto backend = EmbeddedBackend::inMemory(time);
  auto text = [&](const SearchFilterPlantsPatch& patch) {
    return filterTreeText(buildFilteredQuery(*backend, SearchFilterPlants::init().copyWith(patch)).spec().filters);
  };
  const std::string byDefault = text({});
  for (const char* expected : {"or(name_common.ilike.%%,name_latin.ilike.%%)",
                               "or(climatezone.ilike.%R%,climatezone.ilike.%M%,climatezone.ilike.%W%,climatezone.ilike.%S%,"
                               "climatezone.ilike.%T%)",
                               "frostresistance_min.gte.1,frostresistance_max.lte.13", "height.gte.0,height.lte.100000000",
                               "nectar.gte.0,nectar.lte.5", "or(eu_invasive_listed.is.null,eu_invasive_listed.eq.false)",
                               "evergreen.in.(true,false)", "lime_stone_tolerant.ilike.%%"})
    EXPECT_NE(byDefault.find(expected), std::string::npos) << expected << "\n" << byDefault;
  for (const char* absent : {"soiltype", "blossom_months", "category", "blossom_color"})
    EXPECT_EQ(byDefault.find(absent), std::string::npos) << absent;

  struct Case {
    SearchFilterPlantsPatch patch;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {{.soiltype = std::vector<std::string>{"L", "T"}}, "or(soiltype.ilike.%L%,soiltype.ilike.%T%)"},
      {{.heightRange = HeightRange(2, 5)}, "height.gte.2,height.lte.5"},
      {{.frostResistanceRange = RangeObject(5, 8)}, "frostresistance_min.gte.5,frostresistance_max.lte.8"},
      {{.blossom_months = std::vector<std::int64_t>{3, 11}},
       "or(blossom_months.eq.3,blossom_months.ilike.\"3,%\",blossom_months.ilike.\"%,3,%\",blossom_months.ilike.\"%,3\","
       "blossom_months.eq.11,"},
      {{.layerList = std::vector<PlantLayer>{PlantLayer::A, PlantLayer::G}}, "or(category.ilike.A%,category.ilike.G%)"},
      {{.specialtyList = SpecialtyList{.evergreen = true, .runners = true}}, "evergreen.in.(true),"},
      {{.plantname = "a,(b)"}, "name_common.ilike.\"%a,(b)%\""},
      {{.plantname = "50%_off"}, "name_common.ilike.\"%50\\\\%\\\\_off%\""},
  };
  for (const auto& tc : cases) {
    const std::string t = text(tc.patch);
    EXPECT_NE(t.find(tc.expected), std::string::npos) << tc.expected << "\n" << t;
  }
}

}  // namespace
}  // namespace grv
