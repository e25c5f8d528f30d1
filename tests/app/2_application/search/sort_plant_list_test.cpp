// Sorting and grouping plant lists for display.
#include <gtest/gtest.h>

#include "app/2_application/search/sort_plant_list.h"

namespace grv {
namespace {

Plant sortablePlant(std::int64_t id, std::string name, std::string growtype = "B", std::string family = "F",
               double height = 1, std::string category = "U") {
  Plant p(id, std::move(name), "Latin " + std::to_string(id));
  p.growtype = std::move(growtype);
  p.family = std::move(family);
  p.height = height;
  p.category = std::move(category);
  return p;
}

std::vector<std::int64_t> sortedPlantIds(const std::vector<Plant>& plants) {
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

  std::vector<Plant> plants = {sortablePlant(1, "Herb", "PA"),   sortablePlant(2, "Tree", "B"),  sortablePlant(3, "Water", "W"),
                               sortablePlant(4, "Nameless", ""), sortablePlant(5, "Shrub", "S"), sortablePlant(6, "Aster", "PP"),
                               sortablePlant(7, "Vine", "K")};
  sortPlantList(GroupingOption::CATEGORY, plants, SortingDirection::ASC, SortingOption::PLANTNAME);
  // "PA" after the trees, shrubs and climbers; only the empty code before them.
  EXPECT_EQ(sortedPlantIds(plants), (std::vector<std::int64_t>{4, 2, 5, 7, 6, 1, 3}));
}

TEST(SortPlantList, DescendingReversesOnlyTheOrderInsideEachGroup) {
  std::vector<Plant> plants = {sortablePlant(1, "b", "B", "Rosaceae"), sortablePlant(2, "a", "B", "Betulaceae"),
                               sortablePlant(3, "c", "B", "rosaceae"), sortablePlant(4, "a", "B", "Rosaceae"),
                               sortablePlant(5, "z", "B", "Betulaceae")};
  sortPlantList(GroupingOption::FAMILY, plants, SortingDirection::DESC, SortingOption::PLANTNAME);
  // Families ascending without regard to case; the two spellings of Rosaceae stay apart.
  EXPECT_EQ(sortedPlantIds(plants), (std::vector<std::int64_t>{5, 2, 1, 4, 3}));
}

TEST(SortPlantList, EachOptionComparesItsValue) {
  auto three = [] {
    Plant a = sortablePlant(1, "beta", "B", "F", 3.5);
    a.name_latin = "Alpha";
    a.growrate = 2;
    Plant b = sortablePlant(2, "Alpha", "B", "F", 10);
    b.name_latin = "gamma";
    b.growrate = 9;
    Plant c = sortablePlant(3, "Äpfel", "B", "F", 0.5);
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
    EXPECT_EQ(sortedPlantIds(sortPlantList(GroupingOption::NONE, plants, c.direction, c.option)), c.expected)
        << static_cast<int>(c.option);
  }
}

TEST(SortPlantList, LayerGroupsByTheFirstLetterOfTheCategoryCode) {
  std::vector<Plant> plants = {sortablePlant(1, "b", "B", "F", 1, "S2"), sortablePlant(2, "a", "B", "F", 1, "b1"),
                               sortablePlant(3, "c", "B", "F", 1, ""), sortablePlant(4, "a", "B", "F", 1, "S1")};
  sortPlantList(GroupingOption::LAYER, plants, SortingDirection::ASC, SortingOption::PLANTNAME);
  EXPECT_EQ(sortedPlantIds(plants), (std::vector<std::int64_t>{3, 2, 4, 1}));
}

}  // namespace
}  // namespace grv
