#pragma once
// The controls of the future mode, in which the garden views show a garden some years ahead.
// All of them drive and follow the app-wide FutureModeProvider of their view (the one given above
// them, else the view tree's; see sharedFutureModeProviderOf):
//
// - the toggle button: a round button with an hourglass, full while the mode is on; a tap switches
//   the mode, tracks "future_mode_toggled" and shows a one-second bar;
// - the toolbar ("future_toolbar"): nothing while the mode is off; while it is on, a now/future
//   switch, the years ahead with minus and plus, a years slider (logarithmic, 1 to 500) and the
//   entry to the garden vision page;
// - the garden toggle: a local now/future switch around a piece of garden content, which it builds
//   with the garden or with its simulated copy; its chips and years box show only while the mode
//   is on, and they never change the app-wide mode.
#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace grv {

struct Garden;
class FutureModeProvider;

QWidget* createFutureModeToggleButton(QWidget* parent);
QWidget* createFutureModeToolbar(QWidget* parent);
// `builder` makes the content for the garden shown: the garden itself, or its simulated copy on
// the future side.
QWidget* createGardenFutureToggle(Garden garden, std::function<QWidget*(const Garden& shown)> builder, QWidget* parent);

// The same with the provider given (none: the view's own, as above).
QWidget* createFutureModeToggleButton(std::shared_ptr<FutureModeProvider> provider, QWidget* parent);
QWidget* createFutureModeToolbar(std::shared_ptr<FutureModeProvider> provider, QWidget* parent);
QWidget* createGardenFutureToggle(std::shared_ptr<FutureModeProvider> provider, Garden garden,
                                  std::function<QWidget*(const Garden& shown)> builder, QWidget* parent);

// The years ahead as the controls step them.
struct FutureYears {
  static constexpr int kToolbarMax = 500;
  static constexpr int kToggleMax = 50;
  // Toolbar: +1 below 20, +5 below 50, +10 below 100, +25 below 200, +50 up to 500.
  static int toolbarPlus(int years);
  // Toolbar: 1 at 1 or less, -1 up to 20, -5 up to 50, -10 up to 100, -25 up to 200, -50 beyond.
  static int toolbarMinus(int years);
  // The slider's position (0 to 1) of the years: ln(years) / ln(500); 0 for a year or less.
  static double sliderPosition(int years);
  // The years at a slider position: exp(position * ln 500), within 1 to 500, rounded.
  static int fromSlider(double position);
  // The garden toggle's years box: +1 below 50, -1 above 1, else unchanged.
  static int togglePlus(int years);
  static int toggleMinus(int years);
};

// The garden toggle's sides.
enum class FutureSide { now = 0, future = 1 };
// The side after a horizontal swipe that ended at `velocity` (pixels per second; none: no speed):
// faster than 200 to the left on the now side shows the future, faster than 200 to the right on
// the future side shows the present; anything else keeps the side.
FutureSide futureSideAfterSwipe(FutureSide side, std::optional<double> velocity);

}  // namespace grv
