#include "app/1_presentation/plants/widgets/single_plant_calendar_widget.h"

#include <QPainter>
#include <QPointer>
#include <algorithm>

#include "app/1_presentation/core/widgets/asset_image.h"

namespace grv {

namespace {
constexpr double kCalendarMaxWidth = 600;
constexpr double kCalendarIconInset = 8;

bool spanTouchesSlot(const SeasonSpan& span, int slot) {
  return std::any_of(span.intervals.begin(), span.intervals.end(),
                     [slot](const SeasonInterval& i) { return i.start < slot + 1 && i.end > slot; });
}

// Draws the icon with each third of its width at that third's opacity.
void drawMaskedIcon(QPainter& painter, const QRectF& box, const QImage& icon, const std::array<double, 3>& opacities) {
  if (icon.isNull()) return;
  for (int k = 0; k < 3; ++k) {
    painter.save();
    painter.setClipRect(QRectF(box.left() + box.width() * k / 3.0, box.top(), box.width() / 3.0, box.height()));
    painter.setOpacity(opacities[static_cast<std::size_t>(k)]);
    painter.drawImage(box, icon);
    painter.restore();
  }
}
}  // namespace

SeasonSpan spanOrLegacy(const std::optional<std::string>& spanText, const std::optional<std::string>& legacyText) {
  SeasonSpan span = SeasonSpan::parseAuto(spanText);
  if (span.isNotEmpty()) return span;
  return SeasonSpan::parseAuto(legacyText);
}

SeasonSpan plantBlossomSpan(const Plant& plant) { return spanOrLegacy(plant.blossom_span, plant.blossom_months); }
SeasonSpan plantFruitSpan(const Plant& plant) { return spanOrLegacy(plant.harvest_fruit_span, plant.harvestmonth_fruit); }

std::array<double, 3> seasonThirdOpacities(int slot, const SeasonSpan& span) {
  std::array<double, 3> out{};
  for (int k = 0; k < 3; ++k) {
    const double p = slot + (k + 0.5) / 3.0;
    const bool covered = std::any_of(span.intervals.begin(), span.intervals.end(),
                                     [p](const SeasonInterval& i) { return i.start <= p && p < i.end; });
    out[static_cast<std::size_t>(k)] = covered ? 1.0 : 0.3;
  }
  return out;
}

std::vector<SeasonCalendarIcon> seasonCalendarIcons(const Plant& plant) {
  const SeasonSpan blossom = plantBlossomSpan(plant);
  const SeasonSpan fruit = plantFruitSpan(plant);
  std::vector<SeasonCalendarIcon> icons;
  for (int slot = 0; slot < 10; ++slot) {
    if (spanTouchesSlot(blossom, slot))
      icons.push_back({slot, SeasonCalendarIcon::Kind::blossom, seasonThirdOpacities(slot, blossom)});
    if (spanTouchesSlot(fruit, slot))
      icons.push_back({slot, SeasonCalendarIcon::Kind::fruit, seasonThirdOpacities(slot, fruit)});
  }
  return icons;
}

SinglePlantCalendarWidget::SinglePlantCalendarWidget(const Plant& plant, QWidget* parent)
    : QWidget(parent), icons_(seasonCalendarIcons(plant)) {
  QPointer<SinglePlantCalendarWidget> self(this);
  const auto keep = [self](QImage SinglePlantCalendarWidget::*slot) {
    return [self, slot](const QImage& image) {
      if (!self) return;
      self->*slot = image;
      self->update();
    };
  };
  loadAssetImage("images/calendar_bar.png", this, keep(&SinglePlantCalendarWidget::bar_));
  loadAssetImage("images/blossom.png", this, keep(&SinglePlantCalendarWidget::blossom_));
  loadAssetImage("images/fruit.png", this, keep(&SinglePlantCalendarWidget::fruit_));
}

void SinglePlantCalendarWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  const double stripWidth = std::min<double>(width(), kCalendarMaxWidth);
  const double left = (width() - stripWidth) / 2;
  const double slotSize = stripWidth / 10;
  // The bar sets the strip's height; without its picture the strip keeps the slots' height.
  const double stripHeight = bar_.isNull() ? std::min<double>(height(), slotSize + 2 * kCalendarIconInset)
                                           : stripWidth * bar_.height() / std::max(1, bar_.width());
  const double top = (height() - stripHeight) / 2;
  if (!bar_.isNull()) painter.drawImage(QRectF(left, top, stripWidth, stripHeight), bar_);
  for (const auto& icon : icons_) {
    const bool blossom = icon.kind == SeasonCalendarIcon::Kind::blossom;
    const double y = blossom ? top + kCalendarIconInset : top + stripHeight - kCalendarIconInset - slotSize;
    drawMaskedIcon(painter, QRectF(left + icon.slot * slotSize, y, slotSize, slotSize), blossom ? blossom_ : fruit_,
                   icon.opacities);
  }
}

}  // namespace grv
