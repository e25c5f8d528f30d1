#pragma once
// Sliders over numbers that come from stored data, backend rows, imports and computations: any
// bound or value may be infinite or not a number, lie outside its range, or come in the wrong
// order. Both controls build their slider only from SafeSliderRange::from, so what they show is
// always a usable range; a range narrower than 1e-6 is shown disabled. They keep no value of
// their own: the caller keeps it and hands the new one back through setValues.
#include <QColor>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

class QSlider;

namespace grv {

struct SafeSliderRange {
  double lower = 0;   // finite
  double upper = 1;   // finite, at least 1e-6 above lower
  double value = 0;   // within [lower, upper]
  std::optional<int> divisions;  // none or at least 1
  bool disabled = false;         // the range given was narrower than 1e-6

  // Never fails: a non-finite lower bound becomes 0, a non-finite upper bound 1; bounds in the
  // wrong order are swapped; a range narrower than 1e-6 is widened to 1e-6 and disabled; a
  // non-finite value becomes the lower bound, any other is clamped; divisions below 1 are none.
  static SafeSliderRange from(double value, double lower, double upper, std::optional<int> divisions = std::nullopt);
  bool operator==(const SafeSliderRange&) const = default;
};

// The start and end a range slider shows: each clamped to the normalised bounds (a non-finite
// start takes the lower bound, a non-finite end the upper one), swapped when the start lies
// after the end.
struct SafeRangeValues {
  SafeSliderRange range;
  double start = 0;
  double end = 1;
  static SafeRangeValues from(double start, double end, double lower, double upper,
                              std::optional<int> divisions = std::nullopt);
  bool operator==(const SafeRangeValues&) const = default;
};

struct SafeSliderOptions {
  std::optional<int> divisions;
  QString label;                                   // shown while the handle is moved (tooltip)
  std::function<void(double)> onChanged;           // only while the range is usable
  std::function<void(double)> onChangeEnd;         // always
  std::optional<QColor> activeColor, inactiveColor, thumbColor;
};

class SafeSlider : public QWidget {
 public:
  SafeSlider(double value, double lower, double upper, SafeSliderOptions options = {}, QWidget* parent = nullptr);

  // The caller's new value and bounds (as it has them).
  void setValues(double value, double lower, double upper, std::optional<int> divisions = std::nullopt);
  const SafeSliderRange& range() const { return range_; }
  // Whether the change callback is attached (a usable range and a callback).
  bool acceptsChanges() const;
  QSlider* slider() const { return slider_; }
  // The value at the slider's position `position` (0..steps).
  double valueAt(int position) const;

 private:
  void apply();
  int steps() const;

  SafeSliderOptions options_;
  SafeSliderRange range_;
  QSlider* slider_ = nullptr;
  bool applying_ = false;
};

class SafeRangeSlider : public QWidget {
 public:
  SafeRangeSlider(double start, double end, double lower, double upper, std::optional<int> divisions = std::nullopt,
                  std::function<void(double, double)> onChanged = {}, QWidget* parent = nullptr);

  void setValues(double start, double end, double lower, double upper, std::optional<int> divisions = std::nullopt);
  const SafeRangeValues& values() const { return values_; }
  bool acceptsChanges() const { return onChanged_ && !values_.range.disabled; }
  // Moves the handle nearest to `x` (a position on the track, in widget pixels) there, as a drag
  // would, and reports the new start and end.
  void dragTo(double x);

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  double xOf(double value) const;
  double valueOfX(double x) const;

  SafeRangeValues values_;
  std::function<void(double, double)> onChanged_;
  int dragging_ = -1;  // 0: start handle, 1: end handle
};

}  // namespace grv
