// The small plant card pieces: the rating icon, the root symbols and the season calendar strip.
#include <gtest/gtest.h>

#include "app/1_presentation/plants/widgets/icon_with_rating.h"
#include "app/1_presentation/plants/widgets/root_icons_group.h"
#include "app/1_presentation/plants/widgets/single_plant_calendar_widget.h"
#include "platform/i18n/translations.h"

namespace grv {
namespace {

class PlantCardPieces : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(translations().loadFromAssets("en")); }
};

TEST_F(PlantCardPieces, RatingIconIsSizedFromItsBaseAndShrinksLongRatings) {
  IconWithRating star("assets/images/star.png", "4.5", "tOVERALLRATING", 400);
  EXPECT_EQ(star.sizeHint().width(), 52);
  EXPECT_EQ(star.toolTip(), "Overall rating");
  star.resize(52, 52);
  EXPECT_DOUBLE_EQ(star.ratingFontSize(), 28);

  IconWithRating longRating("assets/images/star.png", "1234567890", "", 400);
  longRating.resize(52, 52);
  EXPECT_LT(longRating.ratingFontSize(), 28);
  EXPECT_GE(longRating.ratingFontSize(), 12);
  EXPECT_TRUE(longRating.toolTip().isEmpty());

  IconWithRating none("", "5", "tOVERALLRATING", 400);
  EXPECT_EQ(none.sizeHint(), QSize(0, 0));
  EXPECT_EQ(none.maximumSize(), QSize(0, 0));
}

TEST_F(PlantCardPieces, RootSymbolsNameTheirRootType) {
  struct Case {
    const char* roottype;
    bool lopping;
    std::vector<QString> tooltips;  // the root symbols, before the soil-fertility one
  };
  const Case cases[] = {
      {"A", false, {"Flat roots with runners"}},
      {"F", false, {"Flat roots"}},
      {"K", false, {"Tubers"}},
      {"H", false, {"Heart roots"}},
      {"FTH", true, {"Flat roots", "Deep roots", "Heart roots", "Can be coppiced"}},
      {"", false, {}},
  };
  for (const auto& c : cases) {
    Plant plant;
    plant.roottype = c.roottype;
    plant.lopping = c.lopping;
    plant.soilfertility = 3;
    const auto symbols = RootIconsGroup::symbolsOf(plant);
    ASSERT_EQ(symbols.size(), c.tooltips.size() + 1) << c.roottype;
    for (std::size_t i = 0; i < c.tooltips.size(); ++i) EXPECT_EQ(symbols[i].tooltip, c.tooltips[i]) << c.roottype;
    EXPECT_EQ(symbols.back().tooltip, "Needs Soil fertility: Medium");
    EXPECT_EQ(symbols.back().path, "assets/images/soilpoints3.png");
  }
}

TEST_F(PlantCardPieces, CalendarStripShowsTheSlotsEachSpanTouches) {
  using Kind = SeasonCalendarIcon::Kind;
  const std::array<double, 3> full{1, 1, 1};
  struct Case {
    const char* name;
    std::optional<std::string> blossomSpan, blossomMonths, fruitSpan, fruitMonths;
    std::vector<SeasonCalendarIcon> icons;
  };
  const Case cases[] = {
      {"nothing known", std::nullopt, "", std::nullopt, std::nullopt, {}},
      {"legacy months", std::nullopt, "3,4", std::nullopt, std::nullopt, {{3, Kind::blossom, full}, {4, Kind::blossom, full}}},
      {"unreadable span falls back to the months", "x-y", "6", std::nullopt, std::nullopt, {{6, Kind::blossom, full}}},
      {"last two thirds of slot 2", "2.2-2.3", std::nullopt, std::nullopt, std::nullopt, {{2, Kind::blossom, {0.3, 1, 1}}}},
      {"blossom and fruit in one slot", std::nullopt, "7", std::nullopt, "7",
       {{7, Kind::blossom, full}, {7, Kind::fruit, full}}},
  };
  for (const auto& c : cases) {
    Plant plant;
    plant.blossom_span = c.blossomSpan;
    plant.blossom_months = c.blossomMonths;
    plant.harvest_fruit_span = c.fruitSpan;
    plant.harvestmonth_fruit = c.fruitMonths;
    EXPECT_EQ(seasonCalendarIcons(plant), c.icons) << c.name;
  }
}

TEST_F(PlantCardPieces, AnIntervalEndingAtASlotsStartDoesNotCoverIt) {
  SeasonSpan span;
  span.intervals.push_back({4.0, 5.0});
  EXPECT_EQ(seasonThirdOpacities(4, span), (std::array<double, 3>{1, 1, 1}));
  EXPECT_EQ(seasonThirdOpacities(5, span), (std::array<double, 3>{0.3, 0.3, 0.3}));
  Plant plant;
  plant.blossom_span = "4.1-4.3";
  const auto icons = seasonCalendarIcons(plant);
  ASSERT_EQ(icons.size(), 1u);
  EXPECT_EQ(icons[0].slot, 4);
}

}  // namespace
}  // namespace grv
