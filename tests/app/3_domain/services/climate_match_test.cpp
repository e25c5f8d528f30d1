#include <gtest/gtest.h>

#include <cmath>

#include "app/3_domain/services/plant_climate_match.h"
#include "app/3_domain/services/site_vigour.h"
#include "garden_rules_support.h"

namespace grv {
namespace {

TEST(WarmthPenalty, WorkedValues) {
  struct Case {
    const char* bands;
    double heatSum;
    double penalty;
  };
  for (const Case& c : {
           Case{"MW", 3000, 0},
           Case{"MW", 3700, 0.075},  // within the last 10 % below the upper bound
           Case{"MW", 1600, 0.1},    // within the last 10 % above the lower bound
           Case{"MW", 4300, 0.65},   // within 15 % beyond the upper bound
           Case{"MW", 5000, 1 + 400.0 / 1900},
           Case{"MW", 12000, 5.0556},
           Case{"WT", 2000, 1 + 40.0 / 540},
           Case{"R", 9000, 5.3889},
           Case{"T", 50000, 0},  // band T has no upper limit
       }) {
    const auto range = warmthBandRange(c.bands);
    ASSERT_TRUE(range) << c.bands;
    EXPECT_NEAR(warmthPenaltyFromHeatSum(range->minBand, range->maxBand, c.heatSum), c.penalty, 1e-4)
        << c.bands << " at " << c.heatSum;
  }
}

TEST(WarmthPenalty, BandRangesOfClimateZoneTexts) {
  EXPECT_EQ(warmthBandRange("s, m and W"), (WarmthBandRange{1, 3}));
  EXPECT_FALSE(warmthBandRange(""));
  EXPECT_FALSE(warmthBandRange("xyz"));
}

TEST(ClimateReadings, ZoneLabelsAndMoistureLevels) {
  EXPECT_EQ(hardinessZoneFromLabel(" 10b"), 10);
  EXPECT_EQ(hardinessZoneFromLabel("7"), 7);
  EXPECT_FALSE(hardinessZoneFromLabel("b7"));
  EXPECT_FALSE(hardinessZoneFromLabel(""));
  EXPECT_FALSE(hardinessZoneFromLabel("99999999999999999999999"));

  EXPECT_DOUBLE_EQ(siteMoistureFromReadings(-300), 1.0);
  EXPECT_NEAR(siteMoistureFromReadings(0), 4.0 + 8.0 / 28 * 1.2, 1e-12);
  EXPECT_DOUBLE_EQ(siteMoistureFromReadings(500), 8.0);
  EXPECT_DOUBLE_EQ(siteMoistureFromReadings(-80), 1.6);
}

TEST(WorldSuitability, EachPenalty) {
  PlantClimateNeeds needs;
  needs.moistureMin = 3;
  needs.moistureMax = 5;
  needs.zoneMin = 7;
  needs.zoneMax = 9;
  needs.fertilityNeed = 3;
  needs.phMin = 6;
  needs.phMax = 7;
  needs.warmthBandMin = 1;
  needs.warmthBandMax = 2;
  struct Case {
    const char* name;
    WorldSiteValues site;
    PlantSuitability wanted;
  };
  for (const Case& c : {
           Case{"nothing known", {}, {}},
           Case{"too wet", {.moisture = 7}, {.moisture = 1.0}},
           Case{"too dry", {.moisture = 2}, {.moisture = 0.5}},
           Case{"one zone too cold", {.hardinessZone = 6}, {.hardiness = 3}},
           Case{"two zones too cold", {.hardinessZone = 5}, {.hardiness = 4}},
           Case{"at the zone minimum", {.hardinessZone = 7}, {.hardiness = 0.5}},
           Case{"two zones too warm", {.hardinessZone = 11}, {.hardiness = 1}},
           Case{"one level short", {.fertility = 2}, {.fertility = 0.4}},
           Case{"one level above the need", {.fertility = 4}, {}},
           Case{"two levels above", {.fertility = 5}, {.fertility = 0.2}},
           Case{"pH too high", {.ph = 7.5}, {.ph = 0.5}},
           Case{"coarse soil", {.coarseFractionPercent = 65}, {.stones = 1.5}},
           Case{"warmth", {.heatSum = 4300}, {.warmth = 0.65}},
       }) {
    SCOPED_TRACE(c.name);
    const PlantSuitability s = evaluatePlantWorldSuitability(needs, c.site);
    EXPECT_NEAR(s.moisture, c.wanted.moisture, 1e-12);
    EXPECT_NEAR(s.hardiness, c.wanted.hardiness, 1e-12);
    EXPECT_NEAR(s.fertility, c.wanted.fertility, 1e-12);
    EXPECT_NEAR(s.ph, c.wanted.ph, 1e-12);
    EXPECT_NEAR(s.stones, c.wanted.stones, 1e-12);
    EXPECT_NEAR(s.warmth, c.wanted.warmth, 1e-12);
  }
  PlantClimateNeeds tropical = needs;
  tropical.zoneMin = 11;
  tropical.zoneMax = 12;
  EXPECT_EQ(evaluatePlantWorldSuitability(tropical, {.hardinessZone = 11}).hardiness, 0);
  needs.toleratesStones = true;
  EXPECT_EQ(evaluatePlantWorldSuitability(needs, {.coarseFractionPercent = 65}).stones, 0);
}

TEST(PlantClimateNeeds, FromTheCatalogueRecord) {
  Plant p(1, "Fig", "Ficus carica");
  p.climatezone = "mWs";
  p.lime_stone_tolerant = "K,R";
  p.moisttolerance_min = 2;
  p.moisttolerance_max = 4;
  PlantClimateNeeds n = PlantClimateNeeds::fromPlant(p);
  EXPECT_EQ(n.warmthBandMin, 1);
  EXPECT_EQ(n.warmthBandMax, 3);
  EXPECT_TRUE(n.toleratesStones);
  EXPECT_EQ(n.moistureMin, 2);
  p.climatezone = "";
  p.lime_stone_tolerant = "k";
  n = PlantClimateNeeds::fromPlant(p);
  EXPECT_FALSE(n.warmthBandMin);
  EXPECT_FALSE(n.warmthBandMax);
  EXPECT_FALSE(n.toleratesStones);
}

TEST(SiteVigour, NutrientsWaterAndWarmth) {
  Plant p = rules_test::neutralSpecies(1, "Apple");
  p.climatezone = "";
  p.moisttolerance_min = 5;
  p.soilfertility = 3;
  struct Case {
    const char* name;
    Garden garden;
    double factor, nutrients, water, warmth;
    SiteVigourCause dominant;
  };
  Garden poor;
  poor.soilFertility = 1;
  Garden rich;
  rich.soilFertility = 6;
  Garden zone9;
  zone9.hardinessZone = 9;
  for (const Case& c : {
           Case{"no site data", Garden{}, 1, 1, 1, 1, SiteVigourCause::none},
           Case{"two levels short", poor, 0.88, 0.88, 1, 1, SiteVigourCause::nutrients},
           Case{"three above: at most two count", rich, 1.06, 1.06, 1, 1, SiteVigourCause::nutrients},
           Case{"water balance −300", rules_test::gardenWithSiteValues(Json{{"water_balance", -300}}), 0.85, 1, 0.85, 1,
                SiteVigourCause::water},
           Case{"water balance as text", rules_test::gardenWithSiteValues(Json{{"water_balance", "-300,0"}}), 0.85, 1,
                0.85, 1, SiteVigourCause::water},
           Case{"heat sum 3600: base 1.3 clamped to 1.12", rules_test::gardenWithSiteValues(Json{{"heat_sum", 3600}}),
                1.12, 1, 1, 1.12, SiteVigourCause::warmth},
           Case{"zone 9 without heat sum", zone9, 1.09, 1, 1, 1.09, SiteVigourCause::warmth},
       }) {
    SCOPED_TRACE(c.name);
    const SiteVigour v = SiteVigour::forPlant(c.garden, p);
    EXPECT_NEAR(v.factor, c.factor, 1e-9);
    EXPECT_NEAR(v.nutrients, c.nutrients, 1e-9);
    EXPECT_NEAR(v.water, c.water, 1e-9);
    EXPECT_NEAR(v.warmth, c.warmth, 1e-9);
    EXPECT_EQ(v.dominant, c.dominant);
  }
  EXPECT_EQ(SiteVigour::forPlant(nullptr, p), SiteVigour{});
  EXPECT_EQ(SiteVigour::factorFor(nullptr, p), 1.0);

  // A dry-tolerant plant (moisture minimum 2) feels half the drought.
  p.moisttolerance_min = 2;
  EXPECT_NEAR(SiteVigour::forPlant(rules_test::gardenWithSiteValues(Json{{"water_balance", -300}}), p).water, 0.925, 1e-9);
  // A heat sum outside the plant's bands caps the warmth at 1 and takes up to 15 % off.
  p.climatezone = "R";
  const SiteVigour hot = SiteVigour::forPlant(rules_test::gardenWithSiteValues(Json{{"heat_sum", 9000}}), p);
  EXPECT_NEAR(hot.warmth, 0.85, 1e-9);
}

TEST(SiteVigour, PercentAndWhetherItIsWorthShowing) {
  struct Case {
    double factor;
    int percent;
    bool noteworthy;
  };
  for (const Case& c : {Case{1.02, 2, false}, Case{1.03, 3, true}, Case{0.97, -3, true}, Case{1.125, 13, true},
                        Case{0.7, -30, true}, Case{1.0, 0, false}}) {
    SiteVigour v;
    v.factor = c.factor;
    EXPECT_EQ(v.percent(), c.percent) << c.factor;
    EXPECT_EQ(v.isNoteworthy(), c.noteworthy) << c.factor;
  }
  EXPECT_EQ(toString(SiteVigourCause::water), "SiteVigourCause.water");
}

}  // namespace
}  // namespace grv
