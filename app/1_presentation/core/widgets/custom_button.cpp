#include "app/1_presentation/core/widgets/custom_button.h"

#include <QPixmap>

#include "platform/ui/semantics.h"
#include "platform/ui/theme.h"

namespace grv {

CustomButton::CustomButton(const QString& id, const QString& label, QWidget* parent) : QPushButton(label, parent) {
  ui::setSemanticsLabel(this, id, label);
  setFixedHeight(40);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setCursor(Qt::PointingHandCursor);
  const auto& theme = ui::currentTheme();
  const auto& colors = theme.colors;
  const QColor background = colors.secondary;
  // The label in the display face at 14, as every full-width button of the account pages.
  const QString family = theme.text[ui::TextRole::displayLarge].family;
  setStyleSheet(QString("QPushButton { background-color: %1; color: %2; border: none; border-radius: 8px;"
                        " font-size: 14px; font-weight: 700; letter-spacing: 4px;%4 }"
                        "QPushButton:pressed { background-color: %3; }")
                    .arg(background.name(), colors.surface.name(), background.darker(120).name(),
                         family.isEmpty() ? QString() : QString(" font-family: \"%1\";").arg(family)));
}

LoginCustomButton::LoginCustomButton(const QString& id, const QString& label, const QPixmap& image, QWidget* parent)
    : QPushButton(label, parent) {
  ui::setSemanticsLabel(this, id, label);
  setFixedHeight(50);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setCursor(Qt::PointingHandCursor);
  if (!image.isNull()) {
    setIcon(QIcon(image));
    setIconSize(QSize(image.width() * 34 / std::max(1, image.height()), 34));
  }
  setStyleSheet(QString("QPushButton { background-color: %1; color: white; border: none; border-radius: 25px;"
                        " font-size: 16px; font-weight: 700; padding-left: 12px; padding-right: 12px; text-align: center; }"
                        "QPushButton:pressed { background-color: %2; }")
                    .arg(QColor::fromRgba(kBackground).name(), QColor::fromRgba(kBackground).darker(115).name()));
}

}  // namespace grv
