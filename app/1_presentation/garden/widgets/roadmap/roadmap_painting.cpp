#include "app/1_presentation/garden/widgets/roadmap/roadmap_painting.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>

namespace grv {

void paintRoadmapPadlock(QPainter& p, const QRectF& box, const QColor& color, bool open) {
  p.save();
  const double w = box.width();
  const double h = box.height();
  const QRectF body(box.left() + w * 0.15, box.top() + h * 0.45, w * 0.7, h * 0.5);
  p.setPen(Qt::NoPen);
  p.setBrush(color);
  p.drawRoundedRect(body, w * 0.08, w * 0.08);
  QPen shackle(color, std::max(1.2, w * 0.11));
  shackle.setCapStyle(Qt::FlatCap);
  p.setPen(shackle);
  p.setBrush(Qt::NoBrush);
  const double sw = w * 0.44;
  const QRectF arc(box.left() + (w - sw) / 2.0, box.top() + h * 0.08, sw, h * 0.55);
  QPainterPath path;
  if (open) {
    // Lifted to the right: only its left leg reaches the body.
    const QRectF lifted = arc.translated(w * 0.22, -h * 0.06);
    path.moveTo(lifted.left(), lifted.center().y());
    path.arcTo(lifted, 180, -180);
    path.lineTo(lifted.right(), lifted.center().y() + h * 0.05);
    p.drawPath(path);
  } else {
    path.moveTo(arc.left(), body.top());
    path.lineTo(arc.left(), arc.center().y());
    path.arcTo(arc, 180, -180);
    path.lineTo(arc.right(), body.top());
    p.drawPath(path);
  }
  p.restore();
}

void paintRoadmapCheck(QPainter& p, const QRectF& box, const QColor& color) {
  p.save();
  QPen pen(color, std::max(1.5, box.width() * 0.14), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
  p.setPen(pen);
  p.setBrush(Qt::NoBrush);
  QPainterPath path;
  path.moveTo(box.left() + box.width() * 0.15, box.top() + box.height() * 0.55);
  path.lineTo(box.left() + box.width() * 0.4, box.top() + box.height() * 0.8);
  path.lineTo(box.left() + box.width() * 0.88, box.top() + box.height() * 0.22);
  p.drawPath(path);
  p.restore();
}

void paintRoadmapGlyph(QPainter& p, const QRectF& box, const QColor& color, const QString& glyph) {
  p.save();
  QFont font = p.font();
  font.setPixelSize(std::max(6, static_cast<int>(box.height())));
  p.setFont(font);
  p.setPen(color);
  p.drawText(box, Qt::AlignCenter, glyph);
  p.restore();
}

}  // namespace grv
