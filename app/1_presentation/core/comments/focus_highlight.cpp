#include "app/1_presentation/core/comments/focus_highlight.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "platform/i18n/translations.h"
#include "platform/ui/semantics.h"
#include "platform/ui/theme.h"

namespace grv {

namespace {

constexpr auto kFocusScrollTime = std::chrono::milliseconds(450);
constexpr auto kFocusHold = std::chrono::milliseconds(2200);
constexpr auto kFocusFade = std::chrono::milliseconds(600);
constexpr auto kFocusTick = std::chrono::milliseconds(16);

double focusEaseInOut(double t) { return t < 0.5 ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2) / 2; }

QScrollArea* focusScrollArea(QWidget* w) {
  for (QWidget* p = w ? w->parentWidget() : nullptr; p; p = p->parentWidget())
    if (auto* area = qobject_cast<QScrollArea*>(p)) return area;
  return nullptr;
}

// Runs `step` with the share of `span` gone by (0 to 1) on every tick, the last with 1.
void animateFocus(std::optional<TimerHandle>& tick, std::chrono::milliseconds span, std::function<void(double)> step) {
  Scheduler& clock = scheduler();
  const DateTime start = clock.now();
  tick = clock.every(kFocusTick, [&clock, start, span, step = std::move(step), &tick] {
    const double gone = static_cast<double>(clock.now().difference(start).count()) /
                        static_cast<double>(std::chrono::duration_cast<Duration>(span).count());
    step(std::min(gone, 1.0));
    if (gone >= 1 && tick) {
      tick->cancel();
      tick.reset();
    }
  });
}

}  // namespace

FocusHighlight::FocusHighlight(QWidget* child, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("comment.focusHighlight"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(2, 2, 2, 2);
  if (child) layout->addWidget(child);
  QPointer<FocusHighlight> self = this;
  first_ = scheduler().post([self] {
    if (self) self->start();
  });
}

FocusHighlight::~FocusHighlight() { stopTimers(); }

void FocusHighlight::stopTimers() {
  for (auto* timer : {&first_, &fade_, &tick_})
    if (*timer) (*timer)->cancel();
}

void FocusHighlight::start() {
  if (QScrollArea* area = focusScrollArea(this); area && area->widget()) {
    QScrollBar* bar = area->verticalScrollBar();
    const int from = bar->value();
    const int y = mapTo(area->widget(), QPoint(0, 0)).y();
    const int to = std::clamp(y - static_cast<int>(area->viewport()->height() * 0.15), bar->minimum(), bar->maximum());
    QPointer<QScrollBar> barRef = bar;
    animateFocus(tick_, kFocusScrollTime, [barRef, from, to](double t) {
      if (barRef) barRef->setValue(from + static_cast<int>(std::lround((to - from) * focusEaseInOut(t))));
    });
  }
  QPointer<FocusHighlight> self = this;
  fade_ = scheduler().after(kFocusHold, [self] {
    if (!self) return;
    self->highlighted_ = false;
    animateFocus(self->tick_, kFocusFade, [self](double t) {
      if (!self) return;
      self->flash_ = 1 - t;
      self->update();
    });
  });
}

void FocusHighlight::paintEvent(QPaintEvent*) {
  if (flash_ <= 0) return;
  const QColor primary = ui::currentTheme().colors.primary;
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  QPainterPath outline;
  outline.addRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 16, 16);
  painter.fillPath(outline, ui::withOpacity(primary, 0.12 * flash_));
  painter.setPen(QPen(ui::withOpacity(primary, 0.70 * flash_), 2));
  painter.drawPath(outline);
}

GoToPostButton::GoToPostButton(std::function<void()> action, QWidget* parent) : QWidget(parent), action_(std::move(action)) {
  ui::setSemanticsLabel(this, QStringLiteral("comment.goToPost"), qtr("tGO_TO_POST"));
  setToolTip(qtr("tGO_TO_POST"));
  setFixedHeight(26);
  setEnabled(static_cast<bool>(action_));
  setCursor(action_ ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void GoToPostButton::setPressed(bool pressed) {
  if (pressed == pressed_) return;
  pressed_ = pressed;
  update();
}

void GoToPostButton::mousePressEvent(QMouseEvent* event) {
  if (!action_) return;
  setPressed(true);
  event->accept();
}

void GoToPostButton::mouseReleaseEvent(QMouseEvent* event) {
  if (!action_) return;
  const bool inside = rect().contains(event->position().toPoint());
  setPressed(false);
  if (inside) action_();
}

void GoToPostButton::paintEvent(QPaintEvent*) {
  const auto& colors = ui::currentTheme().colors;
  const QColor base = action_ ? colors.primary : colors.onSurface.lighter(180);
  const QColor light = QColor::fromRgbF(base.redF() + (1 - base.redF()) * 0.28, base.greenF() + (1 - base.greenF()) * 0.28,
                                        base.blueF() + (1 - base.blueF()) * 0.28);
  const QColor dark = QColor::fromRgbF(base.redF() * 0.72, base.greenF() * 0.72, base.blueF() * 0.72);
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const qreal sink = pressed_ ? 1.5 : 0;
  QRectF bar = QRectF(rect()).adjusted(0, sink, 0, -2 + sink);
  QPainterPath shape;
  shape.moveTo(bar.topLeft());
  shape.lineTo(bar.topRight());
  shape.arcTo(QRectF(bar.right() - 28, bar.bottom() - 28, 28, 28), 0, -90);
  shape.arcTo(QRectF(bar.left(), bar.bottom() - 28, 28, 28), 270, -90);
  shape.closeSubpath();
  if (!pressed_) painter.fillPath(shape.translated(0, 2), QColor(0, 0, 0, 89));
  QLinearGradient fill(bar.topLeft(), bar.bottomLeft());
  fill.setColorAt(0, pressed_ ? dark : light);
  fill.setColorAt(1, pressed_ ? light : dark);
  painter.fillPath(shape, fill);
  painter.setPen(QPen(QColor(255, 255, 255, pressed_ ? 38 : 115), 1));
  painter.drawLine(bar.topLeft() + QPointF(1, 0.5), bar.topRight() + QPointF(-1, 0.5));
  painter.setPen(ui::withOpacity(colors.onPrimary, 0.95));
  QFont glyphs = font();
  glyphs.setPixelSize(14);
  painter.setFont(glyphs);
  painter.drawText(bar, Qt::AlignCenter, QStringLiteral("💬  ➜"));
}

}  // namespace grv
