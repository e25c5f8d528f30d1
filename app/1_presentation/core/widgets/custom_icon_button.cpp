#include "app/1_presentation/core/widgets/custom_icon_button.h"

#include <QFont>
#include <QHBoxLayout>
#include <QPainter>
#include <QToolButton>

#include "app/core/app_semantics/app_semantics.h"
#include "platform/i18n/translations.h"
#include "platform/ui/theme.h"

namespace grv {

namespace {
constexpr int kIconButtonDiameter = 44;
constexpr int kIconButtonIconSize = 26;

// The icon in white, whatever colour it was drawn in.
QIcon whiteIcon(const QIcon& icon) {
  QPixmap pixmap = icon.pixmap(QSize(kIconButtonIconSize, kIconButtonIconSize) * 2);
  if (pixmap.isNull()) return icon;
  QPainter p(&pixmap);
  p.setCompositionMode(QPainter::CompositionMode_SourceIn);
  p.fillRect(pixmap.rect(), Qt::white);
  p.end();
  return QIcon(pixmap);
}
}  // namespace

QIcon glyphIcon(const QString& glyph) {
  const int side = kIconButtonIconSize * 2;
  QPixmap pixmap(side, side);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::TextAntialiasing);
  QFont font = p.font();
  font.setPixelSize(side * 4 / 5);
  p.setFont(font);
  p.setPen(Qt::black);
  p.drawText(pixmap.rect(), Qt::AlignCenter, glyph);
  p.end();
  return QIcon(pixmap);
}

CustomIconButton::CustomIconButton(QIcon icon, QString tooltipKey, std::function<void()> onPressed,
                                   QString semanticsId, QWidget* parent)
    : QWidget(parent), onPressed_(std::move(onPressed)) {
  setFixedSize(kIconButtonDiameter, kIconButtonDiameter);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  button_ = new QToolButton(this);
  button_->setIcon(whiteIcon(icon));
  button_->setIconSize(QSize(kIconButtonIconSize, kIconButtonIconSize));
  button_->setFixedSize(kIconButtonDiameter, kIconButtonDiameter);
  button_->setAutoRaise(true);
  button_->setCursor(Qt::PointingHandCursor);
  button_->setStyleSheet(QStringLiteral("QToolButton { border: none; border-radius: 22px; background: transparent; }"
                                        "QToolButton:hover { background: rgba(255, 255, 255, 40); }"
                                        "QToolButton:pressed { background: rgba(255, 255, 255, 70); }"));
  const QString tooltip = qtr(tooltipKey.toStdString());
  button_->setToolTip(tooltip);
  button_->setAccessibleName(tooltip);
  button_->setEnabled(static_cast<bool>(onPressed_));
  layout->addWidget(button_);
  QObject::connect(button_, &QToolButton::clicked, this, [this] {
    if (onPressed_) onPressed_();
  });
  if (!semanticsId.isEmpty()) AppSemantics(semanticsId.toStdString(), button_, true);
}

void CustomIconButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  QColor fill = ui::currentTheme().colors.primary;
  if (!button_->isEnabled()) fill = ui::withOpacity(fill, 0.5);
  p.setBrush(fill);
  p.drawEllipse(rect());
}

}  // namespace grv
