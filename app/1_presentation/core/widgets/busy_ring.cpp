#include "app/1_presentation/core/widgets/busy_ring.h"

#include <QPainter>
#include <QPointer>

namespace grv {

BusyRing::BusyRing(Scheduler& scheduler, int size, QColor color, double strokeWidth, QWidget* parent)
    : QWidget(parent), scheduler_(scheduler), color_(color), stroke_(strokeWidth) {
  setFixedSize(size, size);
}

BusyRing::~BusyRing() { ticks_.cancel(); }

void BusyRing::showEvent(QShowEvent*) {
  ticks_.cancel();
  QPointer<BusyRing> self = this;
  ticks_ = scheduler_.every(std::chrono::milliseconds(33), [self] {
    if (!self) return;
    self->angle_ = (self->angle_ + 12) % 360;
    self->update();
  });
}

void BusyRing::hideEvent(QHideEvent*) { ticks_.cancel(); }

void BusyRing::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const qreal pen = stroke_;
  const QRectF circle = QRectF(rect()).adjusted(pen, pen, -pen, -pen);
  QColor track = color_;
  track.setAlphaF(color_.alphaF() * 0.25);
  painter.setPen(QPen(track, pen));
  painter.drawEllipse(circle);
  painter.setPen(QPen(color_, pen, Qt::SolidLine, Qt::RoundCap));
  painter.drawArc(circle, -angle_ * 16, 100 * 16);
}

}  // namespace grv
