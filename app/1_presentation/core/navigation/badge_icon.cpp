#include "app/1_presentation/core/navigation/badge_icon.h"

#include <QLabel>
#include <QResizeEvent>

#include "app/1_presentation/core/navigation/main_destination.h"
#include "app/1_presentation/core/navigation/nav_item_button.h"
#include "app/2_application/badge/badge_cubit.h"
#include "platform/di/service_locator.h"

namespace grv {

namespace {
constexpr int kBadgeGlyphSize = 24;
constexpr int kBadgeChipOffset = 6;   // above and to the right of the icon's top right corner
constexpr int kBadgeChipMinimum = 18;
}  // namespace

QString badgeCountText(int count) {
  if (count < 1) return {};
  if (count >= 100) return QStringLiteral("99+");
  return QString::number(count);
}

BadgeIcon::BadgeIcon(QString glyph, CountSelector count, QWidget* parent, int chipPixelSize,
                     std::shared_ptr<BadgeCubit> cubit)
    : QWidget(parent), count_(std::move(count)) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  glyph_ = makeNavGlyph(glyph, kBadgeGlyphSize, this);
  setFixedSize(kNavIconBoxWidth, kNavIconBoxHeight);  // the icon centred, room for the chip around it
  glyph_->move((width() - glyph_->width()) / 2, (height() - glyph_->height()) / 2);
  chip_ = new QLabel(this);
  chip_->setProperty("ownColor", true);
  QFont font = chip_->font();
  font.setPixelSize(chipPixelSize);
  font.setBold(true);
  chip_->setFont(font);
  chip_->setAlignment(Qt::AlignCenter);
  chip_->setStyleSheet(QStringLiteral("color: white; background: #E53935; border-radius: 9px; padding: 0 4px;"));
  chip_->hide();
  if (!count_) return;
  if (!cubit && sl().isRegistered<BadgeCubit>()) cubit = sl().get<BadgeCubit>();
  if (!cubit) return;
  showCounts(cubit->state());
  sub_ = cubit->stream().listen([this](const BadgeState& state) { showCounts(state); });
}

QString BadgeIcon::chipText() const { return chip_->isVisibleTo(this) ? chip_->text() : QString(); }

bool BadgeIcon::chipShown() const { return chip_->isVisibleTo(this); }

void BadgeIcon::showCounts(const BadgeState& state) {
  const QString text = badgeCountText(count_(state));
  chip_->setText(text);
  chip_->setVisible(!text.isEmpty());
  placeChip();
}

void BadgeIcon::placeChip() {
  chip_->adjustSize();
  const int w = std::max(kBadgeChipMinimum, chip_->sizeHint().width());
  chip_->resize(w, kBadgeChipMinimum);
  // The chip's centre sits at the icon's top right corner moved up and right by the offset.
  const QPoint corner = glyph_->geometry().topRight() + QPoint(kBadgeChipOffset, -kBadgeChipOffset);
  chip_->move(std::min(corner.x() - w / 2, width() - w), std::max(0, corner.y() - kBadgeChipMinimum / 2));
  chip_->raise();
}

void BadgeIcon::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  placeChip();
}

}  // namespace grv
