#include <gtest/gtest.h>

#include <QImage>

#include "app/1_presentation/garden/g-planning/geodata/watercolor/watercolor_style.h"

namespace grv {
namespace {

// A colour through the matrix, unclamped.
std::array<double, 4> washed(const map::ColorMatrix& m, std::array<double, 4> rgba) {
  std::array<double, 4> out{};
  for (int row = 0; row < 4; ++row) {
    out[row] = m.m[row * 5 + 4];
    for (int col = 0; col < 4; ++col) out[row] += m.m[row * 5 + col] * rgba[col];
  }
  return out;
}

TEST(WatercolorStyle, TheWashDesaturatesAndMixesTowardsPaper) {
  const auto m = WatercolorStyle::washMatrix();
  const std::array<double, 20> expected{0.400315, 0.199541, 0.020144, 0, 93.1,    //
                                        0.059315, 0.540541, 0.020144, 0, 91.2,    //
                                        0.059315, 0.199541, 0.361144, 0, 88.16,   //
                                        0,        0,        0,        1, 0};
  for (std::size_t i = 0; i < 20; ++i) EXPECT_NEAR(m.m[i], expected[i], 5e-7) << "entry " << i;

  const auto white = washed(m, {255, 255, 255, 200});
  EXPECT_NEAR(white[0], 251.2, 0.01);
  EXPECT_NEAR(white[1], 249.3, 0.01);
  EXPECT_NEAR(white[2], 246.26, 0.01);
  EXPECT_EQ(white[3], 200) << "alpha unchanged";
  const auto black = washed(m, {0, 0, 0, 255});
  EXPECT_NEAR(black[0], 93.1, 1e-9);
  EXPECT_NEAR(black[1], 91.2, 1e-9);
  EXPECT_NEAR(black[2], 88.16, 1e-9);

  EXPECT_EQ(&WatercolorStyle::tileFilter(), &WatercolorStyle::tileFilter()) << "made once";
  EXPECT_EQ(WatercolorStyle::tileFilter(), m);

  QImage tile(2, 1, QImage::Format_RGB32);
  tile.setPixel(0, 0, qRgb(255, 255, 255));
  tile.setPixel(1, 0, qRgb(0, 0, 0));
  const QImage painted = map::applyColorMatrix(tile, WatercolorStyle::tileFilter());
  EXPECT_EQ(painted.pixelColor(0, 0), QColor(251, 249, 246));
  EXPECT_EQ(painted.pixelColor(1, 0), QColor(93, 91, 88));
}

}  // namespace
}  // namespace grv
