// How results are shown: design cycles and photo check, columns, sort and grouping cycles, the
// "sorted by" message, and the selected plant outside equality.
#include <gtest/gtest.h>

#include "app/2_application/result/result_cubit.h"
#include "tests/app/2_application/search/search_state_test_support.h"

namespace grv {
namespace {

struct ResultFixture : ::testing::Test {
  FakeScheduler time;
  std::shared_ptr<searchtest::RecordingPresenter> presenter = std::make_shared<searchtest::RecordingPresenter>();
  std::shared_ptr<ResultCubit> cubit;
  void SetUp() override {
    time.install();
    ASSERT_TRUE(searchtest::loadEnglishTexts());
    cubit = std::make_shared<ResultCubit>(std::make_shared<SnackbarMessengerCubit>(presenter, nullptr));
  }
};

TEST_F(ResultFixture, DesignCyclesFollowTheirTables) {
  struct Case {
    Design from, forward, backward;
  };
  const Case cases[] = {
      {Design::BrackelunTCG, Design::Cap, Design::PhotoFruit},   {Design::Cap, Design::Circle, Design::BrackelunTCG},
      {Design::Circle, Design::PhotoFruit, Design::Cap},          {Design::PhotoFruit, Design::PhotoBlossomF, Design::Circle},
      {Design::PhotoBlossomF, Design::BrackelunTCG, Design::PhotoFruit},
      {Design::Grovanthelcard, Design::Cap, Design::BrackelunTCG}, {Design::Mandala, Design::Circle, Design::Cap},
      {Design::Photo, Design::PhotoFruit, Design::Circle},       {Design::PhotoCircle, Design::PhotoBlossomF, Design::PhotoFruit},
  };
  for (const auto& c : cases) {
    cubit->changeActiveDesign(c.from);
    cubit->toggleDesign();
    EXPECT_EQ(cubit->state().activeDesign, c.forward) << designName(c.from);
    cubit->changeActiveDesign(c.from);
    cubit->toggleDesignReverse();
    EXPECT_EQ(cubit->state().activeDesign, c.backward) << designName(c.from);
  }
}

TEST_F(ResultFixture, PhotoDesignNeedsASelectedPlantWithPictures) {
  cubit->changeActiveDesign(Design::Photo);  // no plant: kept, ratio 1
  EXPECT_EQ(cubit->state().activeDesign, Design::Photo);
  EXPECT_DOUBLE_EQ(cubit->state().activeDesignAspectRatio(), 1.0);

  cubit->selectPlant(Plant(1, "Bare", "Nuda"));
  EXPECT_EQ(cubit->state().activeDesign, Design::BrackelunTCG);
  EXPECT_DOUBLE_EQ(cubit->state().activeDesignAspectRatio(), 5.0 / 7.0);
  cubit->changeActiveDesign(Design::Photo);
  EXPECT_EQ(cubit->state().activeDesign, Design::PhotoCircle);

  PlantPatch pictures;
  pictures.image_card_url = std::vector<std::string>{"https://cdn.test/a.jpg"};
  cubit->selectPlant(Plant(2, "Pictured", "Picta").copyWith(pictures));
  cubit->changeActiveDesign(Design::Photo);
  EXPECT_EQ(cubit->state().activeDesign, Design::Photo);
  EXPECT_DOUBLE_EQ(cubit->state().activeDesignAspectRatio(), 4.0 / 3.0);
}

TEST_F(ResultFixture, ColumnsAreClampedAndLeaveTheLayout) {
  EXPECT_EQ(cubit->state().viewType, ViewType::ListViewCardLarge);
  const std::pair<int, GridColumns> cases[] = {
      {0, GridColumns::one}, {2, GridColumns::two}, {9, GridColumns::four}, {-3, GridColumns::one}};
  for (auto [count, columns] : cases) {
    cubit->setColumnsFromInt(count);
    EXPECT_EQ(cubit->state().numberColumns, columns) << count;
    EXPECT_EQ(cubit->state().viewType, ViewType::ListViewCardLarge);
  }
  cubit->gridView(GridColumns::three);
  EXPECT_EQ(cubit->state().viewType, ViewType::GridView);
  EXPECT_THROW(gridColumnsFromInt(5), std::invalid_argument);
  try {
    (void)gridColumnsFromInt(0);
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "Ungültige Anzahl von Spalten: 0");
  }
}

TEST_F(ResultFixture, SortAndGroupingCyclesWrapAndEachSortChangeShowsItsMessage) {
  for (int i = 0; i < 4; ++i) cubit->toggleSorting();
  EXPECT_EQ(cubit->state().sortingOption, SortingOption::PLANTNAME);
  ASSERT_EQ(presenter->shown.size(), 4u);
  EXPECT_EQ(presenter->shown[0].message, "Sorted by: Latin name");
  EXPECT_EQ(presenter->shown[3].message, "Sorted by: Plant name");
  EXPECT_EQ(presenter->shown[0].duration, std::chrono::seconds(2));
  EXPECT_EQ(presenter->shown[0].style, SnackbarStyle::primary);

  for (int i = 0; i < 3; ++i) cubit->toggleGrouping();
  EXPECT_EQ(cubit->state().groupingOption, GroupingOption::FAMILY);
  cubit->toggleGrouping();
  EXPECT_EQ(cubit->state().groupingOption, GroupingOption::NONE);
  cubit->toggleSortingDirection();
  EXPECT_EQ(cubit->state().sortingDirection, SortingDirection::DESC);
}

TEST_F(ResultFixture, TheSelectedPlantIsNotPartOfEquality) {
  int published = 0;
  auto sub = cubit->stream().listen([&](const ResultState&) { ++published; });
  cubit->selectPlant(Plant(1, "First", "Prima"));  // the first change always goes out
  cubit->selectPlant(Plant(2, "Second", "Secunda"));
  searchtest::settleSearch(time);
  EXPECT_EQ(published, 1);
  EXPECT_EQ(cubit->state().plant->id, 1);
}

}  // namespace
}  // namespace grv
