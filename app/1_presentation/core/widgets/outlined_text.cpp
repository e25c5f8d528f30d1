#include "app/1_presentation/core/widgets/outlined_text.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QWidget>
#include <algorithm>
#include <cmath>

#include "platform/ui/theme.h"

namespace grv {

namespace {

class RotatedOutlinedLabel : public QWidget {
 public:
  RotatedOutlinedLabel(QString text, QColor color, std::vector<TextShadow> shadows, double fontSize, double angle,
                       int flags, QSizeF box, QWidget* parent)
      : QWidget(parent), text_(std::move(text)), color_(color), shadows_(std::move(shadows)), angle_(angle),
        flags_(flags), box_(box) {
    setObjectName("outlinedLabel");
    QFont f = font();
    f.setPixelSize(std::max(1, static_cast<int>(std::lround(fontSize))));
    setFont(f);
    setFixedSize(static_cast<int>(std::ceil(box.width())), static_cast<int>(std::ceil(box.height())));
  }
  const QString& text() const { return text_; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setFont(font());
    p.translate(width() / 2.0, height() / 2.0);
    p.rotate(angle_ * 180.0 / M_PI);
    const QRectF rect(-box_.width() / 2, -box_.height() / 2, box_.width(), box_.height());
    paintOutlinedText(p, rect, text_, flags_, color_, shadows_);
  }

 private:
  QString text_;
  QColor color_;
  std::vector<TextShadow> shadows_;
  double angle_;
  int flags_;
  QSizeF box_;
};

}  // namespace

std::vector<TextShadow> textOutlineShadows(QColor color, double blurRadius, double offset, double opacity) {
  color.setAlphaF(static_cast<float>(std::clamp(opacity, 0.0, 1.0)));
  return {{color, QPointF(-offset, -offset), blurRadius},
          {color, QPointF(offset, -offset), blurRadius},
          {color, QPointF(offset, offset), blurRadius},
          {color, QPointF(-offset, offset), blurRadius}};
}

void paintOutlinedText(QPainter& painter, const QRectF& rect, const QString& text, int flags, QColor color,
                       const std::vector<TextShadow>& shadows) {
  for (const TextShadow& shadow : shadows) {
    if (shadow.blurRadius <= 0) {
      painter.setPen(shadow.color);
      painter.drawText(rect.translated(shadow.offset), flags, text);
      continue;
    }
    // A blurred shadow: a few fainter copies around its place.
    QColor faint = shadow.color;
    faint.setAlphaF(faint.alphaF() / 3);
    painter.setPen(faint);
    const double r = std::min(shadow.blurRadius / 3, 3.0);
    for (const QPointF d : {QPointF(0, 0), QPointF(r, 0), QPointF(-r, 0), QPointF(0, r), QPointF(0, -r)})
      painter.drawText(rect.translated(shadow.offset + d), flags, text);
  }
  painter.setPen(color);
  painter.drawText(rect, flags, text);
}

QWidget* buildStableRotatedText(const QString& text, const QString& tooltip, QColor color, QColor outline,
                                double blurRadius, double width, double height, double fontSize, double rotationAngle,
                                QWidget* parent) {
  auto* label = new RotatedOutlinedLabel(text, color, textOutlineShadows(outline, blurRadius, 1.5, 0.3), fontSize,
                                         rotationAngle, Qt::AlignCenter, QSizeF(width, height), parent);
  label->setToolTip(tooltip);
  return label;
}

QWidget* buildStableRotatedText2(const QString& text, const QString& tooltip, double fontSize, QWidget* parent) {
  // Two lines of the font wide enough for the text, turned about the centre.
  QFont f;
  f.setPixelSize(std::max(1, static_cast<int>(std::lround(fontSize))));
  const QFontMetricsF metrics(f);
  const double lineWidth = std::min(metrics.horizontalAdvance(text) + 2, fontSize * 8);
  const double side = std::max(lineWidth, fontSize * 2.2);
  auto* label = new RotatedOutlinedLabel(text, Qt::white, textOutlineShadows(Qt::black, 9, 1.5, 0.3), fontSize, 1.6,
                                         Qt::AlignCenter | Qt::TextWordWrap, QSizeF(side, side), parent);
  label->setToolTip(tooltip);
  return label;
}

}  // namespace grv
