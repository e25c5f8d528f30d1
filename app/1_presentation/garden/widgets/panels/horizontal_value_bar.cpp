#include "app/1_presentation/garden/widgets/panels/horizontal_value_bar.h"

#include <QPainter>
#include <QPainterPath>
#include <QWidget>
#include <algorithm>
#include <cmath>

#include "platform/i18n/translations.h"
#include "platform/ui/semantics.h"

namespace grv {

namespace {

const QColor kValueBarTrack(0xFF9E9E9E);

double valueBarRatio(double value, double reference) {
  if (!(reference > 0) || !std::isfinite(reference) || std::isnan(value)) return 0.0;
  return std::clamp(value / reference, 0.0, 1.0);
}

QColor valueBarColor(double ratio) {
  if (ratio < 0.3) return QColor(0xFF66BB6A);
  if (ratio < 0.7) return QColor(0xFF43A047);
  return QColor(0xFF2E7D32);
}

class HorizontalValueBarView : public QWidget {
 public:
  HorizontalValueBarView(double value, double reference, QWidget* parent)
      : QWidget(parent), ratio_(valueBarRatio(value, reference)), color_(valueBarColor(ratio_)) {
    const double shown = std::isfinite(value) ? value : 0.0;
    text_ = translations().formatNumber(shown, 0) + QStringLiteral(" m\u00B2");
    setFixedSize(60, 18);
    ui::setSemanticsLabel(this, "garden.value-bar", text_, false);
    setProperty("ratio", ratio_);
    setProperty("fillColor", color_);
    setProperty("text", text_);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(rect()), 8, 8);
    p.setClipPath(clip);
    p.fillRect(rect(), kValueBarTrack);
    p.fillRect(QRectF(0, 0, width() * ratio_, height()), color_);
    QFont font = p.font();
    font.setPixelSize(10);
    font.setWeight(QFont::DemiBold);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(rect(), Qt::AlignCenter, text_);
  }

 private:
  double ratio_;
  QColor color_;
  QString text_;
};

}  // namespace

QWidget* createHorizontalValueBar(double value, double reference, QWidget* parent) {
  return new HorizontalValueBarView(value, reference, parent);
}

}  // namespace grv
