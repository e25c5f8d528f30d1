#pragma once
// One entry of a bottom bar or of the side rail: the destination's icon (its glyph or built
// icon, tinted) over or beside its label. A tap runs the destination's action with the entry as
// context. The entry carries the destination's semantics id; its accessible name is its label.
#include <QAbstractButton>
#include <QColor>
#include <optional>

#include "app/1_presentation/core/navigation/main_destination.h"

namespace grv {

// The box every entry's icon is centred in (a BadgeIcon fills it).
inline constexpr int kNavIconBoxWidth = 52;
inline constexpr int kNavIconBoxHeight = 36;

class NavItemButton : public QAbstractButton {
 public:
  enum class Shape { bar, railExtended, railCollapsed };

  // `indicator`: the selected entry's background on the rail (corner radius 12).
  NavItemButton(const MainDestination& destination, bool selected, Shape shape, QColor color,
                std::optional<QColor> indicator, QWidget* parent);

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  bool selected_;
  std::optional<QColor> indicator_;
  Shape shape_;
};

}  // namespace grv
