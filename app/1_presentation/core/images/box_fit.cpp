#include "app/1_presentation/core/images/box_fit.h"

#include <QImage>
#include <QImageReader>
#include <algorithm>
#include <cmath>

namespace grv {

std::pair<QRectF, QRectF> fittedPicture(const QSizeF& picture, const QRectF& box, BoxFit fit) {
  const QRectF whole(QPointF(0, 0), picture);
  if (picture.isEmpty() || box.isEmpty()) return {box, whole};
  switch (fit) {
    case BoxFit::fill:
      return {box, whole};
    case BoxFit::contain: {
      const double scale = std::min(box.width() / picture.width(), box.height() / picture.height());
      QRectF target(QPointF(0, 0), picture * scale);
      target.moveCenter(box.center());
      return {target, whole};
    }
    case BoxFit::cover:
      break;
  }
  const double scale = std::max(box.width() / picture.width(), box.height() / picture.height());
  QRectF source(QPointF(0, 0), box.size() / scale);
  source.moveCenter(whole.center());
  return {box, source};
}

QImage readPictureAt(QImageReader& reader, const DecodeHints& hints) {
  reader.setDecideFormatFromContent(true);
  const QSize full = reader.size();
  if (full.isValid() && full.width() > 0 && full.height() > 0) {
    QSize scaled = full;
    if (hints.width && *hints.width < full.width()) {
      scaled = QSize(*hints.width, std::max(1, static_cast<int>(std::lround(1.0 * full.height() * *hints.width / full.width()))));
    } else if (hints.height && *hints.height < full.height()) {
      scaled = QSize(std::max(1, static_cast<int>(std::lround(1.0 * full.width() * *hints.height / full.height()))), *hints.height);
    }
    if (scaled != full) reader.setScaledSize(scaled);
  }
  return reader.read();
}

}  // namespace grv
