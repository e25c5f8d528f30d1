// Decode sizes of image boxes and the app's device pixel ratio.
#include <gtest/gtest.h>

#include <QWidget>
#include <cmath>
#include <limits>

#include "app/1_presentation/core/images/decode_hints.h"

namespace grv {
namespace {

TEST(AppDecodeHints, TheLargerSideTimesTheRatioRoundedUpTo32AndCapped) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    std::optional<double> width, height;
    double ratio;
    std::optional<int> fixedPx;
    DecodeHints hints;
  };
  for (const Case& c : std::vector<Case>{
           {100, 50, 2, std::nullopt, {224, std::nullopt}},
           {50, 100, 2, std::nullopt, {std::nullopt, 224}},
           {100, 100, 2, std::nullopt, {224, std::nullopt}},  // equal sides: the width
           {std::nullopt, 70, 3, std::nullopt, {std::nullopt, 224}},
           {inf, 40, 2, std::nullopt, {std::nullopt, 96}},  // an infinite side gives no size
           {nan, 0, 2, std::nullopt, {}},
           {-5, std::nullopt, 2, std::nullopt, {}},
           {5000, 10, 2, std::nullopt, {2048, std::nullopt}},
           {64, std::nullopt, 0, std::nullopt, {128, std::nullopt}},  // a ratio that is no ratio counts 2
           {100, 400, 2, 800, {std::nullopt, 800}},
           {std::nullopt, std::nullopt, 2, 1024, {1024, std::nullopt}},  // missing sides count 0
           {inf, 300, 2, 400, {std::nullopt, 400}},  // an infinite side counts 0: portrait
           {300, nan, 2, 400, {400, std::nullopt}},
           {40, 90, 3, 500, {std::nullopt, 500}},
       }) {
    SCOPED_TRACE(std::to_string(c.width.value_or(-1)) + " x " + std::to_string(c.height.value_or(-1)));
    EXPECT_EQ(appDecodeHints(c.width, c.height, c.ratio, c.fixedPx), c.hints);
  }
}

TEST(AppDevicePixelRatio, IsAtLeastTwo) {
  QWidget widget;
  EXPECT_GE(appDevicePixelRatio(&widget), 2.0);
  EXPECT_GE(appDevicePixelRatio(nullptr), 2.0);
  EXPECT_GE(appDevicePixelRatio(&widget), widget.devicePixelRatioF());
}

}  // namespace
}  // namespace grv
