#include "app/1_presentation/garden/widgets/garden_edit_widgets/picture_tile.h"

#include <QLabel>
#include <QVBoxLayout>

#include "app/1_presentation/core/images/safe_image.h"
#include "platform/ui/semantics.h"

namespace grv {

PictureTile::PictureTile(const QString& id, const QString& label, const std::string& picture, PictureTileStyle style,
                         QWidget* parent)
    : QPushButton(parent), style_(style) {
  ui::setSemanticsLabel(this, id, label);
  setFixedSize(style_.width, style_.height);
  setCursor(Qt::PointingHandCursor);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 6, 4, style_.markBar ? 0 : 6);
  layout->setSpacing(4);
  SafeImageOptions options;
  options.width = style_.pictureSide;
  options.height = style_.pictureSide;
  options.fit = BoxFit::contain;
  QWidget* image = safeAssetImage(picture, options, this);
  image->setAttribute(Qt::WA_TransparentForMouseEvents);
  layout->addWidget(image, 0, Qt::AlignHCenter);
  label_ = new QLabel(label, this);
  label_->setAlignment(Qt::AlignCenter);
  label_->setWordWrap(true);
  label_->setMaximumHeight(label_->fontMetrics().lineSpacing() * 2 + 2);  // at most two lines
  label_->setAttribute(Qt::WA_TransparentForMouseEvents);
  layout->addWidget(label_, 1);
  if (style_.markBar) {
    bar_ = new QWidget(this);
    bar_->setFixedHeight(5);
    bar_->setAttribute(Qt::WA_TransparentForMouseEvents);
    layout->addWidget(bar_);
  }
  restyle();
}

void PictureTile::setMarked(bool marked) {
  if (marked_ == marked) return;
  marked_ = marked;
  restyle();
}

void PictureTile::restyle() {
  const QString radius = QString::number(style_.radius);
  setProperty("marked", marked_);
  if (style_.fill) {
    QColor fill = *style_.fill;
    fill.setAlphaF(0.9f);
    const QString back = marked_ ? fill.name(QColor::HexArgb) : QStringLiteral("#EEEEEE");
    const QString border = marked_ ? style_.fill->name() : QStringLiteral("#9E9E9E");
    setStyleSheet("QPushButton { background: " + back + "; border: " + (marked_ ? "2" : "1") + "px solid " + border +
                  "; border-radius: " + radius + "px; }");
    label_->setStyleSheet(QString("font-weight: bold; color: ") + (marked_ ? "white" : "black") + ";");
  } else {
    setStyleSheet("QPushButton { background: rgba(255,255,255,0.8); border: none; border-radius: " + radius + "px; }");
  }
  if (bar_) bar_->setStyleSheet(marked_ ? "background: #FFC107;" : "background: transparent;");
}

}  // namespace grv
