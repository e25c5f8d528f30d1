// Sorting and grouping plant lists for display.
#include <gtest/gtest.h>

#include "app/2_application/search/sort_plant_list.h"

namespace grv {
namespace {

Plant sortable(std::int64_t id, std::string name, std::string growtype = "B", std::string family = "F",
               double height = 1, std::string category = "U") {
  Plant p(id, std::move(name), "Latin " + std::to_string(id));
  p.growtype = std::move(growtype);
  p.family = std::move(family);
  p.height = height;
  p.category = std::move(category);
  return p;
}

std::vector<std::int64_t> idsOf(const std::vector<Plant>& plants) {
  std::vector<std::int64_t> out;
  for (const auto& p : plants) out.push_back(p.id);
  return out;
}

TEST(SortPlantList, CategoryRanksAGrowthTypeByItsFirstLetterAndPutsOnlyUnknownCodesFirst) {
  EXPECT_EQ(growthTypeRank("B"), 0);
  EXPECT_EQ(growthTypeRank("S"), 1);
  EXPECT_EQ(growthTypeRank("K"), 2);
  EXPECT_EQ(growthTypeRank("PP"), 3);
  EXPECT_EQ(growthTypeRank("PA"), 3);
  EXPECT_EQ(growthTypeRank("PB"), 3);
  EXPECT_EQ(growthTypeRank("W"), 4);
  EXPECT_EQ(growthTypeRank(""), -1);
  EXPECT_EQ(growthTypeRank("X"), -1);

  std::vector<Plant> plants = {sortable(1, "Herb", "PA"),   sortable(2, "Tree", "B"),  sortable(3, "Water", "W"),
                               sortable(4, "Nameless", ""), sortable(5, "Shrub", "S"), sortable(6, "Aster", "PP"),
                               sortable(7, "Vine", "K")};
  sortPlantList(GroupingOption::CATEGORY, plants, SortingDirection::ASC, SortingOption::PLANTNAME);
  // "PA" after the trees, shrubs and climbers; only the empty code before them.
  EXPECT_EQ(idsOf(plants), (std::vector<std::int64_t>{4, 2, 5, 7, 6, 1, 3}));
}

TEST(SortPlantList, DescendingReversesOnlyTheOrderInsideEachGroup) {
  std::vector<Plant> plants = {sortable(1, "b", "B", "Rosaceae"), sortable(2, "a", "B", "Betulaceae"),
                               sortable(3, "c", "B", "rosaceae"), sortable(4, "a", "B", "Rosaceae"),
                               sortable(5, "z", "B", "Betulaceae")};
  sortPlantList(GroupingOption::FAMILY, plants, SortingDirection::DESC, SortingOption::PLANTNAME);
  // Families ascending without regard to case; the two spellings of Rosaceae stay apart.
  EXPECT_EQ(idsOf(plants), (std::vector<std::int64_t>{5, 2, 1, 4, 3}));
}

TEST(SortPlantList, EachOptionComparesItsValue) {
  auto three = [] {
    Plant a = sortable(1, "beta", "B", "F", 3.5);
    a.name_latin = "Alpha";
    a.growrate = 2;
    Plant b = sortable(2, "Alpha", "B", "F", 10);
    b.name_latin = "gamma";
    b.growrate = 9;
    Plant c = sortable(3, "Äpfel", "B", "F", 0.5);
    c.name_latin = "Beta";
    c.growrate = 5;
    return std::vector<Plant>{a, b, c};
  };
  struct Case {
    SortingOption option;
    SortingDirection direction;
    std::vector<std::int64_t> expected;
  };
  const Case cases[] = {
      {SortingOption::PLANTNAME, SortingDirection::ASC, {2, 1, 3}},  // "ä" after the plain letters
      {SortingOption::LATINNAME, SortingDirection::ASC, {1, 3, 2}},
      {SortingOption::HEIGHT, SortingDirection::ASC, {3, 1, 2}},
      {SortingOption::HEIGHT, SortingDirection::DESC, {2, 1, 3}},
      {SortingOption::GROWRATE, SortingDirection::ASC, {1, 3, 2}},
  };
  for (const auto& c : cases) {
    auto plants = three();
    EXPECT_EQ(idsOf(sortPlantList(GroupingOption::NONE, plants, c.direction, c.option)), c.expected)
        << static_cast<int>(c.option);
  }
}

TEST(SortPlantList, LayerGroupsByTheFirstLetterOfTheCategoryCode) {
  std::vector<Plant> plants = {sortable(1, "b", "B", "F", 1, "S2"), sortable(2, "a", "B", "F", 1, "b1"),
                               sortable(3, "c", "B", "F", 1, ""), sortable(4, "a", "B", "F", 1, "S1")};
  sortPlantList(GroupingOption::LAYER, plants, SortingDirection::ASC, SortingOption::PLANTNAME);
  EXPECT_EQ(idsOf(plants), (std::vector<std::int64_t>{3, 2, 4, 1}));
}

}  // namespace
}  // namespace grv
