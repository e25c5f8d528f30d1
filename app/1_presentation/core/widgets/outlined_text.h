#pragma once
// Text that stays readable on any background: four shadows, one toward each corner, and the
// small rotated value labels of the plant cards drawn with them.
#include <QColor>
#include <QPointF>
#include <QString>
#include <vector>

class QPainter;
class QRectF;
class QWidget;

namespace grv {

struct TextShadow {
  QColor color;
  QPointF offset;
  double blurRadius = 0;
  bool operator==(const TextShadow&) const = default;
};

// Four shadows in `color` at `opacity`, at (−o, −o), (o, −o), (o, o) and (−o, o) in this order.
std::vector<TextShadow> textOutlineShadows(QColor color, double blurRadius = 0, double offset = 1.5,
                                           double opacity = 1.0);

// A label centred in a box of `width` × `height`, turned by `rotationAngle` radians about its
// centre, outlined with `outline` (offset 1.5, the blur radius, opacity 0.3); hovering shows
// `tooltip`.
QWidget* buildStableRotatedText(const QString& text, const QString& tooltip, QColor color, QColor outline,
                                double blurRadius, double width, double height, double fontSize,
                                double rotationAngle = 0, QWidget* parent = nullptr);
// White text outlined in black (blur 9), at most 2 lines, turned by 1.6 radians.
QWidget* buildStableRotatedText2(const QString& text, const QString& tooltip, double fontSize,
                                 QWidget* parent = nullptr);

// Paints `text` into `rect` with its shadows under it (blurred shadows are drawn as a soft halo).
void paintOutlinedText(QPainter& painter, const QRectF& rect, const QString& text, int flags, QColor color,
                       const std::vector<TextShadow>& shadows);

}  // namespace grv
