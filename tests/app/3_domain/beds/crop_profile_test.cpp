// A crop profile tells whether a crop is sown in place or planted out.
#include <gtest/gtest.h>

#include "app/3_domain/beds/crop_profile.h"

namespace grv {
namespace {

TEST(CropProfile, SownInPlaceOrPlantedOut) {
  struct Case {
    const char* name;
    std::optional<int> daysDirect, daysTransplant;
    std::vector<int> sowMonths, nurseryMonths;
    int nurseryDays;
    bool canDirectSow, prefersTransplant;
  };
  for (const Case& c : std::vector<Case>{
           {"not planted out", 70, std::nullopt, {4, 5}, {3}, 40, true, false},
           {"cannot be sown in place", std::nullopt, 60, {}, {3}, 42, false, true},
           {"no sowing months", 90, 60, {}, {}, 0, false, true},
           {"long nursery stage", 120, 80, {4}, {2, 3}, 28, true, true},
           {"short nursery stage", 120, 80, {4}, {2, 3}, 27, true, false},
           {"no nursery months", 120, 80, {4}, {}, 60, true, false},
       }) {
    CropProfile profile;
    profile.daysDirect = c.daysDirect;
    profile.daysTransplant = c.daysTransplant;
    profile.sowMonths = c.sowMonths;
    profile.nurseryMonths = c.nurseryMonths;
    profile.nurseryDays = c.nurseryDays;
    EXPECT_EQ(profile.canDirectSow(), c.canDirectSow) << c.name;
    EXPECT_EQ(profile.prefersTransplant(), c.prefersTransplant) << c.name;
  }
}

}  // namespace
}  // namespace grv
