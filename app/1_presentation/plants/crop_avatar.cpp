#include "app/1_presentation/plants/crop_avatar.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>

#include "app/1_presentation/garden/beds/bed_palette.h"
#include "app/1_presentation/plants/plant_image_widget.h"
#include "platform/ui/theme.h"

namespace grv {

namespace {

// The leaf's colours: on-surface-variant on the highest surface container, else on-surface on
// surface.
std::pair<QColor, QColor> cropAvatarLeafColors(const QWidget* widget) {
  const auto& c = ui::currentTheme().colors;
  QColor leaf = c.onSurfaceVariant.isValid() ? c.onSurfaceVariant : c.onSurface;
  QColor ground = c.surfaceContainerHighest.isValid() ? c.surfaceContainerHighest : c.surface;
  if (!leaf.isValid()) leaf = widget->palette().color(QPalette::Text);
  if (!ground.isValid()) ground = widget->palette().color(QPalette::Base);
  return {leaf, ground};
}

// A leaf leaning to the upper right with its stem, and its midrib in the ground colour, filling `box`.
void paintCropAvatarLeaf(QPainter& painter, const QRectF& box, const QColor& color, const QColor& ground) {
  const double s = box.width();
  auto at = [&](double x, double y) { return QPointF(box.left() + x * s, box.top() + y * s); };
  QPainterPath leaf;
  leaf.moveTo(at(0.22, 0.78));
  leaf.cubicTo(at(0.08, 0.45), at(0.35, 0.12), at(0.88, 0.12));
  leaf.cubicTo(at(0.88, 0.62), at(0.55, 0.90), at(0.22, 0.78));
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(color);
  painter.drawPath(leaf);
  QPen vein(color, std::max(1.0, s * 0.07));
  vein.setCapStyle(Qt::RoundCap);
  painter.setPen(vein);
  painter.drawLine(at(0.10, 0.90), at(0.30, 0.70));  // stem
  QPen rib(ground, std::max(0.8, s * 0.045));
  rib.setCapStyle(Qt::RoundCap);
  painter.setPen(rib);
  painter.drawLine(at(0.30, 0.70), at(0.74, 0.26));  // midrib
  painter.restore();
}

}  // namespace

CropAvatar::CropAvatar(const Plant* plant, const CropProfile* profile, double diameter, QWidget* parent,
                       std::shared_ptr<PlantImageRequests> requests)
    : QWidget(parent), diameter_(diameter), ring_(BedPalette::crop(profile)) {
  const int side = static_cast<int>(std::ceil(diameter));
  setFixedSize(side, side);
  if (plant) {
    PlantImageOptions options;
    options.width = diameter;
    options.height = diameter;
    options.fit = BoxFit::cover;
    options.slot = "priority";
    options.oval = true;
    options.requests = std::move(requests);
    image_ = new PersistentPlantImage(*plant, std::move(options), this);
    const QRectF inner = QRectF(0, 0, diameter, diameter).adjusted(kInset, kInset, -kInset, -kInset);
    image_->setGeometry(inner.toAlignedRect());
  }
}

QSize CropAvatar::sizeHint() const {
  const int side = static_cast<int>(std::ceil(diameter_));
  return QSize(side, side);
}

void CropAvatar::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  const QRectF outer(0, 0, diameter_, diameter_);
  painter.setBrush(ring_);
  painter.drawEllipse(outer);
  if (image_) return;  // the picture paints itself inside the ring
  const QRectF inner = outer.adjusted(kInset, kInset, -kInset, -kInset);
  const auto [leaf, ground] = cropAvatarLeafColors(this);
  painter.setBrush(ground);
  painter.drawEllipse(inner);
  QRectF icon(0, 0, diameter_ / 2.0, diameter_ / 2.0);
  icon.moveCenter(outer.center());
  paintCropAvatarLeaf(painter, icon, leaf, ground);
}

}  // namespace grv
