#include "app/1_presentation/plants/info_header.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

#include "platform/i18n/translations.h"
#include "platform/ui/theme.h"

namespace grv {

namespace {

// An outlined circle with an "i", in the text colour of the theme.
class InfoOutlineIcon : public QWidget {
 public:
  explicit InfoOutlineIcon(QWidget* parent) : QWidget(parent) {
    setFixedSize(InfoHeader::kIconSize, InfoHeader::kIconSize);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QColor colour = ui::currentTheme().colors.onSurfaceVariant;
    if (!colour.isValid()) colour = palette().color(QPalette::WindowText);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double side = InfoHeader::kIconSize;
    const double stroke = side / 12.0;
    p.setPen(QPen(colour, stroke * 1.2));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(side * 0.1, side * 0.1, side * 0.8, side * 0.8));
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawRect(QRectF(side * 0.5 - stroke, side * 0.44, stroke * 2, side * 0.3));  // the stem
    p.drawEllipse(QPointF(side * 0.5, side * 0.32), stroke * 1.1, stroke * 1.1);  // the dot
  }
};

}  // namespace

InfoHeader::InfoHeader(const std::string& labelKey, const std::string& tooltipKey, QWidget* parent) : QWidget(parent) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(kGap);
  label_ = new QLabel(qtr(labelKey), this);
  label_->setProperty("textRole", "titleSmall");
  label_->setWordWrap(true);  // long labels take a second line rather than being cut
  label_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  icon_ = new InfoOutlineIcon(this);
  icon_->setToolTip(qtr(tooltipKey));
  row->addWidget(label_, 1, Qt::AlignTop);
  row->addWidget(icon_, 0, Qt::AlignTop);
}

}  // namespace grv
