// The animal search filter: copies with three-state limits, and what passes each criterion.
#include <gtest/gtest.h>

#include "app/3_domain/entities/animal.h"
#include "app/3_domain/entities/search_filter_animals.h"

namespace grv {
namespace {

TEST(SearchFilterAnimals, CopiesKeepClearOrSetEachLimit) {
  SearchFilterAnimals limited;
  limited.maxFeedCost = 200;
  limited.minOverallRating = 4;

  SearchFilterAnimalsPatch rename;
  rename.name = "goat";
  const auto renamed = limited.copyWith(rename);
  EXPECT_EQ(renamed.name, "goat");
  EXPECT_EQ(renamed.maxFeedCost, 200);

  SearchFilterAnimalsPatch clear;
  clear.maxFeedCost = std::optional<double>();  // given as none: cleared
  clear.minOverallRating = std::nullopt;          // not given: kept
  const auto cleared = limited.copyWith(clear);
  EXPECT_FALSE(cleared.maxFeedCost);
  EXPECT_EQ(cleared.minOverallRating, 4);
  EXPECT_NE(cleared, limited);
  EXPECT_EQ(limited.copyWith({}), limited);
  EXPECT_EQ(limited.copyWith({}).hash(), limited.hash());
}

TEST(SearchFilterAnimals, AnimalsPassCriteriaTheyHaveNoFigureFor) {
  Animal sheep(1, "Sheep", "ovis aries");
  sheep.subtitle_common = "Heath breed";
  sheep.animal_type = "mammal";
  sheep.products = {AnimalProduct{.type = "wool"}};
  sheep.labor_minutes_per_year = 600;
  sheep.overall_rating_zd = 3.9;
  struct Case {
    const char* name;
    SearchFilterAnimals filter;
    bool passes;
  };
  const Case cases[] = {
      {"empty filter", {}, true},
      {"trimmed upper-case Latin name", {.name = "  OVIS "}, true},
      {"subtitle", {.name = "heath"}, true},
      {"other text", {.name = "goat"}, false},
      {"type listed", {.animalTypes = {"bird", "mammal"}}, true},
      {"type not listed", {.animalTypes = {"bird"}}, false},
      {"product listed", {.productTypes = {"milk", "wool"}}, true},
      {"product not listed", {.productTypes = {"milk"}}, false},
      {"no stable size", {.maxStableSize = 0.5}, true},
      {"labour at the limit", {.maxLaborMinutes = 600}, true},
      {"labour above the limit", {.maxLaborMinutes = 599}, false},
      {"rating cut to 3", {.minOverallRating = 3}, true},
      {"rating below", {.minOverallRating = 4}, false},
  };
  for (const auto& c : cases) EXPECT_EQ(c.filter.matches(sheep), c.passes) << c.name;
  const Animal unrated(2, "Hen", "gallus");
  EXPECT_FALSE((SearchFilterAnimals{.minOverallRating = 3}).matches(unrated));
}

}  // namespace
}  // namespace grv
