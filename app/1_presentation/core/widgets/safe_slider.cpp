#include "app/1_presentation/core/widgets/safe_slider.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QSlider>
#include <algorithm>
#include <cmath>

#include "platform/ui/theme.h"

namespace grv {

namespace {
constexpr double kMinWidth = 1e-6;
constexpr int kContinuousSteps = 1000;
constexpr double kRangeHandleRadius = 9;

double clampedTo(double value, double lower, double upper) { return std::clamp(value, lower, upper); }
}  // namespace

SafeSliderRange SafeSliderRange::from(double value, double lower, double upper, std::optional<int> divisions) {
  SafeSliderRange r;
  r.lower = std::isfinite(lower) ? lower : 0.0;
  r.upper = std::isfinite(upper) ? upper : 1.0;
  if (r.lower > r.upper) std::swap(r.lower, r.upper);
  if (r.upper - r.lower < kMinWidth) {
    r.upper = r.lower + kMinWidth;
    r.disabled = true;
  }
  r.value = std::isfinite(value) ? clampedTo(value, r.lower, r.upper) : r.lower;
  if (divisions && *divisions >= 1) r.divisions = divisions;
  return r;
}

SafeRangeValues SafeRangeValues::from(double start, double end, double lower, double upper,
                                      std::optional<int> divisions) {
  SafeRangeValues v;
  v.range = SafeSliderRange::from(start, lower, upper, divisions);
  v.start = std::isfinite(start) ? clampedTo(start, v.range.lower, v.range.upper) : v.range.lower;
  v.end = std::isfinite(end) ? clampedTo(end, v.range.lower, v.range.upper) : v.range.upper;
  if (v.start > v.end) std::swap(v.start, v.end);
  return v;
}

SafeSlider::SafeSlider(double value, double lower, double upper, SafeSliderOptions options, QWidget* parent)
    : QWidget(parent), options_(std::move(options)) {
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  slider_ = new QSlider(Qt::Horizontal, this);
  slider_->setObjectName("safeSlider.slider");
  layout->addWidget(slider_);
  QObject::connect(slider_, &QSlider::valueChanged, this, [this](int position) {
    if (applying_ || !acceptsChanges()) return;
    options_.onChanged(valueAt(position));
    if (!slider_->isSliderDown() && options_.onChangeEnd) options_.onChangeEnd(valueAt(slider_->value()));
  });
  QObject::connect(slider_, &QSlider::sliderReleased, this, [this] {
    if (options_.onChangeEnd) options_.onChangeEnd(valueAt(slider_->value()));
  });
  range_ = SafeSliderRange::from(value, lower, upper, options_.divisions);
  apply();
}

void SafeSlider::setValues(double value, double lower, double upper, std::optional<int> divisions) {
  options_.divisions = divisions;
  range_ = SafeSliderRange::from(value, lower, upper, divisions);
  apply();
}

bool SafeSlider::acceptsChanges() const { return static_cast<bool>(options_.onChanged) && !range_.disabled; }

int SafeSlider::steps() const { return range_.divisions.value_or(kContinuousSteps); }

double SafeSlider::valueAt(int position) const {
  const double t = static_cast<double>(std::clamp(position, 0, steps())) / steps();
  return std::clamp(range_.lower + t * (range_.upper - range_.lower), range_.lower, range_.upper);
}

void SafeSlider::apply() {
  applying_ = true;
  slider_->setRange(0, steps());
  slider_->setSingleStep(1);
  slider_->setPageStep(std::max(1, steps() / 10));
  const double t = (range_.value - range_.lower) / (range_.upper - range_.lower);
  slider_->setValue(static_cast<int>(std::lround(t * steps())));
  // Without a usable range or a change callback the slider is shown inactive; the change-end
  // callback stays attached either way.
  slider_->setEnabled(acceptsChanges());
  slider_->setToolTip(options_.label);
  const auto& colors = ui::currentTheme().colors;
  const QColor active = options_.activeColor.value_or(colors.primary);
  const QColor inactive = options_.inactiveColor.value_or(ui::withOpacity(colors.primary, 0.24));
  const QColor thumb = options_.thumbColor.value_or(active);
  slider_->setStyleSheet(
      QStringLiteral("QSlider::groove:horizontal { height: 4px; background: %2; border-radius: 2px; }"
                     "QSlider::sub-page:horizontal { background: %1; border-radius: 2px; }"
                     "QSlider::handle:horizontal { background: %3; width: 18px; margin: -7px 0; border-radius: 9px; }"
                     "QSlider::sub-page:horizontal:disabled, QSlider::handle:horizontal:disabled { background: %4; }")
          .arg(ui::cssColor(active), ui::cssColor(inactive), ui::cssColor(thumb),
               ui::cssColor(ui::withOpacity(colors.onSurface, 0.38))));
  applying_ = false;
}

SafeRangeSlider::SafeRangeSlider(double start, double end, double lower, double upper, std::optional<int> divisions,
                                 std::function<void(double, double)> onChanged, QWidget* parent)
    : QWidget(parent), values_(SafeRangeValues::from(start, end, lower, upper, divisions)), onChanged_(std::move(onChanged)) {
  setObjectName("safeRangeSlider");
  setMinimumHeight(32);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setEnabled(acceptsChanges());
}

void SafeRangeSlider::setValues(double start, double end, double lower, double upper, std::optional<int> divisions) {
  values_ = SafeRangeValues::from(start, end, lower, upper, divisions);
  setEnabled(acceptsChanges());
  update();
}

QSize SafeRangeSlider::sizeHint() const { return {200, 32}; }

double SafeRangeSlider::xOf(double value) const {
  const double left = kRangeHandleRadius;
  const double width = std::max(1.0, this->width() - 2 * kRangeHandleRadius);
  const auto& r = values_.range;
  return left + (value - r.lower) / (r.upper - r.lower) * width;
}

double SafeRangeSlider::valueOfX(double x) const {
  const double width = std::max(1.0, this->width() - 2 * kRangeHandleRadius);
  const auto& r = values_.range;
  double t = std::clamp((x - kRangeHandleRadius) / width, 0.0, 1.0);
  if (r.divisions) t = std::round(t * *r.divisions) / *r.divisions;
  return std::clamp(r.lower + t * (r.upper - r.lower), r.lower, r.upper);
}

void SafeRangeSlider::dragTo(double x) {
  if (!acceptsChanges()) return;
  const double value = valueOfX(x);
  int handle = dragging_;
  if (handle < 0) handle = std::abs(value - values_.start) <= std::abs(value - values_.end) ? 0 : 1;
  double start = values_.start, end = values_.end;
  if (handle == 0) start = std::min(value, end);
  else end = std::max(value, start);
  if (start == values_.start && end == values_.end) return;
  onChanged_(start, end);
}

void SafeRangeSlider::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const auto& colors = ui::currentTheme().colors;
  const QColor active = isEnabled() ? colors.primary : ui::withOpacity(colors.onSurface, 0.38);
  const double y = height() / 2.0;
  p.setPen(Qt::NoPen);
  p.setBrush(ui::withOpacity(active, 0.24));
  p.drawRoundedRect(QRectF(kRangeHandleRadius, y - 2, width() - 2 * kRangeHandleRadius, 4), 2, 2);
  const double a = xOf(values_.start), b = xOf(values_.end);
  p.setBrush(active);
  p.drawRect(QRectF(a, y - 2, b - a, 4));
  p.drawEllipse(QPointF(a, y), kRangeHandleRadius, kRangeHandleRadius);
  p.drawEllipse(QPointF(b, y), kRangeHandleRadius, kRangeHandleRadius);
}

void SafeRangeSlider::mousePressEvent(QMouseEvent* event) {
  if (!acceptsChanges()) return;
  const double x = event->position().x();
  dragging_ = std::abs(x - xOf(values_.start)) <= std::abs(x - xOf(values_.end)) ? 0 : 1;
  dragTo(x);
}

void SafeRangeSlider::mouseMoveEvent(QMouseEvent* event) {
  if (dragging_ >= 0) dragTo(event->position().x());
}

void SafeRangeSlider::mouseReleaseEvent(QMouseEvent*) { dragging_ = -1; }

}  // namespace grv
