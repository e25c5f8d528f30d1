// stand-in: the value bar comes with the map panels' work; this one is an empty strip.
#include "app/1_presentation/garden/widgets/panels/horizontal_value_bar.h"

#include <QWidget>

namespace grv {

QWidget* createHorizontalValueBar(double, double, QWidget* parent) {
  auto* bar = new QWidget(parent);
  bar->setObjectName(QStringLiteral("horizontalValueBar"));
  bar->setFixedHeight(6);
  return bar;
}

}  // namespace grv
