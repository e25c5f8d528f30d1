// The colour of a crop follows its family; cover crops and missing profiles have their own.
#include <gtest/gtest.h>

#include "app/1_presentation/garden/beds/bed_palette.h"
#include "app/3_domain/beds/crop_profile.h"

namespace grv {
namespace {

TEST(BedPalette, CropColourByProfileFamilyAndCoverCrop) {
  EXPECT_EQ(BedPalette::crop(nullptr), QColor::fromRgba(0xFF7E9B6A));
  CropProfile profile;
  struct Case {
    const char* family;
    bool cover;
    QRgb color;
  };
  for (const Case& c : std::vector<Case>{{"Fabaceae", true, 0xFFD8C35A},  // cover crops are yellow whatever the family
                                         {"Fabaceae", false, 0xFF7A6BB0},
                                         {"Brassicaceae", false, 0xFF3F8F7A},
                                         {"Boraginaceae", false, 0xFF5C7FC4},
                                         {"Solanaceae", false, 0xFFC8553D}}) {
    profile.family = c.family;
    profile.isCoverCrop = c.cover;
    EXPECT_EQ(BedPalette::crop(&profile).rgba(), c.color) << c.family;
  }

  // A family outside the table: a colour of its own, the same every time, of the fixed
  // saturation and lightness.
  profile.family = "Ericaceae";
  profile.isCoverCrop = false;
  const QColor own = BedPalette::crop(&profile);
  EXPECT_EQ(own, BedPalette::crop(&profile));
  EXPECT_EQ(own, BedPalette::familyFallback("Ericaceae"));
  EXPECT_NE(own, BedPalette::familyFallback("Vitaceae"));
  EXPECT_EQ(own.alpha(), 255);
  EXPECT_NEAR(own.hslSaturationF(), 0.42, 0.01);
  EXPECT_NEAR(own.lightnessF(), 0.52, 0.01);
}

}  // namespace
}  // namespace grv
