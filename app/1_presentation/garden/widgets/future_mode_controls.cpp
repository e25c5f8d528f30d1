// stand-in: the future mode's controls come with their own work.
#include "app/1_presentation/garden/widgets/future_mode_controls.h"

#include <QWidget>

namespace grv {

QWidget* createFutureModeToggleButton(QWidget* parent) { return new QWidget(parent); }
QWidget* createFutureModeToolbar(QWidget* parent) {
  auto* bar = new QWidget(parent);
  bar->setObjectName(QStringLiteral("futureModeToolbar"));
  return bar;
}
QWidget* createGardenFutureToggle(Garden garden, std::function<QWidget*(const Garden& shown)> builder, QWidget* parent) {
  QWidget* shown = builder ? builder(garden) : new QWidget();
  if (shown) shown->setParent(parent);
  return shown;
}

}  // namespace grv
