#include <gtest/gtest.h>

#include <cmath>

#include "app/3_domain/entities/plant_variety.h"
#include "app/3_domain/services/season_span.h"
#include "app/3_domain/services/year_span.h"

namespace grv {
namespace {

std::vector<SeasonInterval> intervalsOf(const char* text) { return SeasonSpan::parseAuto(std::string(text)).intervals; }

void expectIntervals(const std::vector<SeasonInterval>& got, const std::vector<SeasonInterval>& wanted,
                     const char* text) {
  ASSERT_EQ(got.size(), wanted.size()) << text;
  for (std::size_t i = 0; i < got.size(); ++i) {
    EXPECT_NEAR(got[i].start, wanted[i].start, 1e-12) << text;
    EXPECT_NEAR(got[i].end, wanted[i].end, 1e-12) << text;
  }
}

TEST(SeasonSpan, ReadsBothGrammars) {
  const double third = 1.0 / 3;
  struct Case {
    const char* text;
    std::vector<SeasonInterval> intervals;
  };
  for (const Case& c : {
           Case{"4,5,6", {{4, 5}, {5, 6}, {6, 7}}},
           Case{"4.6", {{4, 7}}},
           Case{"6.4", {{4, 7}}},
           Case{"5.", {{5, 6}}},
           Case{"x,5", {{5, 6}}},
           Case{"9.1", {{1, 10}}},  // never wrapped round the end of the year
           Case{" , 3 ,", {{3, 4}}},
           Case{"4.2-5.1", {{4 + third, 5 + third}}},
           Case{"4.2-5.1, 4.2", {{4 + third, 5 + third}, {4 + third, 4 + 2 * third}}},
           Case{"3.5-", {{3 + 2 * third, 4}}},  // the third is clamped to 3
           Case{"4.2-", {{4 + third, 4 + 2 * third}}},  // the end falls back to the first point
           Case{"1-2-3", {}},
           Case{"9.3-0.1", {}},
           Case{"4 - 6", {{4, 7}}},
       }) {
    expectIntervals(intervalsOf(c.text), c.intervals, c.text);
  }
  EXPECT_EQ(SeasonSpan::parseAuto("4,5").source, "4,5");
  EXPECT_EQ(SeasonSpan::parse("  ", SeasonGrammar::legacy).source, "  ");
  EXPECT_TRUE(SeasonSpan::parse("  ", SeasonGrammar::legacy).isEmpty());
}

TEST(SeasonSpan, EmptySpansAndQuestions) {
  for (const std::optional<std::string>& text : {std::optional<std::string>{}, std::optional<std::string>{""},
                                                 std::optional<std::string>{"   "}}) {
    const SeasonSpan span = SeasonSpan::parseAuto(text);
    EXPECT_EQ(span, SeasonSpan::empty());
    EXPECT_FALSE(span.covers(5));
    EXPECT_EQ(span.totalLength(), 0);
    EXPECT_FALSE(span.isNotEmpty());
  }
  SeasonSpan span;
  span.intervals = {{4, 5}};
  EXPECT_FALSE(span.covers(5.0));  // the end is excluded
  span.intervals = {{5, 6}};
  EXPECT_TRUE(span.covers(5.0));
  span.intervals = {{3.9, 4.2}};
  EXPECT_TRUE(span.coversSeason(3));
  span.intervals = {{4, 5}};
  EXPECT_FALSE(span.coversSeason(3));
  span.intervals = {{2, 15}, {1, 0}};
  EXPECT_EQ(span.totalLength(), 10);  // lengths are kept within 0..10
}

TEST(PlantSeasonLook, PositionsOnTheSeasonAxis) {
  struct Case {
    int day;
    double latitude;
    double position;
  };
  for (const Case& c : {Case{1, 48, 0.344}, Case{60, 48, 1.032}, Case{172, 48, 4.7}, Case{335, 48, 0.011},
                        Case{366, 48, 0.333}, Case{172, -30, 0.220}, Case{1, -30, 5.081}, Case{-20, 48, 0.344},
                        Case{999, 48, 0.333}}) {
    EXPECT_NEAR(PlantSeasonLook::seasonPosition(c.day, c.latitude), c.position, 0.0005)
        << "day " << c.day << " at " << c.latitude;
  }
}

TEST(PlantSeasonLook, CoverageAndTheLookOfADay) {
  const SeasonSpan fruit = SeasonSpan::parseAuto(std::string("6,7,8"));
  EXPECT_DOUBLE_EQ(PlantSeasonLook::coverage(fruit, 243, 48), 1.0);
  EXPECT_NEAR(PlantSeasonLook::coverage(fruit, 210, 48), 3.0 / 9, 1e-12);
  EXPECT_EQ(PlantSeasonLook::coverage(SeasonSpan::empty(), 210, 48), 0);

  // The default fruit span stands in for a missing fruit text.
  const auto look = PlantSeasonLook::forDay(std::string("3"), 243, false, std::nullopt, 48, 0.8);
  EXPECT_EQ(look.fruit, 1.0);
  EXPECT_EQ(look.bloom, 0);
  EXPECT_EQ(look.leaf, 0.8);
  EXPECT_EQ(PlantSeasonLook::forDay(std::nullopt, 300, false, std::nullopt, 48, 0.5).autumn, 1.0);
  EXPECT_EQ(PlantSeasonLook::forDay(std::nullopt, 331, false, std::nullopt, 48, 0.0).autumn, 0.0);
  EXPECT_NEAR(PlantSeasonLook::forDay(std::nullopt, 270, false, std::nullopt, 48, 1.0).autumn, 15.0 / 45, 1e-12);
  const auto evergreen = PlantSeasonLook::forDay(std::nullopt, 300, true, std::nullopt, 48, 0.0);
  EXPECT_EQ(evergreen.leaf, 1.0);
  EXPECT_EQ(evergreen.autumn, 0.0);
  // South of the equator, autumn comes half a year later.
  EXPECT_EQ(PlantSeasonLook::forDay(std::nullopt, 300, false, std::nullopt, -30, 1.0).autumn, 0.0);
}

TEST(SeasonValueForms, EqualityAndText) {
  EXPECT_EQ((PlantSeasonLook{1, 0.5, 0, 0.25}).toString(), "PlantSeasonLook(leaf 1.00, bloom 0.50, fruit 0.00, autumn 0.25)");
  EXPECT_EQ((PlantSeasonLook{1, 0.5, 0, 0.25}), (PlantSeasonLook{1, 0.5, 0, 0.25}));
  const PlantSeasonLook odd{std::nan(""), 0, 0, 0};
  EXPECT_NE(odd, odd);  // a share that is not a number equals nothing
  EXPECT_EQ((SeasonInterval{2 + 1.0 / 3, 3}).toString(), "SeasonInterval(2.33–3.00)");
  EXPECT_EQ((YearSpan{2020, 2020, false}).toString(), "2020");
  EXPECT_EQ((YearSpan{2018, 2022, true}).toString(), "2018–2022");
  EXPECT_EQ((YearSpan{2018, 2022, false}).toString(), "2018–2022");
  EXPECT_NE((YearSpan{2018, 2022, true}), (YearSpan{2018, 2022, false}));
  EXPECT_EQ(toString(PlantShowcase::bloom), "PlantShowcase.bloom");
  EXPECT_EQ(toString(SeasonGrammar::thirds), "SeasonGrammar.thirds");
}

TEST(TreeValue, FromCrownAndTrunk) {
  EXPECT_EQ(TreeValueHelper::calcTreeValue(1.0), 1.01);
  EXPECT_EQ(TreeValueHelper::calcTreeValue(2.0), 4.95);
  EXPECT_EQ(TreeValueHelper::calcTreeValue(5.0), 40.73);
  EXPECT_EQ(TreeValueHelper::calcTreeValue(std::nullopt), 0);
  EXPECT_EQ(TreeValueHelper::calcTreeValue(-1.0), 0);
  EXPECT_EQ(TreeValueHelper::calcTreeValueFromBHD(2.0), 1.57);  // 0.5 × π × 1²
  EXPECT_EQ(TreeValueHelper::calcTreeValueFromBHD(10.0), 39.27);
  EXPECT_EQ(TreeValueHelper::calcTreeValueFromBHD(0), 0);
}

TEST(PlantVarietySpans, ReadTheSeasonTextsOfTheVariety) {
  PlantVariety v;
  v.storable = "9,0";
  v.harvestmonthFruit = "7.3-8.2";
  EXPECT_EQ(v.storableSpan().intervals, (std::vector<SeasonInterval>{{9, 10}, {0, 1}}));
  ASSERT_EQ(v.fruitSpan().intervals.size(), 1u);
  EXPECT_NEAR(v.fruitSpan().intervals[0].start, 7 + 2 / 3.0, 1e-12);
  EXPECT_NEAR(v.fruitSpan().intervals[0].end, 8 + 2 / 3.0, 1e-12);
  EXPECT_TRUE(v.blossomSpan().isEmpty());
  v.blossomMonths = "  ";
  EXPECT_TRUE(v.blossomSpan().isEmpty());
}

}  // namespace
}  // namespace grv
