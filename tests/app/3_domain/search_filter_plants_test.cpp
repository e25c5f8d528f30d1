#include <gtest/gtest.h>

#include "app/3_domain/entities/search_filter_plants.h"
#include "app/3_domain/services/plant_slug.h"

namespace grv {
namespace {

using Codes = std::vector<std::string>;

TEST(SearchFilterPlants, TheDefaultFilterAdmitsEveryPlantWithAPhotoAndHidesEuInvasiveOnes) {
  const SearchFilterPlants f = SearchFilterPlants::init();
  EXPECT_TRUE(f.onlyWithPhotos);
  EXPECT_EQ(f.plantname, "");
  EXPECT_EQ(f.climateZoneRange.letters(), (Codes{"R", "M", "W", "S", "T"}));
  EXPECT_EQ(f.frostResistanceRange, RangeObject(1, 13));
  EXPECT_EQ(f.heightRange.upperMaximum(), kRangeOpenTop);
  EXPECT_EQ(f.widthRange.upperMaximum(), kRangeOpenTop);
  EXPECT_EQ(f.ageRange.upperMaximum(), kRangeOpenTop);
  EXPECT_EQ(f.overallRatingRange.upperMaximum(), kRangeOpenTop);
  EXPECT_EQ(f.edibleRatingRange.upperMaximum(), kRangeOpenTop);
  EXPECT_EQ(f.nectarRatingRange.upperMaximum(), 5) << "nectar and pollen open only from 6";
  EXPECT_EQ(f.waterRange, RangeObject(1, 9));
  EXPECT_EQ(f.pHRange, RangeObject(3, 9.5));
  EXPECT_EQ(f.wildlifeFilter, WildlifeFilter{.hideEuInvasive = true});
  EXPECT_EQ(f.lime_stone_tolerant, (Codes{""}));
  EXPECT_TRUE(f.appearanceList.asList().empty());
  EXPECT_TRUE(f.soiltype.empty() && f.layerList.empty() && f.regionList.empty() && f.blossom_months.empty());
  EXPECT_EQ(f, SearchFilterPlants::init());
  EXPECT_NE(f, f.copyWith({.plantname = "apfel"}));
  EXPECT_EQ(f.copyWith({.plantname = "apfel"}).copyWith({.plantname = ""}), f);
}

TEST(SearchFilterPlants, RangesRoundHalvesAwayFromZeroAndOpenAtTheirThresholds) {
  struct Case {
    double low, high;
    std::int64_t lower, upper;
  };
  for (const Case& c : std::vector<Case>{{0.5, 2.5, 1, 3}, {0.49, 2.49, 0, 2}, {-0.5, -1.5, -1, -2}, {3, 9.5, 3, 10}}) {
    SCOPED_TRACE(c.low);
    EXPECT_EQ(RangeObject(c.low, c.high).lower(), c.lower);
    EXPECT_EQ(RangeObject(c.low, c.high).upper(), c.upper);
  }
  EXPECT_EQ(HeightRange(0, 20.6).upperMaximum(), 21) << "below the threshold: the rounded value";
  EXPECT_EQ(HeightRange(0, 21).upperMaximum(), kRangeOpenTop);
  EXPECT_EQ(WidthRange(0, 29.9).upperMaximum(), 30);
  EXPECT_EQ(AgeRange(0, 501).upperMaximum(), kRangeOpenTop);
  EXPECT_EQ(UsageRatingRange(0, 8).upperMaximum(), 8);
  EXPECT_EQ(OverallRatingRange(0, 33).upperMaximum(), kRangeOpenTop);
  EXPECT_EQ(RatingRangeNectarPollen(0, 6).upperMaximum(), kRangeOpenTop);
}

TEST(SearchFilterPlants, ClimateZonesGiveTheLettersInsideTheRoundedRange) {
  struct Case {
    double low, high;
    Codes letters;
  };
  for (const Case& c : std::vector<Case>{{1, 5, {"R", "M", "W", "S", "T"}},
                                         {2.5, 3.4, {"W"}},
                                         {1.6, 2.4, {"M"}},
                                         {4, 3, {}},
                                         {0, 1, {"R"}},
                                         {5.5, 9, {}}}) {
    SCOPED_TRACE(std::to_string(c.low) + " to " + std::to_string(c.high));
    EXPECT_EQ(ClimatezoneRange(c.low, c.high).letters(), c.letters);
  }
  const ClimatezoneRange warm(3, 4);
  EXPECT_EQ(warm.W(), "W");
  EXPECT_EQ(warm.S(), "S");
  EXPECT_FALSE(warm.R());
  EXPECT_FALSE(warm.T());
}

TEST(SearchFilterPlants, FlagSetsGiveTheCatalogueCodesInTheirOrder) {
  EXPECT_EQ((AppearanceList{.tree = true, .herb = true, .waterplant = true, .stapleCrop = true}.asList()),
            (Codes{"B", "PA", "PB", "W"}));
  EXPECT_EQ((AppearanceList{.bush = true, .vine = true, .perennial = true}.asList()), (Codes{"S", "K", "PP"}));
  EXPECT_EQ((GardenTypeList{.snack = true, .roof = true, .extensive = true}.asList()), (Codes{"Na", "Dg", "Sw"}));
  EXPECT_EQ((BlossomColorList{.green = true, .lightYellow = true, .white = true}.asList()),
            (Codes{"grün", "hellgelb", "weiß"}));
  EXPECT_EQ(allowedFlagValues(true), std::vector<bool>{true});
  EXPECT_EQ(allowedFlagValues(false), (std::vector<bool>{true, false}));

  const SearchFilterPlants f =
      SearchFilterPlants::init().copyWith({.lime_stone_tolerant = Codes{"K", "P"}, .soiltype = Codes{"L", "T"}});
  EXPECT_EQ(f.lime_stone_tolerant_lime(), "K");
  EXPECT_EQ(f.lime_stone_tolerant_pollution(), "P");
  EXPECT_EQ(f.lime_stone_tolerant_stone(), "");
  EXPECT_EQ(f.lime_stone_tolerant_salt(), "");
  EXPECT_EQ(f.soiltype_light(), "L");
  EXPECT_EQ(f.soiltype_clay(), "T");
  EXPECT_FALSE(f.soiltype_medium());
  EXPECT_FALSE(f.soiltype_heavy());
}

TEST(ForestLayerFilter, NamesBecomeKnownLayersOnceInTheLayersOwnOrder) {
  using L = PlantLayer;
  EXPECT_EQ(ForestLayerFilter::fromNames({"w", " g ", "H", "x", "", "B", "b", "Canopy"}),
            (std::vector<L>{L::B, L::H, L::G, L::W}));
  EXPECT_TRUE(ForestLayerFilter::fromNames({}).empty());
  EXPECT_EQ(ForestLayerFilter::codes({L::K, L::A, L::H}), (Codes{"K", "A", "H"}));
}

TEST(PlantSlug, LatinNamesBecomePlainLowerCaseWordsJoinedByUnderscores) {
  struct Case {
    const char* name;
    const char* slug;
  };
  for (const Case& c : std::vector<Case>{{"Malus domestica 'Boskoop'", "malus_domestica_boskoop"},
                                         {"Crataegus × media", "crataegus_x_media"},
                                         {"  Pyrus   communis  ", "pyrus_communis"},
                                         {"Cornus mas L.", "cornus_mas_l"},
                                         {"Hélianthus annuus", "helianthus_annuus"},
                                         {"../../etc/passwd", "etc_passwd"},
                                         {"Ω", ""},
                                         {"", ""}}) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(plantSlugify(c.name), c.slug);
  }
}

}  // namespace
}  // namespace grv
