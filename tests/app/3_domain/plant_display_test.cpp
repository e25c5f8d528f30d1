#include <gtest/gtest.h>

#include "app/3_domain/entities/plant.h"
#include "app/3_domain/entities/plant_region.h"

namespace grv {
namespace {

Plant plant() { return Plant(1, "a", "b"); }

TEST(PlantDisplay, CodeIcons) {
  Plant p = plant();
  p.roottype = "HA";
  EXPECT_EQ(p.getRootHeartImg(), "assets/images/root_heart.png");
  EXPECT_EQ(p.getRootFlatImg(), "assets/images/root_flat_runners.png");
  p.roottype = "KF";
  EXPECT_EQ(p.getRootHeartImg(), "assets/images/root_tuber.png");
  EXPECT_EQ(p.getRootFlatImg(), "assets/images/root_flat.png");

  p.growtype = "pa";
  EXPECT_EQ(p.getGrowTypeImg(), "assets/images/Annual.png");
  p.growtype = "T";
  EXPECT_EQ(p.getGrowTypeImg(), "");
  EXPECT_EQ(p.getMandalaBgImg(), "assets/images/mandala_bg_P.png");
  p.growtype = "k";
  EXPECT_EQ(p.getMandalaBgImg(), "assets/images/mandala_bg_K.png");

  p.evergreen = p.hedge = p.spikes = true;
  EXPECT_EQ(p.getLeaveImg(), "assets/images/leaveGreenHS.png");
  EXPECT_EQ(plant().getLeaveImg(), "assets/images/leaveBrown.png");

  p.pollination = "WIB";
  EXPECT_EQ(p.getWindImg(), "assets/images/pollinatorWind.png");
  EXPECT_EQ(p.getPollinatorAnimalImg(), "assets/images/pollinatorBee.png");

  p.soiltype = "ST";
  EXPECT_EQ(p.getSoiltypeHeavyImg(), "assets/images/soilClay.png");
  EXPECT_EQ(p.getSoiltypeImg("T"), "assets/images/clay_soil.jpg");
  EXPECT_EQ(p.getSoiltypeImg("L"), "");
  EXPECT_EQ(p.getSoiltypeLightImg(), "");

  p.lime_stone_tolerant = "K";
  EXPECT_EQ(p.getSoilchalkImg(), "assets/images/soilchalk.png");
  EXPECT_EQ(p.getSoilstoneImg(), "");
  p.moisttolerability = "fWe";
  EXPECT_EQ(p.getWaterloggImg(), "assets/images/water.png");
}

TEST(PlantDisplay, MonthIconsMatchWholeElements) {
  Plant p = plant();
  p.blossom_months = "4,5,6";
  for (int m : {4, 5, 6}) EXPECT_EQ(p.getBlossomTimeImg(m), "assets/images/blossom.png");
  EXPECT_EQ(p.getBlossomTimeImg(7), "");
  p.blossom_months = "4, 5, 6";
  EXPECT_EQ(p.getBlossomTimeImg(4), "assets/images/blossom.png");
  EXPECT_EQ(p.getBlossomTimeImg(5), "");
  p.harvestmonth_fruit = "10,11";
  EXPECT_EQ(p.getHarvestFruitTimeImg(1), "");
  EXPECT_EQ(p.getHarvestFruitTimeImg(11), "assets/images/fruit.png");
}

TEST(PlantDisplay, PhSteps) {
  Plant p = plant();
  p.phvalue_min = 6.5;
  p.phvalue_max = 7.5;
  EXPECT_EQ(p.getpHImg6(), "assets/images/pH6.png");
  EXPECT_EQ(p.getpHImg7(), "assets/images/pH7.png");
  EXPECT_EQ(p.getpHImg8(), "");
  EXPECT_EQ(p.getpHImg5(), "");
}

TEST(PlantDisplay, Texts) {
  Plant p = plant();
  p.width = 3;
  p.height = 2.346;
  EXPECT_EQ(p.getWidthTxt(), "1.5");
  EXPECT_EQ(p.getHeightTxt(), "2.35");
  p.width = 4;
  EXPECT_EQ(p.getWidthTxt(), "2");
  EXPECT_EQ(p.getAgeTxt(), "?");
  p.age_max = 80;
  EXPECT_EQ(p.getAgeTxt(), "*80†");
  p.age_max = 0;
  EXPECT_EQ(p.getAgeTxt(), "");
  EXPECT_EQ(p.getcaloriesTxt(), "");
  p.age_max = 5;
  p.cal_per_g = "0,5";
  EXPECT_EQ(p.getcaloriesTxt(), "0,5\n cal/g");
  EXPECT_EQ(p.getKwhPerRmText(), "1111");
  p.kwh_per_rm = 0;
  EXPECT_EQ(p.getKwhPerRmText(), "");
  p.fruits_after_years = -1;
  EXPECT_EQ(p.getFruitCycleTxt(), "");
  EXPECT_EQ(p.getFrostrangeTxt(), "1-12");
  EXPECT_EQ(p.getPollenTxt(), "0");
  p.loppingperiod = "C";
  EXPECT_EQ(p.getLoppingperiodTxt(), "");
  p.harvest_level2 = 1.25;
  p.harvest_level3 = 7;
  EXPECT_EQ(p.getHarvestlvl2Txt(), "1.25");
  EXPECT_EQ(p.getHarvestlvl3Txt(), "7");
  EXPECT_EQ(p.getHarvestlvl1Txt(), "");
  p.overall_rating_zd = 3.9;
  EXPECT_EQ(p.getOverallRating(), "3");
  EXPECT_EQ(p.getEdibleRating(), "");
  p.growrate = 4;
  EXPECT_EQ(p.getGrowRateImg(), "assets/images/growrate4.png");
  EXPECT_EQ(p.getCategoryTxt(), "U");
  EXPECT_FALSE(p.sublayerPossible());
  p.category = "b1";
  EXPECT_TRUE(p.sublayerPossible());
}

TEST(PlantDisplay, BlossomColour) {
  Plant p = plant();
  p.blossom_color = "Gelb";
  EXPECT_EQ(p.getTransparentBlossomColor(), 0x80FFEB3Bu);
  p.blossom_color = "weiß";
  EXPECT_EQ(p.getTransparentBlossomColor(), 0x80FFFFFFu);
  p.blossom_color = "gelb, weiß";
  EXPECT_EQ(p.getTransparentBlossomColor(), 0u);
  p.blossom_color.reset();
  EXPECT_EQ(p.getTransparentBlossomColor(), 0u);
}

TEST(PlantDisplay, ColourBands) {
  Plant p = plant();
  p.moisttolerance_min = 9;
  p.moisttolerance_max = 1;
  EXPECT_EQ(p.getMoistColorRange(), (std::vector<ArgbColor>{0xFFBDBDBD, 0xFFBDBDBD}));
  p.moisttolerance_min = p.moisttolerance_max = 4;
  EXPECT_EQ(p.getMoistColorRange(), (std::vector<ArgbColor>{0xFF72DBFE, 0xFF72DBFE}));
  p.frostresistance_min = 5;
  p.frostresistance_max = 8;
  EXPECT_EQ(p.getClimatezoneColorRange(), (std::vector<ArgbColor>{0xFFFFCA00, 0xFFFCFF7C, 0xFF95E9F4, 0xFF2DAAC6}));
  p.frostresistance_min = 0;
  p.frostresistance_max = 1;
  EXPECT_EQ(p.getClimatezoneColorRange(), (std::vector<ArgbColor>{0xFFECEAFF, 0xFFECEAFF}));

  const auto& band = p.getPhColorRange(5.4, 6.6);
  EXPECT_EQ(band, (std::vector<ArgbColor>{0xFFBEDC00, 0xFFFCFF7C, 0xFFFFCA00}));
  EXPECT_EQ(&p.getPhColorRange(5.4, 6.6), &band);
  EXPECT_EQ(p.getPhColorRange(7, 7), (std::vector<ArgbColor>{0xFFBEDC00, 0xFFBEDC00}));
  EXPECT_EQ(p.getPhColorRange(-1e300, 1e300).size(), 12u);  // a wild range walks only the known steps
}

TEST(PlantDisplay, PollinationPictureComesFromTheCatalogue) {
  Plant p = plant();
  p.pollination = "BW";
  EXPECT_EQ(p.getPollinationImg(), "");
  setPollinationAssetPathFn([](std::string_view code, const std::optional<std::string>&) {
    return "assets/images/pollination" + std::string(code) + "weiss.png";
  });
  p.selffertilization = "1SF";
  EXPECT_EQ(p.getPollinationImg(), "assets/images/pollination1SFweiss.png");
  EXPECT_EQ(p.blossomWithPollinationLayers(),
            (std::vector<PictureLayer>{{"assets/images/pollination1SFweiss.png", 0},
                                       {"assets/images/pollinatorBee.png", 15},
                                       {"assets/images/pollinatorWind.png", 15}}));
  setPollinationAssetPathFn(nullptr);
}

TEST(PlantRegions, Classify) {
  using R = PlantRegion;
  using V = std::vector<PlantRegion>;
  auto unknown = PlantRegionClassifier::classify("  ");
  EXPECT_TRUE(unknown.isUnknown);
  EXPECT_TRUE(PlantRegionClassifier::classify("u").isUnknown);
  EXPECT_TRUE(PlantRegionClassifier::classify("Unknown").isUnknown);
  auto cult = PlantRegionClassifier::classify("Europe, of garden origin");
  EXPECT_TRUE(cult.isCultivated);
  EXPECT_TRUE(cult.regions.empty());
  EXPECT_TRUE(PlantRegionClassifier::classify("cult").isCultivated);

  auto seura = PlantRegionClassifier::classify(" seura ");
  EXPECT_EQ(seura.regions, (V{R::eur, R::asia}));
  EXPECT_EQ(seura.labelKey, "tREGION_SEURA");
  EXPECT_EQ(seura.raw, std::nullopt);

  struct Case {
    const char* text;
    V regions;
  };
  for (const auto& c : {Case{"EUR,ASIA", V{R::asia}}, Case{"Europe to W. Asia", V{R::asia, R::eur}},
                        Case{"cosmopolitan, Europe", V{R::wna, R::ena, R::mam, R::sam, R::eur, R::afr, R::asia, R::oze}},
                        Case{"circumpolar", V{R::ena, R::wna, R::eur, R::asia}},
                        Case{"tropics of Africa", V{R::afr, R::sam, R::asia}}, Case{"Georgia", V{R::ena}},
                        Case{"Atlantis", V{}}}) {
    auto m = PlantRegionClassifier::classify(c.text);
    EXPECT_EQ(m.regions, c.regions) << c.text;
    EXPECT_EQ(m.raw, c.text);
    EXPECT_EQ(m.labelKey, "");
    EXPECT_FALSE(m.isUnknown || m.isCultivated);
  }
  EXPECT_TRUE(PlantRegionClassifier::regionsOf("Atlantis").empty());
}

TEST(PlantRegions, FromNames) {
  EXPECT_EQ(plantRegionFromName(" EUR "), PlantRegion::eur);
  EXPECT_EQ(plantRegionFromName("europe"), std::nullopt);
  EXPECT_EQ(plantRegionFromName(std::nullopt), std::nullopt);
  EXPECT_EQ(plantRegionsFromNames(*parseJson(R"(["asia", "x", 3, null, "oze", "asia"])")),
            (std::vector<PlantRegion>{PlantRegion::asia, PlantRegion::oze, PlantRegion::asia}));
  EXPECT_EQ(toString(PlantRegion::mam), "PlantRegion.mam");
}

}  // namespace
}  // namespace grv
