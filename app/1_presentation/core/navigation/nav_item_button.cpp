#include "app/1_presentation/core/navigation/nav_item_button.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPainter>

#include "platform/ui/semantics.h"
#include "platform/ui/theme.h"

namespace grv {

namespace {
const QSize kNavIconBox(kNavIconBoxWidth, kNavIconBoxHeight);
}  // namespace

NavItemButton::NavItemButton(const MainDestination& destination, bool selected, Shape shape, QColor color,
                             std::optional<QColor> indicator, QWidget* parent)
    : QAbstractButton(parent), selected_(selected), indicator_(indicator), shape_(shape) {
  setCursor(Qt::PointingHandCursor);
  const bool row = shape == Shape::railExtended;
  QBoxLayout* box = row ? static_cast<QBoxLayout*>(new QHBoxLayout(this)) : static_cast<QBoxLayout*>(new QVBoxLayout(this));
  box->setContentsMargins(row ? 16 : 4, 6, row ? 12 : 4, 6);
  box->setSpacing(row ? 12 : 4);
  QWidget* icon = destination.iconBuilder
                      ? destination.iconBuilder(parent, selected)
                      : makeNavGlyph(selected && destination.selectedIcon ? *destination.selectedIcon : destination.icon);
  tintNavIcon(icon, color);
  // Every icon sits in a box of one size, so that labels line up whatever the icon (a badge
  // keeps room for its chip).
  auto* holder = new QWidget(this);
  holder->setAttribute(Qt::WA_TransparentForMouseEvents);
  holder->setFixedSize(kNavIconBox);
  icon->setParent(holder);
  icon->setAttribute(Qt::WA_TransparentForMouseEvents);
  icon->move((kNavIconBox.width() - icon->width()) / 2, (kNavIconBox.height() - icon->height()) / 2);
  const QString text = destinationLabel(destination);
  auto* label = new QLabel(this);
  label->setAttribute(Qt::WA_TransparentForMouseEvents);
  QFont font = label->font();
  font.setPixelSize(row ? 14 : 11);
  font.setWeight(selected ? QFont::DemiBold : QFont::Normal);
  label->setFont(font);
  label->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(ui::cssColor(color)));
  label->setText(label->fontMetrics().elidedText(text, Qt::ElideRight, row ? 150 : 80));
  if (row) {
    label->setAlignment(Qt::AlignVCenter | Qt::AlignLeft);
    box->addWidget(holder, 0, Qt::AlignVCenter);
    box->addWidget(label, 1);
  } else {
    label->setAlignment(Qt::AlignCenter);
    box->addWidget(holder, 0, Qt::AlignHCenter);
    box->addWidget(label, 0, Qt::AlignHCenter);
  }
  if (destination.semanticsId) {
    ui::setSemanticsLabel(this, QString::fromStdString(*destination.semanticsId), text);
  } else {
    setAccessibleName(text);
  }
  setProperty("navLabel", text);
  setProperty("navSelected", selected);
  setToolTip(text);
  if (destination.onTap) {
    auto tap = destination.onTap;
    QObject::connect(this, &QAbstractButton::clicked, this, [this, tap] { tap(this); });
  }
}

QSize NavItemButton::sizeHint() const { return layout()->sizeHint(); }

QSize NavItemButton::minimumSizeHint() const { return layout()->minimumSize(); }

void NavItemButton::paintEvent(QPaintEvent*) {
  if (!selected_ || !indicator_ || shape_ == Shape::bar) return;
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(*indicator_);
  p.drawRoundedRect(QRectF(rect()).adjusted(4, 1, -4, -1), 12, 12);
}

}  // namespace grv
