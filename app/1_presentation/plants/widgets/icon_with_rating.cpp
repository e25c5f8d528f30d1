#include "app/1_presentation/plants/widgets/icon_with_rating.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <algorithm>
#include <cmath>

#include "app/1_presentation/core/widgets/asset_image.h"
#include "platform/i18n/translations.h"

namespace grv {

namespace {
constexpr double kRatingMinimumFont = 12.0;

QFont ratingFont(const QWidget* widget, double pixelSize) {
  QFont font = widget->font();
  font.setPixelSize(std::max(1, static_cast<int>(std::lround(pixelSize))));
  font.setWeight(QFont::Bold);
  return font;
}
}  // namespace

IconWithRating::IconWithRating(std::string iconPath, QString rating, QString tooltipKey, double baseSize, int iconFactor,
                               QWidget* parent)
    : QWidget(parent), iconPath_(std::move(iconPath)), rating_(std::move(rating)) {
  boxWidth_ = std::max(0.0, baseSize * 0.13);
  symbolWidth_ = boxWidth_ * std::max(1, iconFactor);
  fontSize_ = baseSize * 0.07;
  setUp(std::move(tooltipKey));
}

IconWithRating::IconWithRating(std::string iconPath, QWidget* rating, QString tooltipKey, double baseSize, int iconFactor,
                               QWidget* parent)
    : QWidget(parent), iconPath_(std::move(iconPath)), ratingView_(rating) {
  boxWidth_ = std::max(0.0, baseSize * 0.13);
  symbolWidth_ = boxWidth_ * std::max(1, iconFactor);
  fontSize_ = baseSize * 0.07;
  if (ratingView_) ratingView_->setParent(this);
  setUp(std::move(tooltipKey));
}

void IconWithRating::setUp(QString tooltipKey) {
  if (iconPath_.empty()) {
    // No symbol: an empty box of zero size, nothing else drawn.
    setFixedSize(0, 0);
    if (ratingView_) ratingView_->hide();
    return;
  }
  if (!tooltipKey.isEmpty()) setToolTip(qtr(tooltipKey.toStdString()));
  const QString relative = QString::fromStdString(iconPath_.starts_with("assets/") ? iconPath_.substr(7) : iconPath_);
  QPointer<IconWithRating> self(this);
  loadAssetImage(relative, this, [self](const QImage& image) {
    if (!self) return;
    self->symbol_ = image;
    self->updateGeometry();
    self->update();
  });
}

QSize IconWithRating::sizeHint() const {
  if (iconPath_.empty()) return QSize(0, 0);
  const int width = static_cast<int>(std::lround(boxWidth_));
  return QSize(width, heightForWidth(width));
}

int IconWithRating::heightForWidth(int width) const {
  if (iconPath_.empty()) return 0;
  if (symbol_.isNull() || symbol_.width() <= 0) return width;
  return static_cast<int>(std::lround(1.0 * width * symbol_.height() / symbol_.width()));
}

double IconWithRating::ratingFontSize() const {
  if (rating_.isEmpty()) return fontSize_;
  double size = fontSize_;
  const double room = std::max(1.0, static_cast<double>(width() > 0 ? width() : boxWidth_));
  while (size > kRatingMinimumFont) {
    const QFontMetricsF metrics(ratingFont(this, size));
    if (metrics.horizontalAdvance(rating_) <= room) break;
    size -= 1;
  }
  return std::max(size, std::min(fontSize_, kRatingMinimumFont));
}

void IconWithRating::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (ratingView_) {
    const QSize hint = ratingView_->sizeHint();
    ratingView_->setGeometry(QRect(QPoint((width() - hint.width()) / 2, (height() - hint.height()) / 2), hint));
  }
}

void IconWithRating::paintEvent(QPaintEvent*) {
  if (iconPath_.empty()) return;
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  const QRectF box = rect();
  if (!symbol_.isNull()) {
    // The symbol is held to the box's width, centred.
    const double width = std::min(symbolWidth_, box.width());
    const double height = width * symbol_.height() / std::max(1, symbol_.width());
    QRectF target(0, 0, width, height);
    target.moveCenter(box.center());
    painter.drawImage(target, symbol_);
  }
  if (rating_.isEmpty() || ratingView_) return;
  const QFont font = ratingFont(this, ratingFontSize());
  QPainterPath text;
  const QFontMetricsF metrics(font);
  const QPointF origin(box.center().x() - metrics.horizontalAdvance(rating_) / 2,
                       box.center().y() + (metrics.ascent() - metrics.descent()) / 2);
  text.addText(origin, font, rating_);
  // A soft light halo, then four hard black outlines, then the white label.
  painter.setPen(QPen(QColor(255, 255, 255, 0x64), 6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  painter.setBrush(Qt::NoBrush);
  painter.drawPath(text);
  painter.setPen(Qt::NoPen);
  painter.setBrush(Qt::black);
  for (const QPointF offset : {QPointF(-1.5, -1.5), QPointF(1.5, -1.5), QPointF(1.5, 1.5), QPointF(-1.5, 1.5)})
    painter.drawPath(text.translated(offset));
  painter.setBrush(Qt::white);
  painter.drawPath(text);
}

}  // namespace grv
