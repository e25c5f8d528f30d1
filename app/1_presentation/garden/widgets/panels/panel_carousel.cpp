// stand-in: the panel carousel comes with the map panels' work; this one stacks the panels.
#include "app/1_presentation/garden/widgets/panels/panel_carousel.h"

#include <QVBoxLayout>
#include <QWidget>

namespace grv {

QWidget* createPanelCarousel(std::vector<QWidget*> panels, int height, QWidget* parent) {
  auto* box = new QWidget(parent);
  box->setObjectName(QStringLiteral("panelCarousel"));
  box->setMinimumHeight(height);
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(0, 0, 0, 0);
  for (QWidget* panel : panels) column->addWidget(panel);
  return box;
}

}  // namespace grv
