#include "app/1_presentation/garden/widgets/future_mode_controls.h"

#include <QLabel>
#include <QVBoxLayout>

namespace grv {

// stand-in: the future mode's controls come with their own work.
QWidget* createFutureModeToggleButton(QWidget* parent) {
  auto* button = new QLabel(QStringLiteral("FutureModeToggleButton"), parent);
  button->setObjectName(QStringLiteral("future.toggle"));
  return button;
}

QWidget* createFutureModeToolbar(QWidget* parent) {
  auto* bar = new QLabel(QStringLiteral("FutureModeToolbar"), parent);
  bar->setObjectName(QStringLiteral("future.toolbar"));
  return bar;
}

QWidget* createGardenFutureToggle(Garden garden, std::function<QWidget*(const Garden&)> builder, QWidget* parent) {
  auto* box = new QWidget(parent);
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(0, 0, 0, 0);
  if (builder) column->addWidget(builder(garden));
  return box;
}

}  // namespace grv
