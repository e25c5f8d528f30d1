// Safe sliders: whatever numbers they are given, they show a usable range, and a range that
// cannot be used is shown disabled without losing the change-end callback.
#include <gtest/gtest.h>

#include <QSlider>
#include <cmath>
#include <limits>

#include "app/1_presentation/core/widgets/safe_slider.h"

namespace grv {
namespace {

constexpr double kSliderNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kSliderInf = std::numeric_limits<double>::infinity();

TEST(SafeSliderRange, NormalisesBoundsValuesAndDivisions) {
  struct Case {
    const char* name;
    double value, lower, upper;
    std::optional<int> divisions;
    double wantLower, wantUpper, wantValue;
    bool wantDisabled;
    std::optional<int> wantDivisions;
  };
  const std::vector<Case> cases = {
      {"lower not a number", 5, kSliderNaN, 10, std::nullopt, 0, 10, 5, false, std::nullopt},
      {"bounds in the wrong order", 3, 10, 0, std::nullopt, 0, 10, 3, false, std::nullopt},
      {"infinite upper, then swapped", 3, 5, kSliderInf, std::nullopt, 1, 5, 3, false, std::nullopt},
      {"equal bounds", 5, 5, 5, std::nullopt, 5, 5.000001, 5, true, std::nullopt},
      {"narrower than 1e-6", 0, 0, 0.0000005, std::nullopt, 0, 0.000001, 0, true, std::nullopt},
      {"value above the range", 12, 0, 10, std::nullopt, 0, 10, 10, false, std::nullopt},
      {"value negative infinity", -kSliderInf, 0, 10, std::nullopt, 0, 10, 0, false, std::nullopt},
      {"value not a number", kSliderNaN, 2, 10, std::nullopt, 2, 10, 2, false, std::nullopt},
      {"divisions 0", 1, 0, 10, 0, 0, 10, 1, false, std::nullopt},
      {"divisions negative", 1, 0, 10, -4, 0, 10, 1, false, std::nullopt},
      {"divisions 1", 1, 0, 10, 1, 0, 10, 1, false, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto r = SafeSliderRange::from(c.value, c.lower, c.upper, c.divisions);
    EXPECT_DOUBLE_EQ(r.lower, c.wantLower);
    EXPECT_DOUBLE_EQ(r.upper, c.wantUpper);
    EXPECT_DOUBLE_EQ(r.value, c.wantValue);
    EXPECT_EQ(r.disabled, c.wantDisabled);
    EXPECT_EQ(r.divisions, c.wantDivisions);
    EXPECT_TRUE(r.lower <= r.value && r.value <= r.upper && r.upper - r.lower >= 1e-6 * 0.999);
  }
}

TEST(SafeRangeValues, ClampsAndOrdersTheStartAndEnd) {
  struct Case {
    const char* name;
    double start, end;
    double wantStart, wantEnd;
  };
  const std::vector<Case> cases = {
      {"both outside and crossed", 12, -3, 3, 11},
      {"start not a number, end infinite", kSliderNaN, kSliderInf, 3, 11},
      {"inside and in order", 4, 9, 4, 9},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto v = SafeRangeValues::from(c.start, c.end, 3, 11);
    EXPECT_DOUBLE_EQ(v.start, c.wantStart);
    EXPECT_DOUBLE_EQ(v.end, c.wantEnd);
  }
}

TEST(SafeSlider, AnUnusableRangeIsDisabledButStillReportsTheChangeEnd) {
  std::vector<double> changed, ended;
  SafeSliderOptions options;
  options.onChanged = [&](double v) { changed.push_back(v); };
  options.onChangeEnd = [&](double v) { ended.push_back(v); };
  SafeSlider slider(5, 5, 5, options);
  EXPECT_TRUE(slider.range().disabled);
  EXPECT_FALSE(slider.acceptsChanges());
  EXPECT_FALSE(slider.slider()->isEnabled());
  Q_EMIT slider.slider()->sliderReleased();
  EXPECT_TRUE(changed.empty());
  ASSERT_EQ(ended.size(), 1u);
  EXPECT_DOUBLE_EQ(ended[0], 5);

  // The caller hands a usable range back: moving the slider reports values inside it.
  slider.setValues(2, 0, 10, 10);
  EXPECT_TRUE(slider.acceptsChanges());
  EXPECT_EQ(slider.slider()->maximum(), 10);
  EXPECT_EQ(slider.slider()->value(), 2);
  slider.slider()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  ASSERT_EQ(changed.size(), 1u);
  EXPECT_DOUBLE_EQ(changed[0], 3);
  EXPECT_DOUBLE_EQ(ended.back(), 3) << "a keyboard step ends the change at once";
}

TEST(SafeRangeSlider, DragsTheNearerHandleOnlyWhileTheRangeIsUsable) {
  std::vector<std::pair<double, double>> changes;
  SafeRangeSlider slider(4, 8, 0, 10, 10, [&](double a, double b) { changes.emplace_back(a, b); });
  slider.resize(218, 32);  // a track of 200 pixels between the handles' centres
  slider.dragTo(9 + 200 * 0.2);
  slider.dragTo(9 + 200 * 0.9);
  ASSERT_EQ(changes.size(), 2u);
  EXPECT_EQ(changes[0], (std::pair<double, double>(2, 8)));
  EXPECT_EQ(changes[1], (std::pair<double, double>(4, 9)));

  slider.setValues(4, 8, 5, 5);
  EXPECT_FALSE(slider.acceptsChanges());
  EXPECT_FALSE(slider.isEnabled());
  slider.dragTo(100);
  EXPECT_EQ(changes.size(), 2u);
}

}  // namespace
}  // namespace grv
